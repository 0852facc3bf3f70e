// The house ads as the scenes hold them: their named widgets, their entries and links, their
// lettering in the player's language, one facade for every scene, and the banner's spot in the level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "content/ads/HouseAdArt.h"
#include "content/ads/HouseAds.h"
#include "content/level/LevelBannerSpot.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/render/TextRaster.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdBanner.h"
#include "game/ads/SelfAdInterstitial.h"
#include "game/ads/SelfAdRewardBasedVideo.h"
#include "game/screens/LocalizationManager.h"

using namespace fw;
using namespace fw::game;

namespace {
constexpr float kDt = 1.0f / 60;

// Share of texels that differ between two pictures of the same size.
double Differs(const Texture& a, const Texture& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 1;
  size_t n = 0;
  for (size_t i = 0; i < a.pixels().size(); i += 4)
    n += a.pixels()[i] != b.pixels()[i] || a.pixels()[i + 1] != b.pixels()[i + 1];
  return double(n) / (a.pixels().size() / 4);
}
}  // namespace

TEST(HouseAdsContent, TheFacadeHoldsTheThreeAdsWithTheirNamedWidgets) {
  Application::ResetForTesting();
  Screen::ResetForTesting();
  World w;
  Scene& s = w.CreateEmptyScene();
  AdSystem* ads = content::AddHouseAds(s);
  w.Step(kDt);
  ASSERT_EQ(AdSystem::instance.get(), ads);
  ASSERT_NE(ads->HouseBanner(), nullptr);
  ASSERT_NE(ads->HouseInterstitial(), nullptr);
  ASSERT_NE(ads->HouseRewardVideo(), nullptr);
  EXPECT_TRUE(ads->InHouseAdMode());
  for (const char* name : {"AdBanner", "AdInterstitial", "AdClose", "AdSkip", "AdCollect"})
    EXPECT_NE(w.FindObject(name), nullptr) << name;
  EXPECT_TRUE(Canvas::shown().empty()) << "nothing on screen until an ad is asked for";

  // Every entry advertises one of our products, with a picture, and links to its store page.
  const auto& products = content::HouseProducts();
  ASSERT_EQ(ads->HouseBanner()->bannerImageList.size(), products.size());
  std::set<std::string> ids;
  for (size_t i = 0; i < products.size(); ++i) {
    ids.insert(products[i].storeId);
    EXPECT_EQ(ads->HouseBanner()->bannerImageList[i].prodName, products[i].storeId);
    EXPECT_NE(ads->HouseBanner()->bannerImageList[i].sprite, nullptr);
    const auto& inter = ads->HouseInterstitial()->interstitialImageList[i];
    EXPECT_EQ(inter.URL, "market://details?id=" + products[i].storeId);
    ASSERT_NE(inter.spritePortrait, nullptr);
    ASSERT_NE(inter.spriteLandscape, nullptr);
    EXPECT_LT(inter.spritePortrait->width(), inter.spritePortrait->height());
    EXPECT_GT(inter.spriteLandscape->width(), inter.spriteLandscape->height());
    // Full-screen pictures are 2 MB each and one at a time is shown: none is painted until then.
    EXPECT_FALSE(inter.spritePortrait->painted());
    EXPECT_FALSE(inter.spriteLandscape->painted());
    EXPECT_EQ(ads->HouseRewardVideo()->rbvImageList[i].URL, inter.URL);
  }
  EXPECT_EQ(ids.size(), products.size());

  // Shown, the banner's canvas comes with it and goes with it.
  ads->ShowBannerAd("");
  w.Step(kDt);
  ASSERT_EQ(Canvas::shown().size(), 1u);
  EXPECT_EQ(Canvas::shown()[0]->gameObject()->name(), "AdBanner Canvas");
  ads->DestroyBannerAd("");
  w.Step(kDt);
  EXPECT_TRUE(Canvas::shown().empty());

  // A later scene's own copy gives way; EnsureHouseAds hands the running one out.
  EXPECT_EQ(content::EnsureHouseAds(s), ads);
}

