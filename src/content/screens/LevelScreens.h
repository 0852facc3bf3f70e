// The city level's five screens as scene content: the HUD (game menu), the pause menu, the
// photo-taking frame, the results and the walk-around screen (and the graphics options over the
// pause menu), each a canvas named after its
// field, with every widget named after the field that holds it (scripts click them by name).
// Static captions come from the localisation files. The lower middle of the screen stays free:
// it is where the player taps the city.
#pragma once

namespace fw {
class Button;
class Canvas;
class GameObject;
class Scene;
class Text;
}  // namespace fw

namespace fw::game {
class OptionsMenu;
class ToggleImage;
}

namespace fw::content {

struct LevelScreens {
  Canvas *GameMenu = nullptr, *PauseMenu = nullptr, *PhotoTakingMenu = nullptr, *GameOverMenu = nullptr,
         *WalkAroundMenu = nullptr;
  // HUD
  Text *GMPassengerDirection = nullptr, *GMCarsOnRoad = nullptr, *GMCarsUsed = nullptr,
       *GMPassengersOnRoad = nullptr, *GMPassengersUsed = nullptr, *GMCarsRidden = nullptr,
       *GMScreenName = nullptr, *GMPassengerStatus = nullptr, *GMTicketStatus = nullptr;
  Button* GMShuffleCameraView = nullptr;
  game::ToggleImage *GMToggleSound = nullptr, *GMToggleRadarCamera = nullptr;
  Text *GMDate = nullptr, *GMTime = nullptr, *GMGameDateTime = nullptr, *GMIdlingTime = nullptr,
       *GMWaitingTime = nullptr, *GMRidingTime = nullptr, *GMSceneMessage = nullptr;
  // Pause
  Button *PauseContinue = nullptr, *PauseOptions = nullptr, *PauseRestart = nullptr, *PauseQuit = nullptr;
  // The graphics options, over the pause menu.
  game::OptionsMenu* Options = nullptr;
  // Photo-taking frame
  Text *PTMWhoAndWhere = nullptr, *PTMRidesAndDuration = nullptr, *PTMDateTime = nullptr;
  // Results
  Text *GOMIdlingDuration = nullptr, *GOMWaitingDuration = nullptr, *GOMRidingDuration = nullptr,
       *GOMCarsRidden = nullptr, *GOMCarsOnRoad = nullptr, *GOMCarsUsed = nullptr;
  Button *GOMWalkAround = nullptr, *GOMRestart = nullptr, *GOMQuit = nullptr;
  // Walk-around
  Text *WAMDateTime = nullptr, *WAMGameDateTime = nullptr, *WAMTimeLeft = nullptr, *WAMWhoAndWhere = nullptr;
  Button* WAMShot = nullptr;
};

// Builds the five canvases; all but the game menu start hidden.
LevelScreens BuildLevelScreens(Scene& s);

}  // namespace fw::content
