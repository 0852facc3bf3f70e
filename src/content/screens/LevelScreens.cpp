/*
 * Builds the level's screens in code and gathers the labels, buttons and canvases in one
 * LevelScreens. BuildLevelScreens passes the same builder and result through one function per
 * screen, each of which fills its own fields, and then hides every canvas in its closing list, so
 * that play starts on the game menu. Values and click handlers are not set here; whoever takes the
 * result works through its fields. Positions are offsets from the edge or corner named by the Hang
 * value, so a size changed in one place often moves the neighbours' numbers too.
 */
#include "content/screens/LevelScreens.h"

#include <string>

#include "content/screens/HudIcons.h"
#include "content/screens/OptionsScreen.h"
#include "content/screens/ScreenBuilder.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizedText.h"
#include "game/screens/ToggleImage.h"

namespace fw::content {

namespace {

using Builder = ScreenBuilder;

// One row of a table: a caption on the left and the value's label on the right.
Text* Row(Builder& b, Transform* panel, const std::string& key, const std::string& english, const std::string& name,
          float y, float width, int size, float valueWidth) {
  // The caption gets the width the value leaves: 330 with a value of 90 gives 220. Both boxes
  // share y and height, which keeps the two texts on one line.
  b.Caption(panel, key, english, Hang::TopLeft, 14, y, width - valueWidth - 20, size + 10, size);
  return b.Label(panel, name, Hang::TopRight, 14, y, valueWidth, size + 10, size, kValue, TextAnchor::MiddleRight);
}

void BuildGameMenu(Builder& b, LevelScreens& out) {
  out.GameMenu = b.MakeCanvas("GameMenu", 0);
  Transform* root = out.GameMenu->transform();

  // Top left: who, what they do, where they face, and what the ticket last said.
  Transform* who = b.Panel(root, "Passenger Panel", Hang::TopLeft, 16, 16, 360, 156)->transform();
  out.GMScreenName = b.Label(who, "GMScreenName", Hang::TopLeft, 14, 8, 230, 32, 24, kInk);
  // Starts 62 from the right edge, just clear of the direction label, which takes up 12 to 60.
  b.Caption(who, "HUD_HEADING", "Heading", Hang::TopRight, 62, 10, 92, 28, 17, kCaption, TextAnchor::MiddleRight);
  out.GMPassengerDirection =
      b.Label(who, "GMPassengerDirection", Hang::TopRight, 12, 8, 48, 32, 24, kValue, TextAnchor::MiddleRight);
  out.GMPassengerStatus = b.Label(who, "GMPassengerStatus", Hang::TopLeft, 14, 42, 332, 30, 21, kValue);
  // The box is 70 high, room for about three lines at this size; aligning to the top keeps a short
  // message right under the status.
  out.GMTicketStatus = b.Label(who, "GMTicketStatus", Hang::TopLeft, 14, 76, 332, 70, 19, kInk, TextAnchor::UpperLeft);

  // Top middle: the game clock, and the device's date and time below it.
  Transform* clock = b.Panel(root, "Clock Panel", Hang::Top, 0, 16, 280, 84)->transform();
  out.GMGameDateTime = b.Label(clock, "GMGameDateTime", Hang::Top, 0, 4, 260, 44, 34, kInk, TextAnchor::MiddleCenter);
  out.GMDate = b.Label(clock, "GMDate", Hang::TopLeft, 16, 50, 130, 26, 17, kCaption, TextAnchor::MiddleLeft);
  out.GMTime = b.Label(clock, "GMTime", Hang::TopRight, 16, 50, 120, 26, 17, kCaption, TextAnchor::MiddleRight);

  // The scene caption under the clock, shown for a few seconds at the start.
  {
    // Starts at 116, which is 16 below the clock panel's lower edge at 100. Backdrop and text
    // share one object, so switching it off hides both.
    GameObject* g = b.Node(root, "GMSceneMessage", Hang::Top, 0, 116, 560, 84);
    auto* back = g->AddComponent<Image>();
    back->color = Color(0.04f, 0.06f, 0.1f, 0.5f);
    // The backdrop lets taps through, or the part of the city under it could not be tapped while
    // the message shows.
    back->raycastTarget = false;
    auto* t = g->AddComponent<Text>();
    t->fontSize = 28;
    t->color = kInk;
    t->alignment = TextAnchor::MiddleCenter;
    out.GMSceneMessage = t;
  }

  // Bottom left: the counters as a small table, then the three times.
  const float w = 330, vw = 90;
  // The panel has two value columns counted from the right: "In all" takes 14 to 104, and "On the
  // road" begins at 14 + 90 + 8 = 112. Headings and values repeat these offsets, so a change to
  // `vw` moves them together.
  Transform* counts = b.Panel(root, "Counters Panel", Hang::BottomLeft, 16, 16, w, 252)->transform();
  b.Caption(counts, "HUD_ON_ROAD", "On the road", Hang::TopRight, 14 + vw + 8, 8, 120, 24, 15, kCaption,
            TextAnchor::MiddleRight);
  b.Caption(counts, "HUD_IN_ALL", "In all", Hang::TopRight, 14, 8, vw, 24, 15, kCaption, TextAnchor::MiddleRight);
  b.Caption(counts, "HUD_TAXIS", "Taxis", Hang::TopLeft, 14, 34, 100, 28, 19);
  out.GMCarsOnRoad = b.Label(counts, "GMCarsOnRoad", Hang::TopRight, 14 + vw + 8, 34, 90, 28, 20, kValue,
                             TextAnchor::MiddleRight);
  out.GMCarsUsed = b.Label(counts, "GMCarsUsed", Hang::TopRight, 14, 34, vw, 28, 20, kValue, TextAnchor::MiddleRight);
  b.Caption(counts, "HUD_PASSENGERS", "Passengers", Hang::TopLeft, 14, 64, 120, 28, 19);
  out.GMPassengersOnRoad = b.Label(counts, "GMPassengersOnRoad", Hang::TopRight, 14 + vw + 8, 64, 90, 28, 20, kValue,
                                   TextAnchor::MiddleRight);
  out.GMPassengersUsed =
      b.Label(counts, "GMPassengersUsed", Hang::TopRight, 14, 64, vw, 28, 20, kValue, TextAnchor::MiddleRight);
  // Rides have a single total, and the value width `vw` puts it under the "In all" column.
  out.GMCarsRidden = Row(b, counts, "HUD_RIDES", "Rides", "GMCarsRidden", 94, w, 19, vw);
  // A panel 2 high serves as the dividing line; w - 28 leaves a margin of 14 on both sides.
  b.Panel(counts, "Counters Rule", Hang::TopLeft, 14, 130, w - 28, 2, Color(0.72f, 0.78f, 0.88f, 0.35f));
  // The times need no second column, so their values may be 110 wide. The rows are 34 apart and
  // the last ends at 208 + 29 = 237, inside the panel's 252.
  out.GMIdlingTime = Row(b, counts, "HUD_IDLING", "Idling (s)", "GMIdlingTime", 140, w, 19, 110);
  out.GMWaitingTime = Row(b, counts, "HUD_WAITING", "Waiting (s)", "GMWaitingTime", 174, w, 19, 110);
  out.GMRidingTime = Row(b, counts, "HUD_RIDING", "Riding (s)", "GMRidingTime", 208, w, 19, 110);

  // Bottom right: the camera view and the two switches.
  out.GMToggleRadarCamera =
      b.IconToggle(root, "GMToggleRadarCamera", RadarDishIcon(true), RadarDishIcon(false), Hang::BottomRight, 16, 16, 64);
  // The controls run leftwards from the corner, each starting past the 64-wide switches and gaps
  // of 10 before it: at 16, 90 and 164.
  out.GMToggleSound = b.IconToggle(root, "GMToggleSound", SpeakerIcon(true), SpeakerIcon(false), Hang::BottomRight,
                                   16 + 64 + 10, 16, 64);
  out.GMShuffleCameraView = b.MakeButton(root, "GMShuffleCameraView", "HUD_CAMERA_VIEW", "Camera view",
                                         Hang::BottomRight, 16 + 2 * (64 + 10), 16, 170, 64, 21);
}

void BuildPauseMenu(Builder& b, LevelScreens& out) {
  out.PauseMenu = b.MakeCanvas("PauseMenu", 30);
  Transform* root = out.PauseMenu->transform();
  // The dimmed screen takes every tap while paused.
  auto* dim = b.Node(root, "Pause Shade", Hang::Fill, 0, 0, 0, 0)->AddComponent<Image>();
  dim->color = Color(0, 0, 0, 0.55f);
  // Buttons are 58 high and 74 apart, the last ending at 372 of the panel's 404. One more button
  // needs another 74 of height.
  Transform* box = b.Panel(root, "Pause Panel", Hang::Centre, 0, 0, 420, 404, Color(0.08f, 0.1f, 0.16f, 0.94f))->transform();
  b.Caption(box, "PAUSE_TITLE", "Paused", Hang::Top, 0, 20, 380, 50, 34, kInk, TextAnchor::MiddleCenter);
  // Continue keeps the default button colour while the others take the quiet one, so it stands
  // out.
  out.PauseContinue = b.MakeButton(box, "PauseContinue", "PAUSE_CONTINUE", "Continue", Hang::Top, 0, 92, 300, 58);
  out.PauseOptions =
      b.MakeButton(box, "PauseOptions", "PAUSE_OPTIONS", "Graphics options", Hang::Top, 0, 166, 300, 58, 22, kButtonQuiet);
  out.PauseRestart =
      b.MakeButton(box, "PauseRestart", "PAUSE_RESTART", "Restart", Hang::Top, 0, 240, 300, 58, 22, kButtonQuiet);
  out.PauseQuit = b.MakeButton(box, "PauseQuit", "PAUSE_QUIT", "Quit", Hang::Top, 0, 314, 300, 58, 22, kButtonQuiet);
  // The options canvas is not in the list that BuildLevelScreens hides at the end; whether it
  // starts hidden is up to BuildOptionsScreen.
  out.Options = BuildOptionsScreen(b.s, 40);
}

void BuildPhotoFrame(Builder& b, LevelScreens& out) {
  out.PhotoTakingMenu = b.MakeCanvas("PhotoTakingMenu", 20);
  Transform* root = out.PhotoTakingMenu->transform();
  // A cream mount round the picture with a thin dark inner line, gilded corners, and a deeper
  // bottom margin that carries the three lines, like a print from an instant camera.
  const Color mount(0.96f, 0.93f, 0.86f, 1), line(0.3f, 0.24f, 0.18f, 1);
  // The bottom margin has to hold both text rows: the upper one reaches 62 + 40 = 102, which
  // leaves 16 below the picture.
  const float side = 26, bottom = 118;
  // Each piece spans its edge whatever the screen's shape: the margins scale, the picture takes the rest.
  b.Strip(root, "Frame Top", {0, 1}, {1, 1}, {0, -side}, {0, 0}, mount);
  // The side pieces run the full height and overlap the top and bottom ones in the corners; all
  // four have the same opaque colour, so the overlap does not show.
  b.Strip(root, "Frame Left", {0, 0}, {0, 1}, {0, 0}, {side, 0}, mount);
  b.Strip(root, "Frame Right", {1, 0}, {1, 1}, {-side, 0}, {0, 0}, mount);
  b.Strip(root, "Frame Bottom", {0, 0}, {1, 0}, {0, 0}, {0, bottom}, mount);
  // The top and side lines cover the outer 2 units of the picture, while the bottom line lies on
  // the mount, from 116 to 118. That is why the lines are added after the mount.
  b.Strip(root, "Line Top", {0, 1}, {1, 1}, {side, -side - 2}, {-side, -side}, line);
  b.Strip(root, "Line Bottom", {0, 0}, {1, 0}, {side, bottom - 2}, {-side, bottom}, line);
  b.Strip(root, "Line Left", {0, 0}, {0, 1}, {side, bottom}, {side + 2, -side}, line);
  b.Strip(root, "Line Right", {1, 0}, {1, 1}, {-side - 2, bottom}, {-side, -side}, line);
  const float c = 58;
  auto corner = [&](const char* name, bool right, bool low) {
    // Places the point 45 percent into the piece on the picture's corner. With c = 58 that is
    // 26.1, so the upper pieces start at about the screen's edge and the lower ones 91.9 above it.
    const float y = low ? bottom - c * 0.45f : side - c * 0.45f;
    Image* img = b.Panel(root, name, right ? (low ? Hang::BottomRight : Hang::TopRight) : (low ? Hang::BottomLeft : Hang::TopLeft),
                         side - c * 0.45f, y, c, c, Color(1, 1, 1, 1));
    // The same two flags choose the hanging corner and the mirrored sprite, so the two cannot
    // disagree. The white image colour leaves the gilding as drawn.
    img->sprite = PhotoCornerIcon(right, low);
  };
  corner("Corner Top Left", false, false);
  corner("Corner Top Right", true, false);
  corner("Corner Bottom Left", false, true);
  corner("Corner Bottom Right", true, true);
  const Color ink(0.16f, 0.13f, 0.1f, 1), soft(0.38f, 0.32f, 0.26f, 1);
  out.PTMWhoAndWhere =
      b.Label(root, "PTMWhoAndWhere", Hang::BottomLeft, 48, 62, 820, 40, 30, ink, TextAnchor::MiddleLeft);
  // Shares the row 20 above the edge with the date and time, which are hung from the other side.
  out.PTMRidesAndDuration =
      b.Label(root, "PTMRidesAndDuration", Hang::BottomLeft, 48, 20, 820, 36, 22, soft, TextAnchor::MiddleLeft);
  out.PTMDateTime = b.Label(root, "PTMDateTime", Hang::BottomRight, 48, 20, 380, 36, 20, soft, TextAnchor::MiddleRight);
}

void BuildResults(Builder& b, LevelScreens& out) {
  out.GameOverMenu = b.MakeCanvas("GameOverMenu", 10);
  Transform* root = out.GameOverMenu->transform();
  auto* dim = b.Node(root, "Results Shade", Hang::Fill, 0, 0, 0, 0)->AddComponent<Image>();
  dim->color = Color(0, 0, 0, 0.45f);
  const float w = 560;
  Transform* box = b.Panel(root, "Results Panel", Hang::Centre, 0, 0, w, 500, Color(0.08f, 0.1f, 0.16f, 0.94f))->transform();
  b.Caption(box, "RESULTS_TITLE", "Your trip", Hang::Top, 0, 18, w - 40, 48, 34, kInk, TextAnchor::MiddleCenter);
  const int size = 22;
  float y = 84;
  // Captures by reference, and both variables matter: `box` is pointed at the rows node before the
  // first call, and `y` moves down 40 per call. Six rows run from 84 to 284, and the last ends at
  // 316, above the button at 338.
  auto row = [&](const char* key, const char* english, const char* name) {
    Text* t = Row(b, box, key, english, name, y, w - 40, size, 170);
    y += 40;
    return t;
  };
  // Inset by 20 on both sides, to the w - 40 the rows are measured with. Its top is the panel's
  // top, so `y` in the rows is still a height within the panel.
  Transform* rows = b.Node(box, "Results Rows", Hang::TopLeft, 20, 0, w - 40, 500)->transform();
  // Must stay ahead of the calls to `row`, as a row made before it would hang on the panel itself,
  // 20 further left.
  box = rows;
  out.GOMIdlingDuration = row("RESULTS_IDLING", "Time idling (s)", "GOMIdlingDuration");
  out.GOMWaitingDuration = row("RESULTS_WAITING", "Time waiting (s)", "GOMWaitingDuration");
  out.GOMRidingDuration = row("RESULTS_RIDING", "Time riding (s)", "GOMRidingDuration");
  out.GOMCarsRidden = row("RESULTS_CARS_RIDDEN", "Rides taken", "GOMCarsRidden");
  out.GOMCarsOnRoad = row("RESULTS_CARS_ON_ROAD", "Taxis on the road", "GOMCarsOnRoad");
  out.GOMCarsUsed = row("RESULTS_CARS_USED", "Taxis in all", "GOMCarsUsed");
  // `box` now names the rows node, so the panel for the buttons is fetched back as its parent.
  Transform* panel = rows->parent();
  out.GOMWalkAround =
      b.MakeButton(panel, "GOMWalkAround", "RESULTS_WALK_AROUND", "Walk around", Hang::Top, 0, 338, 340, 60, 24);
  // Uses the pause menu's text keys, so one translation serves both screens. The pair's top edge
  // is 82 above the panel's bottom, or 418 from its top, 20 below the Walk around button.
  out.GOMRestart = b.MakeButton(panel, "GOMRestart", "PAUSE_RESTART", "Restart", Hang::BottomLeft, 40, 26, 220, 56, 22,
                                kButtonQuiet);
  out.GOMQuit = b.MakeButton(panel, "GOMQuit", "PAUSE_QUIT", "Quit", Hang::BottomRight, 40, 26, 220, 56, 22, kButtonQuiet);
}

void BuildWalkAround(Builder& b, LevelScreens& out) {
  out.WalkAroundMenu = b.MakeCanvas("WalkAroundMenu", 0);
  Transform* root = out.WalkAroundMenu->transform();
  // The three text rows end at 44, 74 and 106, which fills the height of 112; a taller font needs
  // a taller panel.
  Transform* top = b.Panel(root, "Walk Around Panel", Hang::Top, 0, 16, 640, 112)->transform();
  out.WAMWhoAndWhere = b.Label(top, "WAMWhoAndWhere", Hang::Top, 0, 6, 610, 38, 27, kInk, TextAnchor::MiddleCenter);
  out.WAMDateTime = b.Label(top, "WAMDateTime", Hang::TopLeft, 18, 46, 300, 28, 18, kCaption, TextAnchor::MiddleLeft);
  out.WAMGameDateTime =
      b.Label(top, "WAMGameDateTime", Hang::TopRight, 18, 46, 260, 28, 18, kCaption, TextAnchor::MiddleRight);
  out.WAMTimeLeft = b.Label(top, "WAMTimeLeft", Hang::Top, 0, 76, 600, 30, 21, kValue, TextAnchor::MiddleCenter);
  // The shot button in the bottom right, clear of the middle where the player swipes.
  out.WAMShot = b.MakeButton(root, "WAMShot", "WALKAROUND_SHOT", "Take a photo", Hang::BottomRight, 16, 16, 230, 72, 23);
  // Finds the caption by the button's name followed by "Label". If the child is called something
  // else, this block is skipped and the caption stays where the button put it, under the icon's
  // side.
  Transform* label = out.WAMShot->transform()->Find("WAMShot Label");
  if (label)
    if (auto* rt = label->gameObject()->GetComponent<RectTransform>()) {
      // Stretches the caption over the button, then makes room for the icon: 230 - 70 leaves 160,
      // and the shift of 30 puts it at 65 to 225 with a centred pivot. The icon ends at 60.
      rt->anchorMin = {0, 0};
      rt->anchorMax = {1, 1};
      rt->sizeDelta = {-70, 0};
      rt->anchoredPosition = {30, 0};
    }
  // With 48 in a button 72 high, the offset of 12 leaves equal space above and below.
  Image* icon = b.Panel(out.WAMShot->transform(), "WAMShot Icon", Hang::TopLeft, 12, 12, 48, 48, Color(1, 1, 1, 1));
  icon->sprite = CameraIcon();
  icon->preserveAspect = true;
}

}  // namespace

LevelScreens BuildLevelScreens(Scene& s) {
  LevelScreens out;
  Builder b{s};
  BuildGameMenu(b, out);
  BuildPauseMenu(b, out);
  BuildPhotoFrame(b, out);
  BuildResults(b, out);
  BuildWalkAround(b, out);
  // A new screen that should start hidden has to be added to this list. Captions on a hidden
  // screen are filled when it is first shown.
  for (Canvas* c : {out.PauseMenu, out.PhotoTakingMenu, out.GameOverMenu, out.WalkAroundMenu})
    c->gameObject()->SetActive(false);
  return out;
}

}  // namespace fw::content