TEST(HouseAdsContent, PicturesAreLetteredInThePlayersLanguage) {
  if (LetteringFontPath().empty()) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "no lettering font";
    GTEST_SKIP() << "no lettering font";
  }
  for (int product = 0; product < 3; ++product) {
    SCOPED_TRACE(product);
    auto en = content::HouseBannerArt(product, 0), zh = content::HouseBannerArt(product, 1);
    EXPECT_GT(Differs(*en, *zh), 0.01) << "the lettering changes with the language";
    EXPECT_EQ(Differs(*en, *content::HouseBannerArt(product, 7)), 0) << "an unknown language letters in English";
    EXPECT_GT(Differs(*content::HouseFullScreenArt(product, 2, true), *content::HouseFullScreenArt(product, 0, true)), 0.01);
  }
}

TEST(HouseAdsContent, TheAdsFollowTheLocalisationManagersLanguage) {
  if (LetteringFontPath().empty()) {
    if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true") FAIL() << "no lettering font";
    GTEST_SKIP() << "no lettering font";
  }
  Application::ResetForTesting();
  World w;
  Scene& s = w.CreateEmptyScene();
  auto* loc = s.CreateObject("Localization")->AddComponent<LocalizationManager>();
  AdSystem* ads = content::AddHouseAds(s);
  w.Step(kDt);
  auto* lettering = ads->GetComponent<content::HouseAdLettering>();
  ASSERT_NE(lettering, nullptr);
  EXPECT_EQ(lettering->LetteredIn(), 0);
  const std::string before = ads->HouseBanner()->bannerImageList[0].sprite->name();
  loc->SetLanuageIndex(2);
  w.Step(kDt);
  EXPECT_EQ(lettering->LetteredIn(), 2);
  EXPECT_NE(ads->HouseBanner()->bannerImageList[0].sprite->name(), before);
  EXPECT_NE(ads->HouseInterstitial()->interstitialImageList[0].spritePortrait->name().find(" jp"), std::string::npos);
}

TEST(HouseAdsContent, TheirCaptionsAreInEveryLanguageFile) {
  for (const char* file : {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"}) {
    SCOPED_TRACE(file);
    std::ifstream in(Paths::DataDir() + "/" + file);
    ASSERT_TRUE(in.good());
    const nlohmann::json j = nlohmann::json::parse(in);
    std::set<std::string> keys;
    for (const auto& item : j["items"]) keys.insert(item["key"].get<std::string>());
    for (const char* key : {"AD_TAG", "AD_SKIP", "AD_COLLECT"}) EXPECT_TRUE(keys.count(key)) << key;
  }
}

TEST(LevelBannerSpotTest, ClearOfTheHudAndBelowTheTapSpot) {
  // The level's HUD corners at each size: the counters block bottom left, the buttons bottom right.
  struct Case {
    const char* what;
    Vec2 screen, banner;
    Rect left, right;
    Vec2 corner;
  };
  const Case cases[] = {
      {"1280x720: in the gap", {1280, 720}, {566, 85}, {16, 16, 330, 252}, {946, 16, 318, 64}, {363, 0}},
      {"854x480: above the buttons", {854, 480}, {374, 55}, {12, 12, 258, 197}, {594, 12, 248, 50}, {379, 70}},
      {"480x854: above both corners", {480, 854}, {465, 69}, {12, 12, 258, 197}, {220, 12, 248, 50}, {7.5f, 217}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec2 at = content::LevelBannerSpot::Place(c.banner, c.screen, c.left, c.right, 8);
    EXPECT_NEAR(at.x, c.corner.x, 0.5f);
    EXPECT_NEAR(at.y, c.corner.y, 0.5f);
    const Rect banner{at.x, at.y, c.banner.x, c.banner.y};
    auto overlaps = [&](const Rect& r) {
      return banner.x < r.x + r.width && r.x < banner.x + banner.width && banner.y < r.y + r.height &&
             r.y < banner.y + banner.height;
    };
    EXPECT_FALSE(overlaps(c.right)) << "never over the buttons";
    EXPECT_FALSE(overlaps(c.left)) << "nor over the counters";
  }
  // At 1280 x 720 the tap spot (640, 520 from the top) stays above the banner.
  const Vec2 at = content::LevelBannerSpot::Place({566, 85}, {1280, 720}, {16, 16, 330, 252}, {946, 16, 318, 64}, 8);
  EXPECT_LT(at.y + 85, 720 - 520);
}
