// The maker's other (made-up) products that the house ads advertise, and their pictures drawn in
// code: a banner and a portrait and a landscape full-screen picture each, lettered in a language.
#pragma once
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace fw::content {

struct HouseProduct {
  std::string storeId;             // the store link is "market://details?id=" + storeId
  std::vector<std::string> names;  // by language index: English, Chinese, Japanese
  std::vector<std::string> taglines;
};

const std::vector<HouseProduct>& HouseProducts();

// Out-of-range languages letter in English.
TexturePtr HouseBannerArt(int product, int language);
TexturePtr HouseFullScreenArt(int product, int language, bool portrait);

}  // namespace fw::content
