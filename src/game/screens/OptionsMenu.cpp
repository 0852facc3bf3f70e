/*
 * Keeps the graphics widgets in step with the options in force. A setting's handler copies the
 * current options, changes one field and hands the whole set to ChangeGraphics, so the other
 * settings stay as they were. ShowOptions goes the opposite way, from the options to the widgets,
 * at opening and at each update, so a change made elsewhere replaces what a widget shows.
 */
#include "game/screens/OptionsMenu.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicsSettings.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"

namespace fw::game {

namespace {

const char* const kQualityEnglish[3] = {"Low", "Medium", "High"};

int QualityIndex(Quality q) { return q == Quality::Low ? 0 : q == Quality::Medium ? 1 : 2; }
// Indexes outside the list are clamped: -1 gives Low, 7 gives High.
Quality QualityAt(int i) { return i <= 0 ? Quality::Low : i == 1 ? Quality::Medium : Quality::High; }

void LocaliseBelow(Transform* t) {
  if (auto* l = t->gameObject()->GetComponent<LocalizedText>()) l->UpdateContent();
  for (Transform* c : t->children()) LocaliseBelow(c);
}

}  // namespace

void OptionsMenu::Start() { ShowOptions(); }

void OptionsMenu::Open() {
  gameObject()->SetActive(true);
  // The language may have changed since the menu was last shown (the welcome scene).
  LocaliseBelow(transform());
  // Rebuilt at each opening so that the names follow the language; a name without a translation
  // falls back to the English one at the same index.
  if (OMQuality) {
    OMQuality->options.clear();
    for (int i = 0; i < 3; ++i) {
      std::string name = LocalizationManager::LocalizedOrEmpty(kQualityKeys[i]);
      OMQuality->options.push_back(name.empty() ? kQualityEnglish[i] : name);
    }
  }
  ShowOptions();
}

void OptionsMenu::Back() {
  if (OMQuality) OMQuality->Hide();
  gameObject()->SetActive(false);
}

void OptionsMenu::Update() { ShowOptions(); }

void OptionsMenu::ShowOptions() {
  const GraphicsOptions& g = CurrentGraphics();
  // Rounded to a whole percent: 0.754 counts as 75 and marks the 75 button, while 0.6 gives 60 and
  // marks none.
  const int percent = static_cast<int>(std::lround(g.renderScale * 100));
  const struct {
    Button* b;
    int percent;
  } steps[] = {{OMScale50.get(), 50}, {OMScale75.get(), 75}, {OMScale100.get(), 100}};
  for (const auto& s : steps)
    if (s.b) s.b->color = s.percent == percent ? chosenColor : otherColor;
  if (OMScaleValue) {
    std::string shown = std::to_string(percent) + " %";
    if (OMScaleValue->text != shown) OMScaleValue->text = std::move(shown);
  }
  // Written only on a difference and without notifying, so that this refresh is not taken for a
  // choice by the player.
  if (OMQuality && OMQuality->value() != QualityIndex(g.quality)) OMQuality->SetValueWithoutNotify(QualityIndex(g.quality));
  if (OMVsync && OMVsync->isOn() != g.vsync) OMVsync->SetIsOnWithoutNotify(g.vsync);
  if (OMFullscreen && OMFullscreen->isOn() != g.fullscreen) OMFullscreen->SetIsOnWithoutNotify(g.fullscreen);
}

void OptionsMenu::SetScale(float s) {
  GraphicsOptions g = CurrentGraphics();
  g.renderScale = s;
  ChangeGraphics(g);
  ShowOptions();
}

void OptionsMenu::QualityChanged() {
  if (!OMQuality) return;
  GraphicsOptions g = CurrentGraphics();
  g.quality = QualityAt(OMQuality->value());
  ChangeGraphics(g);
}

void OptionsMenu::VsyncChanged() {
  if (!OMVsync) return;
  GraphicsOptions g = CurrentGraphics();
  g.vsync = OMVsync->isOn();
  ChangeGraphics(g);
}

void OptionsMenu::FullscreenChanged() {
  if (!OMFullscreen) return;
  GraphicsOptions g = CurrentGraphics();
  g.fullscreen = OMFullscreen->isOn();
  ChangeGraphics(g);
}

}  // namespace fw::game
