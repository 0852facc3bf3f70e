// The welcome scene's screens: asks a new player for a screen name and a language, waits for the
// language file, greets with the version line, shows the instructions and the privacy policy, and
// loads the level when the player agrees. It owns the stored-settings keys of the whole game.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace fw {
class Button;
class Canvas;
class Dropdown;
class InputField;
class Text;
}  // namespace fw

namespace fw::game {

class ScreenWelcome : public Component {
  FW_COMPONENT(ScreenWelcome)
 public:
  enum class State {
    Null = 0,
    InitialUserSetup = 1,
    Welcome = 2,
    Instructions = 3,
    UpdateUserSetup = 4,
    ShowPrivacyPolicy = 5,
    StartLevel = 6,
    WaitToWelcome = 7,
    WaitToInstructions = 8,
  };
  static const char* StateName(State s);

  static constexpr const char* SCREENNAME = "Screen Name";
  static constexpr const char* SCREENLANG = "Screen Language";
  static constexpr const char* SCENE_TO_LOAD = "Vevudodu Rure";

  // --- Set by the scene ---
  Ref<Canvas> welcomeScreen, instructionsScreen, userSetupMenu, privacyPolicyMenu, waitingScreen;
  float screenMinDuration = 0.5f;  // seconds the welcome screen stays before a key moves on
  Ref<Text> WMVersion;
  Ref<Text> INActionMessage;
  Ref<InputField> USMScreenName;
  Ref<Dropdown> USMLanguage;
  Ref<Button> USMOK;
  Ref<GameObject> PPMPrivacyPolicyView;
  Ref<Button> PPMOK;
  Ref<Text> WTMessage;
  float waitUpdatePeriod = 0.02f;  // seconds per waiting text
  std::vector<std::string> langJSONFiles{"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"};

  // --- Button handlers ---
  void UserSetupOK();
  void UserSetupChange();
  void ShowPrivacyPolicy();
  void PrivacyPolicyOK();
  void AgreeAndContinue();

  State GetState() const { return curState; }
  const std::string& GetScreenName() const { return retrievedScreenName; }
  int GetScreenLanguage() const { return retrievedScreenLang; }

  void Start() override;
  void Update() override;
  void WriteState(StateWriter& state) const override;

 private:
  void HideAll();
  void LoadLanguage();
  void AdvanceWaitingText();
  void ShowUserSetupMenu();
  void ShowWaitingScreen();
  void ShowWelcomeScreen();
  void ShowInstructionsScreen();
  void ShowPrivacyPolicyMenu();
  void StartTheLevel();
  void FillUserSetup();
  bool LanguageIndexUsable(int index) const;

  std::string retrievedScreenName;
  int retrievedScreenLang = -1;
  bool userSetupInputNotEmpty = false;
  State curState = State::Null;
  float timeSinceLastTouch = 0;
  float waitTimer = 0;
  int waitIndex = 0;
  bool levelRequested = false;
  static constexpr const char* waitEmoji[4] = {"A moment please. Loading", "A moment please. Loading .",
                                               "A moment please. Loading ..", "A moment please. Loading ..."};
};

}  // namespace fw::game
