/*
 * Builds one "AdSystem" object that carries the ad components, with the canvases they drive as its
 * children, hidden until an ad is shown. The builders add one entry per product to each ad's list
 * without pictures, and HouseAdLettering fills those in by index for the current language, then
 * again when the language changes. The lists must therefore keep the order of HouseProducts.
 * CanvasShownWith separately keeps the banner's canvas in step with its holder.
 */
#include "content/ads/HouseAds.h"

#include <algorithm>
#include <string>

#include "content/ads/HouseAdArt.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdBanner.h"
#include "game/ads/SelfAdInterstitial.h"
#include "game/ads/SelfAdRewardBasedVideo.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"

namespace fw::content {

using namespace fw::game;

namespace {

// Above every screen of the game (and the share dialog): an ad covers what is under it.
constexpr int kInterstitialOrder = 300;
// Higher than the interstitial, so the reward video is on top if both are up.
constexpr int kRewardVideoOrder = 310;
// Under the HUD, which it never overlaps: the screens above it stay the shown ones.
constexpr int kBannerOrder = -10;

const Color kShade(0.02f, 0.03f, 0.05f, 0.94f);
const Color kInk(0.96f, 0.97f, 1.0f, 1);

// Anchor and pivot are the same point, so the offset runs from the parent's corner to the same
// corner of the object. Anchor {1, 1} with offset {-16, -16} puts the top right corner 16 units in
// from both edges; y grows upwards.
RectTransform* Corner(GameObject* g, Vec2 anchor, Vec2 offset, Vec2 size) {
  auto* rt = g->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = offset;
  rt->sizeDelta = size;
  return rt;
}

// A caption with a key shows its English until HouseAdLettering has the LocalizedText update
// itself. With an empty key, as for the cross and the countdown, no LocalizedText is added and
// that pass leaves the text alone.
Text* Caption(Scene& s, Transform* parent, const std::string& name, const std::string& key, const std::string& english,
              int size) {
  GameObject* g = s.CreateObject(name, parent);
  g->AddComponent<RectTransform>()->Stretch(0);
  auto* t = g->AddComponent<Text>();
  t->text = english;
  t->fontSize = size;
  t->color = kInk;
  t->alignment = TextAnchor::MiddleCenter;
  if (!key.empty()) g->AddComponent<LocalizedText>()->key = key;
  return t;
}

Button* LabelledButton(Scene& s, Transform* parent, const std::string& name, const std::string& key,
                       const std::string& english, Vec2 anchor, Vec2 offset, Vec2 size, const Color& c) {
  GameObject* g = s.CreateObject(name, parent);
  Corner(g, anchor, offset, size);
  auto* back = g->AddComponent<Image>();
  back->color = c;
  auto* b = g->AddComponent<Button>();
  // BuildInterstitial looks this child up by name, so the " Label" suffix has to stay in step with
  // it.
  Caption(s, g->transform(), name + " Label", key, english, 24);
  return b;
}

void BuildBanner(Scene& s, GameObject* root) {
  GameObject* area = s.CreateObject("AdBanner Canvas", root->transform());
  area->AddComponent<RectTransform>()->Stretch(0);
  auto* canvas = area->AddComponent<Canvas>();
  canvas->sortingOrder = kBannerOrder;
  GameObject* holder = s.CreateObject("AdBanner", area->transform());
  // Laid out at 320 x 50 at the bottom middle; the banner refits itself to the screen.
  Corner(holder, {0.5f, 0}, {0, 0}, {320, 50});
  // Placed on the canvas object, which stays active, and not on the holder, which is switched on
  // and off and is what it watches.
  area->AddComponent<CanvasShownWith>()->content = holder;
  auto* banner = root->AddComponent<SelfAdBanner>();
  banner->imageHolder = holder->AddComponent<Image>();
  banner->btnBanner = holder->AddComponent<Button>();
  // The banner's list takes the bare store id, unlike the other two lists, which take the whole
  // link. The null picture is filled in by HouseAdLettering::Letter.
  for (const HouseProduct& p : HouseProducts()) banner->bannerImageList.push_back({nullptr, p.storeId});
  holder->SetActive(false);
}

void BuildInterstitial(Scene& s, GameObject* root) {
  GameObject* panel = s.CreateObject("AdInterstitial Panel", root->transform());
  panel->AddComponent<RectTransform>()->Stretch(0);
  panel->AddComponent<Canvas>()->sortingOrder = kInterstitialOrder;
  panel->AddComponent<Image>()->color = kShade;  // takes every tap beside the picture
  // The component sits on the root and not on the panel, so hiding the panel does not deactivate
  // the code that has to show it again.
  auto* ad = root->AddComponent<SelfAdInterstitial>();
  ad->panelInterstitial = panel;

  GameObject* picture = s.CreateObject("AdInterstitial", panel->transform());
  picture->AddComponent<RectTransform>()->Stretch(0);
  auto* image = picture->AddComponent<Image>();
  // The picture keeps its shape on screens of other proportions, and the shade shows in the space
  // left over.
  image->preserveAspect = true;
  ad->imageHolder = image;
  ad->btnInterstitial = picture->AddComponent<Button>();

  GameObject* tag = s.CreateObject("AdInterstitial Tag", panel->transform());
  Corner(tag, {0, 1}, {14, -14}, {84, 40});
  tag->AddComponent<Image>()->color = Color(0, 0, 0, 0.55f);
  // Otherwise the tag's backing would take taps meant for the picture beneath it.
  tag->GetComponent<Image>()->raycastTarget = false;
  Caption(s, tag->transform(), "AdInterstitial Tag Label", "AD_TAG", "Ad", 22);

  ad->btnClose = LabelledButton(s, panel->transform(), "AdClose", "", "×", {1, 1}, {-14, -14}, {64, 64},
                                Color(0, 0, 0, 0.7f));
  // LabelledButton letters at 24, which suits words; the lone cross is enlarged.
  ad->btnClose->gameObject()->Find("AdClose Label")->GetComponent<Text>()->fontSize = 40;
  for (const HouseProduct& p : HouseProducts())
    ad->interstitialImageList.push_back({nullptr, nullptr, "market://details?id=" + p.storeId});
  panel->SetActive(false);
}

void BuildRewardVideo(Scene& s, GameObject* root) {
  GameObject* display = s.CreateObject("AdRewardVideo", root->transform());
  display->AddComponent<RectTransform>()->Stretch(0);
  display->AddComponent<Canvas>()->sortingOrder = kRewardVideoOrder;
  display->AddComponent<Image>()->color = kShade;  // the backdrop, drawn first
  auto* video = root->AddComponent<SelfAdRewardBasedVideo>();
  // A second Image on the same object. The ad must be given this one, because swapping pictures on
  // the first would replace the backdrop.
  auto* image = display->AddComponent<Image>();
  image->preserveAspect = true;
  video->imageHolder = image;
  video->btnRBV = display->AddComponent<Button>();

  GameObject* clock = s.CreateObject("AdCountdown Panel", display->transform());
  Corner(clock, {0, 1}, {16, -16}, {72, 72});
  auto* dial = clock->AddComponent<Image>();
  dial->color = Color(0, 0, 0, 0.6f);
  dial->raycastTarget = false;
  video->txtCountdown = Caption(s, clock->transform(), "AdCountdown", "", "", 36);

  // Top right, where the pictures leave room in either orientation.
  video->btnSkip = LabelledButton(s, display->transform(), "AdSkip", "AD_SKIP", "Skip", {1, 1}, {-16, -16},
                                  {170, 60}, Color(0, 0, 0, 0.7f));
  video->btnClose = LabelledButton(s, display->transform(), "AdCollect", "AD_COLLECT", "Collect reward", {1, 1},
                                   {-16, -16}, {260, 60}, Color(0.16f, 0.55f, 0.3f, 0.95f));
  // Collect occupies the same corner as Skip, so the two are not meant to show together and this
  // one starts hidden.
  video->btnClose->gameObject()->SetActive(false);
  for (const HouseProduct& p : HouseProducts())
    video->rbvImageList.push_back({nullptr, nullptr, "market://details?id=" + p.storeId});
  video->rewardTypeAmountList = {{"coins", 50}, {"hints", 1}};
  display->SetActive(false);
}

}  // namespace

// HouseAdLettering finds the ads with GetComponent on its own object, so the builders must all
// attach theirs to this root.
AdSystem* AddHouseAds(Scene& s) {
  GameObject* root = s.CreateObject("AdSystem");
  BuildBanner(s, root);
  BuildInterstitial(s, root);
  BuildRewardVideo(s, root);
  root->AddComponent<HouseAdLettering>();
  return root->AddComponent<AdSystem>();
}

// Gives back the running system if there is one, so a scene can call this without building a
// second set of canvases. The result may then belong to an earlier scene than s.
AdSystem* EnsureHouseAds(Scene& s) {
  if (AdSystem* running = AdSystem::instance.get()) return running;
  return AddHouseAds(s);
}

// --- The banner's canvas ---

void CanvasShownWith::Start() { Follow(); }
void CanvasShownWith::LateUpdate() { Follow(); }

// Missing content counts as hidden. Only the holder's own active flag is read, and the canvas is
// touched only when its state differs.
void CanvasShownWith::Follow() {
  Canvas* canvas = GetComponent<Canvas>();
  const GameObject* shown = content.get();
  const bool on = shown && shown->activeSelf();
  if (canvas && canvas->enabled() != on) canvas->SetEnabled(on);
}

// --- Lettering ---

void HouseAdLettering::Start() { Letter(LocalizationManager::instance ? LocalizationManager::instance->languageIndex : 0); }

// Pictures and captions are refreshed separately: pictures as soon as the language index differs,
// captions only once the manager reports its texts ready. textsReady drops whenever isReady does,
// so the captions are updated once each time the texts are seen to become ready, not on every
// frame.
void HouseAdLettering::Update() {
  const LocalizationManager* loc = LocalizationManager::instance.get();
  if (!loc) return;
  if (loc->languageIndex != lettered) Letter(loc->languageIndex);
  // The captions once the texts are in, and again after every change of language.
  if (loc->isReady && !textsReady) {
    textsReady = true;
    // The ad panels are mostly inactive, so the search is asked to include inactive objects.
    for (LocalizedText* t : gameObject()->GetComponentsInChildren<LocalizedText>(true)) t->UpdateContent();
  } else if (!loc->isReady) {
    textsReady = false;
  }
}

// Records the index exactly as given, even one out of range that the art functions letter in
// English. Update then compares equal values and does not repaint on every frame.
void HouseAdLettering::Letter(int language) {
  lettered = language;
  const int count = static_cast<int>(HouseProducts().size());
  if (auto* banner = GetComponent<SelfAdBanner>()) {
    for (int i = 0; i < count && i < static_cast<int>(banner->bannerImageList.size()); ++i)
      banner->bannerImageList[i].sprite = HouseBannerArt(i, language);
    // Until the first pick the holder shows the first banner, never a blank.
    const int shown = std::max(0, banner->CurrentIndex());
    if (banner->imageHolder && shown < count) banner->imageHolder->sprite = banner->bannerImageList[shown].sprite;
  }
  // The interstitial and the reward video show the same pictures.
  std::vector<TexturePtr> portrait, landscape;
  // Cheap despite making six textures, as each is painted only when first shown. Both full-screen
  // ads share them.
  for (int i = 0; i < count; ++i) {
    portrait.push_back(HouseFullScreenArt(i, language, true));
    landscape.push_back(HouseFullScreenArt(i, language, false));
  }
  // Generic because the two ads have different types but the same member names. A missing ad is
  // skipped.
  auto relabel = [&](auto* ad, auto& list) {
    if (!ad) return;
    const Image* holder = ad->imageHolder.get();
    // Read before the sprite is replaced, so a language change keeps the orientation on display: a
    // 960 x 540 picture is followed by a landscape one. With no sprite yet, portrait is used.
    const bool wasLandscape = holder && holder->sprite && holder->sprite->width() > holder->sprite->height();
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
      list[i].spritePortrait = portrait[i];
      list[i].spriteLandscape = landscape[i];
    }
    // A negative index, before any pick, becomes 0, so the holder gets the first product's
    // picture.
    const int shown = std::max(0, ad->CurrentIndex());
    if (ad->imageHolder && shown < count)
      ad->imageHolder->sprite = wasLandscape ? landscape[shown] : portrait[shown];
  };
  if (auto* i = GetComponent<SelfAdInterstitial>()) relabel(i, i->interstitialImageList);
  if (auto* v = GetComponent<SelfAdRewardBasedVideo>()) relabel(v, v->rbvImageList);
}

}  // namespace fw::content
