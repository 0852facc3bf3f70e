/*
 * Builds the graphics options canvas and connects its widgets to an OptionsMenu component. The
 * component goes onto the canvas root first, because the widget pointers are stored in it and the
 * listeners name it as their target. The widgets then fill a centred panel from top to bottom:
 * render scale, quality, the two switches, Back. No setting is applied here; control passes to the
 * menu's handlers when a widget fires.
 */
#include "content/screens/OptionsScreen.h"

#include <string>

#include "content/screens/ScreenBuilder.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/screens/OptionsMenu.h"

namespace fw::content {

namespace {

const Color kField(0.96f, 0.97f, 1.0f, 1);
const Color kSheet(0.08f, 0.1f, 0.16f, 0.96f);

// The controls' column, right of the captions.
constexpr float kLeft = 32, kControls = 270, kControlsWidth = 338;

// A switch row: the box on the left of the row, its caption beside it; the whole row takes taps.
Toggle* SwitchRow(ScreenBuilder& b, Transform* panel, const char* name, const char* key, const char* english,
                  float y) {
  // The caption is a child of the switch object, 34 pixels in from its left edge, and gets the
  // remaining 338 - 34 = 304 pixels, so it ends where the row ends.
  GameObject* g = b.Node(panel, name, Hang::TopLeft, kControls, y, kControlsWidth, 44);
  auto* t = g->AddComponent<Toggle>();
  t->color = kField;
  b.Caption(g->transform(), key, english, Hang::TopLeft, 34, 0, kControlsWidth - 34, 44, 17, kCaption);
  return t;
}

}  // namespace

game::OptionsMenu* BuildOptionsScreen(Scene& s, int order) {
  ScreenBuilder b{s};
  Canvas* canvas = b.MakeCanvas("OptionsMenu", order);
  Transform* root = canvas->transform();
  auto* menu = root->gameObject()->AddComponent<game::OptionsMenu>();
  menu->chosenColor = kButton;
  menu->otherColor = kButtonQuiet;
  // The dimmed screen takes every tap while the options are shown.
  b.Node(root, "Options Shade", Hang::Fill, 0, 0, 0, 0)->AddComponent<Image>()->color = Color(0, 0, 0, 0.6f);
  // The controls' column ends at 270 + 338 = 608, which leaves the same 32 pixels on the right of
  // a 640 wide panel as kLeft leaves on the left. Change these widths together.
  const float w = 640;
  Transform* box = b.Panel(root, "Options Panel", Hang::Centre, 0, 0, w, 500, kSheet)->transform();
  b.Caption(box, "OPTIONS_TITLE", "Graphics", Hang::Top, 0, 18, w - 40, 48, 32, kInk, TextAnchor::MiddleCenter);

  // Render scale: three steps, the one in force lit.
  b.Caption(box, "OPTIONS_RENDER_SCALE", "Render scale", Hang::TopLeft, kLeft, 88, kControls - kLeft - 10, 34, 21);
  // Captions and this value are 270 - 32 - 10 = 228 wide, so they stop 10 pixels short of the
  // controls.
  menu->OMScaleValue = b.Label(box, "OMScaleValue", Hang::TopLeft, kLeft, 122, kControls - kLeft - 10, 28, 18, kValue);
  const struct {
    const char* name;
    const char* label;
  } steps[] = {{"OMScale50", "50 %"}, {"OMScale75", "75 %"}, {"OMScale100", "100 %"}};
  Button* buttons[3];
  // The steps are 106 wide and 116 apart: they start at 270, 386 and 502, and the last ends at
  // 608, flush with the other controls. They all begin in the quiet colour; none is lit here.
  for (int i = 0; i < 3; ++i) {
    GameObject* g = b.Node(box, steps[i].name, Hang::TopLeft, kControls + i * 116, 88, 106, 50);
    buttons[i] = g->AddComponent<Button>();
    buttons[i]->color = kButtonQuiet;
    b.Label(g->transform(), std::string(steps[i].name) + " Label", Hang::Fill, 0, 0, 0, 0, 20, kInk,
            TextAnchor::MiddleCenter, steps[i].label);
  }
  menu->OMScale50 = buttons[0];
  menu->OMScale75 = buttons[1];
  menu->OMScale100 = buttons[2];
  buttons[0]->onClick.AddSceneListener(menu, &game::OptionsMenu::Scale50);
  buttons[1]->onClick.AddSceneListener(menu, &game::OptionsMenu::Scale75);
  buttons[2]->onClick.AddSceneListener(menu, &game::OptionsMenu::Scale100);
  b.Caption(box, "OPTIONS_RENDER_SCALE_HINT", "The city is drawn smaller and stretched; text stays sharp.",
            Hang::TopLeft, kControls, 144, kControlsWidth, 40, 15, kCaption, TextAnchor::UpperLeft);

  // Quality preset.
  b.Caption(box, "OPTIONS_QUALITY", "Quality", Hang::TopLeft, kLeft, 196, kControls - kLeft - 10, 50, 21);
  {
    GameObject* g = b.Node(box, "OMQuality", Hang::TopLeft, kControls, 196, kControlsWidth, 50);
    g->AddComponent<Image>()->color = kField;
    auto* d = g->AddComponent<Dropdown>();
    d->options = {"Low", "Medium", "High"};
    d->fontSize = 21;
    // Counting from zero, 2 is "High". It is set without notifying and before the listener is
    // added, so building the screen does not call QualityChanged.
    d->SetValueWithoutNotify(2);
    d->onValueChanged.AddSceneListener(menu, &game::OptionsMenu::QualityChanged);
    menu->OMQuality = d;
  }
  b.Caption(box, "OPTIONS_QUALITY_HINT", "Lights on each object, and how far small things are drawn.",
            Hang::TopLeft, kControls, 252, kControlsWidth, 40, 15, kCaption, TextAnchor::UpperLeft);

  // The two switches.
  b.Caption(box, "OPTIONS_VSYNC", "Vsync", Hang::TopLeft, kLeft, 304, kControls - kLeft - 10, 44, 21);
  menu->OMVsync = SwitchRow(b, box, "OMVsync", "OPTIONS_VSYNC_HINT", "Wait for the display's refresh", 304);
  menu->OMVsync->onValueChanged.AddSceneListener(menu, &game::OptionsMenu::VsyncChanged);
  b.Caption(box, "OPTIONS_FULLSCREEN", "Fullscreen", Hang::TopLeft, kLeft, 358, kControls - kLeft - 10, 44, 21);
  menu->OMFullscreen = SwitchRow(b, box, "OMFullscreen", "OPTIONS_FULLSCREEN_HINT", "Also F11 or Alt+Enter", 358);
  menu->OMFullscreen->onValueChanged.AddSceneListener(menu, &game::OptionsMenu::FullscreenChanged);

  Button* back = b.MakeButton(box, "OMBack", "OPTIONS_BACK", "Back", Hang::Bottom, 0, 22, 240, 56, 24);
  back->onClick.AddSceneListener(menu, &game::OptionsMenu::Back);
  // Hidden only after the whole tree is built and wired; the returned menu is the caller's handle
  // to it.
  root->gameObject()->SetActive(false);
  return menu;
}

}  // namespace fw::content
