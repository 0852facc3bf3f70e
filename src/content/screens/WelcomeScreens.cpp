/*
 * Builds the screens that come before play: user setup, waiting text, title, instructions and
 * privacy policy. Each Build function makes its canvas through Screen, which lays the night city
 * behind it, then adds its widgets and stores in the shared WelcomeScreens the ones that other
 * code needs. No listeners are attached to these widgets here; only the options screen, built
 * along with the instructions, comes already wired. Text given in the code is the English that
 * shows until the localised text replaces it.
 */
#include "content/screens/WelcomeScreens.h"

#include <string>

#include "content/screens/OptionsScreen.h"
#include "content/screens/ScreenBuilder.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"

namespace fw::content {

namespace {

const Color kSky(0.05f, 0.08f, 0.17f, 1);
const Color kHaze(0.09f, 0.12f, 0.24f, 1);
const Color kTower(0.03f, 0.04f, 0.09f, 1);
const Color kWindow(1.0f, 0.82f, 0.36f, 0.85f);
const Color kTaxi(1.0f, 0.78f, 0.12f, 1);
// Local to this file: the options screen has a kSheet of its own with a slightly different colour.
const Color kSheet(0.06f, 0.09f, 0.16f, 0.96f);
const Color kField(0.96f, 0.97f, 1.0f, 1);

// The city at night behind every screen: it also hides whatever a camera would draw.
void Backdrop(ScreenBuilder& b, Transform* root) {
  // Order matters: what is added later is drawn over what came before, so the sky goes first, then
  // the haze, the towers and the kerb across their feet.
  b.Panel(root, "Sky", Hang::Fill, 0, 0, 0, 0, kSky);
  b.Panel(root, "Haze", Hang::BottomLeft, 0, 0, 1280, 260, kHaze);
  const struct {
    float x, w, h;
  } towers[] = {{0, 90, 150},     {96, 70, 230},   {172, 110, 120}, {290, 80, 270},  {378, 120, 170},
                {506, 60, 210},   {574, 130, 110}, {712, 90, 250},  {810, 110, 160}, {928, 70, 290},
                {1006, 120, 140}, {1134, 60, 200}, {1200, 80, 130}};
  int n = 0;
  // Windows stand on a grid 26 by 38 pixels, kept clear of the tower's right and top edges. The
  // sum of both offsets and the tower's x is cut to an integer, divided by 13, and the window is
  // left out when the result is a multiple of 3. On the first tower's lowest row the sums are 36,
  // 62 and 88, giving 2, 4 and 6: two lit windows and a dark one.
  for (const auto& t : towers) {
    Transform* tower =
        b.Panel(root, "Tower " + std::to_string(n++), Hang::BottomLeft, t.x, 0, t.w, t.h, kTower)->transform();
    // A few lit windows, the same pattern on every tower.
    for (float wy = 24; wy + 14 < t.h - 10; wy += 38)
      for (float wx = 12; wx + 12 < t.w - 8; wx += 26)
        if ((static_cast<int>(wx + wy + t.x) / 13) % 3 != 0)
          b.Panel(tower, "Window", Hang::BottomLeft, wx, wy, 10, 14, kWindow);
  }
  b.Panel(root, "Kerb", Hang::BottomLeft, 0, 0, 1280, 10, kTaxi);
}

// The minimum of 0.4 replaces the builder's 0.78. At 640 x 360 the scale is then 0.5 and 1280
// pixels of layout become 640; held at 0.78 they would take 998 and run off the screen. The
// backdrop is added before the caller's widgets so that it stays behind them.
Canvas* Screen(ScreenBuilder& b, const char* name) {
  // Pure scaling: a layout that fits 1280 x 720 fits every smaller screen of the same shape.
  Canvas* c = b.MakeCanvas(name, 0, 0.4f);
  Backdrop(b, c->transform());
  return c;
}

void BuildUserSetup(ScreenBuilder& b, WelcomeScreens& out) {
  out.userSetupMenu = Screen(b, "userSetupMenu");
  // The panel is 660 wide and its fields 580, set 40 in from the left, which leaves 40 on the
  // right as well. The y of -10 lifts it slightly above the middle.
  Transform* panel =
      b.Panel(out.userSetupMenu->transform(), "Setup Panel", Hang::Centre, 0, -10, 660, 470, kSheet)->transform();
  b.Caption(panel, "USM_TITLE", "Before your first ride", Hang::Top, 0, 26, 600, 48, 32, kInk,
            TextAnchor::MiddleCenter);
  b.Caption(panel, "USM_NAME_PROMPT", "Your screen name", Hang::TopLeft, 40, 100, 580, 30, 21);
  {
    GameObject* g = b.Node(panel, "USMScreenName", Hang::TopLeft, 40, 134, 580, 50);
    auto* back = g->AddComponent<Image>();
    back->color = kField;
    auto* f = g->AddComponent<InputField>();
    f->fontSize = 24;
    // Bounds the screen name at the input itself, to 20 characters.
    f->characterLimit = 20;
    // Before a language is chosen: the word in each of the three.
    f->placeholder = "Name · 名字 · 名前";
    out.USMScreenName = f;
  }
  b.Caption(panel, "USM_LANGUAGE_PROMPT", "Language", Hang::TopLeft, 40, 206, 580, 30, 21);
  {
    GameObject* g = b.Node(panel, "USMLanguage", Hang::TopLeft, 40, 240, 580, 50);
    auto* back = g->AddComponent<Image>();
    back->color = kField;
    auto* d = g->AddComponent<Dropdown>();
    // In the order of the language file table, each name in its own script.
    d->options = {"English", "中文", "日本語"};
    d->fontSize = 24;
    // The options carry no keys, since a language's own name stays the same in every language.
    // Their order is their meaning: a new language has to take the same place here and in the
    // language file table.
    out.USMLanguage = d;
  }
  b.Caption(panel, "USM_HINT", "You can change both later, from the instructions.", Hang::TopLeft, 40, 306, 580, 60, 18,
            kCaption, TextAnchor::UpperLeft);
  out.USMOK = b.MakeButton(panel, "USMOK", "USM_OK", "OK", Hang::Bottom, 0, 30, 240, 60, 26);
}

void BuildWaiting(ScreenBuilder& b, WelcomeScreens& out) {
  out.waitingScreen = Screen(b, "waitingScreen");
  // The waiting texts grow at the end: left-aligned in a centred box they do not jump about.
  out.WTMessage = b.Label(out.waitingScreen->transform(), "WTMessage", Hang::Centre, 0, -40, 520, 60, 30, kInk,
                          TextAnchor::MiddleLeft, "A moment please. Loading");
}

void BuildWelcome(ScreenBuilder& b, WelcomeScreens& out) {
  out.welcomeScreen = Screen(b, "welcomeScreen");
  Transform* root = out.welcomeScreen->transform();
  // The game's name is a Label, not a Caption: it has no localisation key and stays the same in
  // every language.
  b.Label(root, "WM Title", Hang::Centre, 0, -200, 1000, 120, 96, kValue, TextAnchor::MiddleCenter, "Fareway");
  b.Caption(root, "WM_SUBTITLE", "Ride the driverless taxis of Vevudodu Rure", Hang::Centre, 0, -110, 1100, 50, 32,
            kInk, TextAnchor::MiddleCenter);
  out.WMVersion = b.Label(root, "WMVersion", Hang::Centre, 0, -52, 800, 36, 22, kCaption, TextAnchor::MiddleCenter);
  // Hung from the top, not the centre: at the design size 384 is 24 pixels below the middle, clear
  // of the version line, which ends at 360 - 52 + 18 = 326.
  b.Caption(root, "WM_GO_ON", "Press any key or tap the screen to go on", Hang::Top, 0, 384, 1100, 44, 24, kValue,
            TextAnchor::MiddleCenter);
}

void BuildInstructions(ScreenBuilder& b, WelcomeScreens& out) {
  out.instructionsScreen = Screen(b, "instructionsScreen");
  Transform* root = out.instructionsScreen->transform();
  b.Caption(root, "IN_TITLE", "How to play", Hang::Top, 0, 18, 1200, 52, 36, kInk, TextAnchor::MiddleCenter);

  // At the design size this panel covers x 30 to 790 and the controls panel 820 to 1250, so the
  // gap between them equals the outer margins. Both end at y 554, above the action message at 572.
  Transform* play = b.Panel(root, "Play Panel", Hang::TopLeft, 30, 80, 760, 474, kSheet)->transform();
  Text* playText = b.Caption(
      play, "IN_PLAY_TEXT",
      "You look after Tamsel, a visitor to Vevudodu Rure, a city without roads whose driverless taxis go anywhere.\n"
      "\n"
      "1. Tap the lower part of the city while Tamsel waits: the nearest free taxi pulls up and Tamsel gets in.\n"
      "2. The taxi wanders on its own. Watch the radar in the corner: the pink mark is the destination. When the taxi "
      "comes near it, it pulls over and Tamsel walks there.\n"
      "3. Tap again while riding to get off where the taxi stops.\n"
      "4. At the destination Tamsel poses for a tourist photo: save it or share it, then see your results.\n"
      "5. Then you have 30 seconds to walk around the site and take more shots.",
      Hang::Fill, 0, 0, 0, 0, 23, kInk, TextAnchor::UpperLeft);
  // Hang::Fill stretches with no margin, so the 24 pixel margin is set afterwards. It has to be in
  // place before ScreenFit records the layout, or it would not be scaled with the rest.
  playText->GetComponent<RectTransform>()->Stretch(24);
  playText->lineSpacing = 1.35f;

  Transform* keys = b.Panel(root, "Controls Panel", Hang::TopRight, 30, 80, 430, 474, kSheet)->transform();
  b.Caption(keys, "IN_CONTROLS_TITLE", "Controls", Hang::Top, 0, 16, 390, 34, 26, kValue, TextAnchor::MiddleLeft);
  Text* keysText = b.Caption(keys, "IN_CONTROLS_TEXT",
                             "Mouse and keys\n"
                             "Click the lower part of the city: call a taxi, or get off.\n"
                             "Esc: pause. \"Camera view\": next view.\n"
                             "F11 or Alt+Enter: full screen.\n"
                             "Walk-around with --dev: W/A/S/D to look about, click to walk.\n"
                             "\n"
                             "Touch screen\n"
                             "Tap the lower part of the city: call a taxi, or get off.\n"
                             "Walk-around: swipe to look about, double-tap to walk.",
                             Hang::TopLeft, 20, 60, 390, 400, 20, kInk, TextAnchor::UpperLeft);
  keysText->lineSpacing = 1.35f;

  out.INActionMessage = b.Caption(root, "IN_ACTION", "Press \"Agree and start\" to begin your first ride.", Hang::Top,
                                  0, 572, 1200, 40, 22, kValue, TextAnchor::MiddleCenter);
  // Gives the object its field's name in place of the "Caption IN_ACTION" set by Caption, so it
  // can be found like the other widgets.
  out.INActionMessage->gameObject()->SetName("INActionMessage");
  // The three bottom buttons are placed by their centres, at -410, 0 and 410 from the middle. With
  // widths of 380, 340 and 380 they cover 40 to 420, 470 to 810 and 860 to 1240, which leaves gaps
  // of 50. A longer label that needs a wider button has to fit into those gaps.
  out.INChangeSetup = b.MakeButton(root, "INChangeSetup", "IN_CHANGE_SETUP", "Change name or language", Hang::Bottom,
                                   -410, 24, 380, 60, 22, kButtonQuiet);
  out.INPrivacyPolicy = b.MakeButton(root, "INPrivacyPolicy", "IN_PRIVACY_POLICY", "Privacy policy", Hang::Bottom, 0,
                                     24, 340, 60, 22, kButtonQuiet);
  out.INAgree = b.MakeButton(root, "INAgree", "IN_AGREE", "Agree and start", Hang::Bottom, 410, 24, 380, 60, 24);
  out.INOptions = b.MakeButton(root, "INOptions", "IN_OPTIONS", "Graphics options", Hang::TopRight, 30, 20, 250, 48,
                               20, kButtonQuiet);
  // The options form a separate root canvas, not a child of this screen. Order 40 puts it above
  // the welcome canvases, which all use 0, and it starts hidden.
  out.Options = BuildOptionsScreen(b.s, 40);
}

void BuildPrivacyPolicy(ScreenBuilder& b, WelcomeScreens& out) {
  out.privacyPolicyMenu = Screen(b, "privacyPolicyMenu");
  Transform* root = out.privacyPolicyMenu->transform();
  b.Caption(root, "PPM_TITLE", "Privacy policy", Hang::Top, 0, 18, 1200, 52, 36, kInk, TextAnchor::MiddleCenter);
  Image* view = b.Panel(root, "PPMPrivacyPolicyView", Hang::Top, 0, 80, 1160, 520, kSheet);
  // The view is handed out as an object, not as an image, so the panel and the policy text inside
  // it can be switched together.
  out.PPMPrivacyPolicyView = view->gameObject();
  Text* policy = b.Caption(
      view->transform(), "PPM_TEXT",
      "Fareway keeps what it needs on this computer and sends nothing anywhere.\n"
      "\n"
      "What it stores:\n"
      "- Your screen name, your language, the sound and radar switches and the graphics options, in its settings "
      "file ~/.config/fareway/settings.json (or under $XDG_CONFIG_HOME).\n"
      "- The photos of your rides, as PNG files in ~/.cache/fareway/ (or under $XDG_CACHE_HOME). The game never "
      "deletes them; you may.\n"
      "- A copy of a photo in your pictures folder, only when you press \"Save to Pictures\" in the share dialog.\n"
      "\n"
      "What it sends: nothing. There are no accounts, no analytics and no ads from the network. A photo leaves this "
      "computer only when you share it yourself, for example by e-mail from the share dialog. A house ad opens its "
      "page in your browser only when you tap it.",
      Hang::Fill, 0, 0, 0, 0, 21, kInk, TextAnchor::UpperLeft);
  // The margin replaces the plain fill, as on the instructions. The text wraps inside 1160 - 2 *
  // 26 = 1108 pixels, so a longer policy or translation has to fit the 468 pixels of height that
  // are left.
  policy->GetComponent<RectTransform>()->Stretch(26);
  policy->lineSpacing = 1.4f;
  out.PPMOK = b.MakeButton(root, "PPMOK", "PPM_OK", "Back", Hang::Bottom, 0, 24, 280, 60, 24);
}

}  // namespace

// The builder holds only a reference to the scene, and the objects it creates live there; the
// returned struct just points at them. Each step fills its own fields of the struct and reads none
// set by another.
WelcomeScreens BuildWelcomeScreens(Scene& s) {
  ScreenBuilder b{s};
  WelcomeScreens out;
  BuildUserSetup(b, out);
  BuildWaiting(b, out);
  BuildWelcome(b, out);
  BuildInstructions(b, out);
  BuildPrivacyPolicy(b, out);
  return out;
}

}  // namespace fw::content
