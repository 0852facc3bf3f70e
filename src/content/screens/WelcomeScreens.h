// The welcome scene's five screens as scene content: the user-setup menu, the waiting screen,
// the title screen, the instructions and the privacy policy, each a canvas named after its field
// of the welcome component, with every widget named after the field or button that holds it.
#pragma once

namespace fw {
class Button;
class Canvas;
class Dropdown;
class GameObject;
class InputField;
class Scene;
class Text;
}  // namespace fw

namespace fw::game {
class OptionsMenu;
}

namespace fw::content {

struct WelcomeScreens {
  Canvas *userSetupMenu = nullptr, *waitingScreen = nullptr, *welcomeScreen = nullptr,
         *instructionsScreen = nullptr, *privacyPolicyMenu = nullptr;
  InputField* USMScreenName = nullptr;
  Dropdown* USMLanguage = nullptr;
  Button* USMOK = nullptr;
  Text* WTMessage = nullptr;
  Text* WMVersion = nullptr;
  Text* INActionMessage = nullptr;
  Button *INChangeSetup = nullptr, *INPrivacyPolicy = nullptr, *INAgree = nullptr, *INOptions = nullptr;
  // The graphics options, over the instructions.
  game::OptionsMenu* Options = nullptr;
  GameObject* PPMPrivacyPolicyView = nullptr;
  Button* PPMOK = nullptr;
};

// Builds the five canvases (the welcome component hides them when it starts). The language
// drop-down lists the languages in the order of the language file table, each in its own script.
WelcomeScreens BuildWelcomeScreens(Scene& s);

}  // namespace fw::content
