// A bare ad facade for tests: the facade with whichever of the three house ads a test asks for,
// each with the widgets it needs (a banner holder laid out at 320 x 50 at the bottom middle, a
// full-screen interstitial panel, a reward-video display with its buttons and countdown) and
// plain solid images as their entries.
#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdBanner.h"
#include "game/ads/SelfAdInterstitial.h"
#include "game/ads/SelfAdRewardBasedVideo.h"

namespace adstest {

struct HouseAdsOptions {
  bool selfAd = true;
  bool banner = true, interstitial = true, rewardVideo = true;
  int images = 3;  // entries of each list
};

struct HouseAds {
  fw::GameObject* root = nullptr;
  fw::game::AdSystem* ads = nullptr;
  fw::game::SelfAdBanner* banner = nullptr;
  fw::game::SelfAdInterstitial* interstitial = nullptr;
  fw::game::SelfAdRewardBasedVideo* video = nullptr;
};

inline fw::TexturePtr SolidImage(const std::string& name, int w, int h) {
  auto t = fw::Texture::Create(w, h, name);
  t->Fill(fw::Color(0.2f, 0.4f, 0.6f, 1));
  return t;
}

template <class T>
T* Widget(fw::Scene& s, const std::string& name, fw::Transform* parent) {
  fw::GameObject* g = s.CreateObject(name, parent);
  g->AddComponent<fw::RectTransform>()->Stretch(0);
  return g->AddComponent<T>();
}

// The facade finds the house ads on its object when it is made (when the object turns active).
inline HouseAds MakeHouseAds(fw::Scene& s, const HouseAdsOptions& options = {}, const std::string& name = "Ad System") {
  using namespace fw::game;
  HouseAds h;
  h.root = s.CreateObject(name);
  h.root->SetActive(false);  // made when its fields are set, as a scene's objects are
  fw::Transform* root = h.root->transform();
  if (options.banner) {
    fw::GameObject* area = s.CreateObject("AdBanner Area", root);
    area->AddComponent<fw::RectTransform>()->Stretch(0);
    fw::GameObject* holder = s.CreateObject("AdBanner", area->transform());
    auto* rt = holder->AddComponent<fw::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0};
    rt->sizeDelta = {320, 50};
    h.banner = h.root->AddComponent<SelfAdBanner>();
    h.banner->imageHolder = holder->AddComponent<fw::Image>();
    h.banner->btnBanner = holder->AddComponent<fw::Button>();
    for (int i = 0; i < options.images; ++i)
      h.banner->bannerImageList.push_back({SolidImage("banner " + std::to_string(i), 64, 10), "net.example.p" + std::to_string(i)});
  }
  if (options.interstitial) {
    fw::GameObject* panel = s.CreateObject("AdInterstitial Panel", root);
    panel->AddComponent<fw::Canvas>();
    h.interstitial = h.root->AddComponent<SelfAdInterstitial>();
    h.interstitial->panelInterstitial = panel;
    h.interstitial->imageHolder = Widget<fw::Image>(s, "AdInterstitial", panel->transform());
    h.interstitial->btnInterstitial = h.interstitial->imageHolder->gameObject()->AddComponent<fw::Button>();
    h.interstitial->btnClose = Widget<fw::Button>(s, "AdClose", panel->transform());
    for (int i = 0; i < options.images; ++i)
      h.interstitial->interstitialImageList.push_back({SolidImage("interstitial " + std::to_string(i) + " portrait", 9, 16),
                                                       SolidImage("interstitial " + std::to_string(i) + " landscape", 16, 9),
                                                       "https://example.net/" + std::to_string(i)});
  }
  if (options.rewardVideo) {
    fw::GameObject* display = s.CreateObject("AdRewardVideo", root);
    display->AddComponent<fw::Canvas>();
    h.video = h.root->AddComponent<SelfAdRewardBasedVideo>();
    h.video->imageHolder = display->AddComponent<fw::Image>();
    h.video->btnRBV = display->AddComponent<fw::Button>();
    h.video->btnSkip = Widget<fw::Button>(s, "AdSkip", display->transform());
    h.video->btnClose = Widget<fw::Button>(s, "AdCollect", display->transform());
    h.video->txtCountdown = Widget<fw::Text>(s, "AdCountdown", display->transform());
    for (int i = 0; i < options.images; ++i)
      h.video->rbvImageList.push_back({SolidImage("video " + std::to_string(i), 9, 16), nullptr, ""});
  }
  h.ads = h.root->AddComponent<AdSystem>();
  h.ads->selfAd = options.selfAd;
  h.root->SetActive(true);
  return h;
}

}  // namespace adstest
