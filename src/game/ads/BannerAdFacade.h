// What the city manager's banner timer asks of the ad facade: whether a banner is up, and to
// put one up or take it down. The ad facade implements it; tests use a fake.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace fw::game {

class BannerAdFacade : public Component {
 public:
  virtual bool BannerShowing() const = 0;
  // The name is passed through; the facade may ignore it.
  virtual void ShowBannerAd(const std::string& name) = 0;
  virtual void DestroyBannerAd(const std::string& name) = 0;
};

}  // namespace fw::game
