// The records a localisation file maps onto: {"items":[{"key":"...","value":"..."}, ...]}.
#pragma once
#include <string>
#include <vector>

namespace fw::game {

struct LocalizationItem {
  std::string key;
  std::string value;
};

struct LocalizationData {
  std::vector<LocalizationItem> items;
};

}  // namespace fw::game
