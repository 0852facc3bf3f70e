/*
 * Scales the widgets below a canvas from their design values to the current screen. Record takes
 * those values once, before the first scaling; Apply writes them back multiplied. Start, OnEnable
 * and LateUpdate only decide when Apply runs.
 */
#include "content/screens/ScreenFit.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"

namespace fw::content {

// The tighter side decides: 1920 x 1080 gives 1.5, while 800 x 600 gives 0.625, raised to 0.78 by
// the default minimum.
float ScreenFit::ScaleFor(int width, int height, float minScale) {
  const float s = std::min(static_cast<float>(width) / kDesignWidth, static_cast<float>(height) / kDesignHeight);
  return std::max(s, minScale);
}

void ScreenFit::Record() {
  // Recording again after scaling would take scaled values for design values. Widgets added later
  // are therefore not scaled.
  if (recorded) return;
  recorded = true;
  std::function<void(Transform*)> walk = [&](Transform* t) {
    GameObject* g = t->gameObject();
    // The canvas itself always covers the screen.
    if (g != gameObject())
      if (auto* rt = g->GetComponent<RectTransform>()) placed.push_back({rt, rt->anchoredPosition, rt->sizeDelta});
    for (auto* text : g->GetComponents<Text>()) lettered.push_back({text, text->fontSize});
    for (Transform* ch : t->children()) walk(ch);
  };
  walk(transform());
}

void ScreenFit::Start() {
  Record();
  Apply();
}

void ScreenFit::OnEnable() {
  // While the scene is being built the widgets below are not all there yet: Start lays them out.
  if (World::Get().building()) return;
  Apply();
}

void ScreenFit::LateUpdate() {
  if (Screen::width() != appliedW || Screen::height() != appliedH) Apply();
}

void ScreenFit::Apply() {
  // OnEnable can get here before Start has recorded anything.
  Record();
  appliedW = Screen::width();
  appliedH = Screen::height();
  const float s = ScaleFor(appliedW, appliedH, minScale);
  for (auto& p : placed)
    if (RectTransform* rt = p.rt.get()) {
      rt->anchoredPosition = p.pos * s;
      rt->sizeDelta = p.size * s;
    }
  for (auto& l : lettered)
    if (Text* t = l.text.get()) t->fontSize = std::max(10, static_cast<int>(std::lround(l.fontSize * s)));
}

}  // namespace fw::content
