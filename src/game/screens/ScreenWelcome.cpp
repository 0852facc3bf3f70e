/*
 * Runs the screens before the level as a state machine advanced by Update. Stored settings decide
 * the start: with a name and a usable language it loads the texts and goes on to the welcome
 * screen, otherwise the player fills in the setup menu first. A load passes through a waiting
 * state, which polls the localisation manager until it is ready. Button handlers do not load
 * anything themselves; they store input, set a flag or change curState, and the next Update acts
 * on it. Whoever sets curState also shows the matching screen, as the two are not tied together
 * elsewhere.
 */
#include "game/screens/ScreenWelcome.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"

namespace fw::game {

namespace {

template <class T>
void SetShown(const Ref<T>& w, bool on) {
  if (T* widget = w.get()) widget->gameObject()->SetActive(on);
}
// Overload for a plain scene object, which is switched directly instead of through the object that
// owns a widget.
void SetShown(const Ref<GameObject>& g, bool on) {
  if (GameObject* obj = g.get()) obj->SetActive(on);
}
void ToFront(const Ref<Canvas>& c) {
  if (Canvas* canvas = c.get()) canvas->sortingOrder = 0;
}
// On a phone the screen stays lit while the player reads or types.
void KeepLitOnTouchDevices() {
  if (Application::platform() == PlatformKind::TouchDevice) Screen::SetDisplaySleep(DisplaySleep::Never);
}
// The labels of a screen in the language loaded last (a screen shown again after a change of
// language would otherwise keep the texts it had the first time).
void RefreshTexts(const Ref<Canvas>& c) {
  if (Canvas* canvas = c.get())
    for (LocalizedText* t : canvas->gameObject()->GetComponentsInChildren<LocalizedText>()) t->UpdateContent();
}

}  // namespace

const char* ScreenWelcome::StateName(State s) {
  // There is no default case, so a compiler can warn when a new state lacks a name; the "?" below
  // covers values outside the enum.
  switch (s) {
    case State::Null:
      return "Null";
    case State::InitialUserSetup:
      return "InitialUserSetup";
    case State::Welcome:
      return "Welcome";
    case State::Instructions:
      return "Instructions";
    case State::UpdateUserSetup:
      return "UpdateUserSetup";
    case State::ShowPrivacyPolicy:
      return "ShowPrivacyPolicy";
    case State::StartLevel:
      return "StartLevel";
    case State::WaitToWelcome:
      return "WaitToWelcome";
    case State::WaitToInstructions:
      return "WaitToInstructions";
  }
  return "?";
}

// Starts with nothing shown; the first Update picks the screen.
void ScreenWelcome::Start() { HideAll(); }

void ScreenWelcome::HideAll() {
  for (const Ref<Canvas>* c : {&welcomeScreen, &instructionsScreen, &userSetupMenu, &privacyPolicyMenu, &waitingScreen})
    SetShown(*c, false);
}

// With three language files 0 to 2 are usable; -1, the mark for no choice, and 3 are not. An empty
// table makes every index unusable, which leads to the setup menu.
bool ScreenWelcome::LanguageIndexUsable(int index) const {
  return index >= 0 && index < static_cast<int>(langJSONFiles.size());
}

void ScreenWelcome::Update() {
  // Counts just until it passes the minimum, which is all the Welcome state asks; showing the
  // welcome or instructions screen sets it back to 0.
  if (timeSinceLastTouch <= screenMinDuration) timeSinceLastTouch += Time::deltaTime();

  switch (curState) {
    // Passed through once: both branches leave this state and no step here returns to it.
    case State::Null:
      retrievedScreenName = Settings::GetString(SCREENNAME, "");
      retrievedScreenLang = Settings::GetInt(SCREENLANG, -1);
      // The drop-down cannot store an index outside the language table, but a settings file
      // edited by hand can: such a language counts as not chosen, and the player picks one.
      // (A value that is not a whole number never reaches here: the settings file keeps the
      // language as a string, which reads as -1, or is set aside as broken.)
      if (retrievedScreenLang == -1 || retrievedScreenName.empty() || !LanguageIndexUsable(retrievedScreenLang)) {
        FillUserSetup();
        curState = State::InitialUserSetup;
        ShowUserSetupMenu();
      } else {
        // Loading comes before the wait because it clears isReady; the waiting state then judges
        // this load and not an earlier one.
        LoadLanguage();
        curState = State::WaitToWelcome;
        ShowWaitingScreen();
      }
      break;
    case State::InitialUserSetup:
    case State::UpdateUserSetup:
      // Raised by UserSetupOK once the name and language are stored, so the load below already
      // uses the new choice.
      if (userSetupInputNotEmpty) {
        LoadLanguage();
        // Read before curState is overwritten: a first setup goes on to the welcome screen, a
        // later change returns to the instructions.
        const bool initial = curState == State::InitialUserSetup;
        curState = initial ? State::WaitToWelcome : State::WaitToInstructions;
        ShowWaitingScreen();
      }
      break;
    case State::Welcome:
      // The minimum time keeps a key or touch still held from the previous screen from dismissing
      // this one at once.
      if (timeSinceLastTouch > screenMinDuration && (Input::anyKey() || Input::touchCount() > 0)) {
        SetShown(welcomeScreen, false);
        curState = State::Instructions;
        ShowInstructionsScreen();
      }
      break;
    case State::StartLevel:
      // Called at each update while the state lasts; StartTheLevel itself lets only the first call
      // through.
      StartTheLevel();
      break;
    case State::WaitToWelcome:
    case State::WaitToInstructions: {
      // Without a manager there is nothing to wait for: the labels keep their scene texts.
      const LocalizationManager* m = LocalizationManager::instance.get();
      if (m && !m->isReady) {
        AdvanceWaitingText();
      } else if (curState == State::WaitToWelcome) {
        curState = State::Welcome;
        ShowWelcomeScreen();
      } else {
        curState = State::Instructions;
        ShowInstructionsScreen();
      }
      break;
    }
    // Nothing to poll here: these two screens are left through their button handlers.
    case State::Instructions:
    case State::ShowPrivacyPolicy:
      break;
  }
}

void ScreenWelcome::LoadLanguage() {
  LocalizationManager* m = LocalizationManager::instance.get();
  if (!m || !LanguageIndexUsable(retrievedScreenLang)) return;
  m->languageIndex = retrievedScreenLang;
  m->LoadLocalizedText(langJSONFiles[retrievedScreenLang]);
}

// Shows the next of four texts whenever the timer has run out, then starts a new period. The index
// is wrapped before use: after text 3 it stands at 4, and the next turn brings it back to 0.
void ScreenWelcome::AdvanceWaitingText() {
  if (waitTimer <= 0) {
    waitIndex %= 4;
    if (Text* t = WTMessage.get()) t->text = waitEmoji[waitIndex];
    ++waitIndex;
    waitTimer = waitUpdatePeriod;
  } else {
    waitTimer -= Time::deltaTime();
  }
}

void ScreenWelcome::FillUserSetup() {
  if (InputField* f = USMScreenName.get()) f->SetText(retrievedScreenName);
  // With no language chosen yet (-1), or one outside the table, the list starts at its first
  // entry.
  if (Dropdown* d = USMLanguage.get()) d->SetValue(LanguageIndexUsable(retrievedScreenLang) ? retrievedScreenLang : 0);
}

// ------------------------------------------------------------------ handlers

void ScreenWelcome::UserSetupOK() {
  const InputField* field = USMScreenName.get();
  // Blanks are a name too: only an empty entry is refused.
  if (field && !field->text().empty()) userSetupInputNotEmpty = true;
  // A refused entry ends here with the menu still open and nothing stored.
  if (!userSetupInputNotEmpty) return;
  const Dropdown* d = USMLanguage.get();
  retrievedScreenName = field ? field->text() : std::string();
  retrievedScreenLang = d ? d->value() : 0;
  // Stored right away, so the next start finds both values and goes past the setup menu.
  Settings::SetString(SCREENNAME, retrievedScreenName);
  Settings::SetInt(SCREENLANG, retrievedScreenLang);
  if (LocalizationManager* m = LocalizationManager::instance.get()) m->languageIndex = retrievedScreenLang;
  SetShown(USMScreenName, false);
  SetShown(USMLanguage, false);
  SetShown(USMOK, false);
  SetShown(userSetupMenu, false);
  // Undoes the time scale of 0 that ShowUserSetupMenu had set.
  Time::SetTimeScale(1);
}

void ScreenWelcome::UserSetupChange() {
  FillUserSetup();
  SetShown(instructionsScreen, false);
  curState = State::UpdateUserSetup;
  ShowUserSetupMenu();
}

void ScreenWelcome::ShowPrivacyPolicy() {
  SetShown(instructionsScreen, false);
  curState = State::ShowPrivacyPolicy;
  ShowPrivacyPolicyMenu();
}

void ScreenWelcome::PrivacyPolicyOK() {
  SetShown(privacyPolicyMenu, false);
  curState = State::Instructions;
  ShowInstructionsScreen();
}

// Only requests the level: the message is set first, and the next Update does the loading.
void ScreenWelcome::AgreeAndContinue() {
  // Without a translation this blanks the message, unlike the labels that keep their scene texts.
  if (Text* t = INActionMessage.get()) t->text = LocalizationManager::LocalizedOrEmpty("INSTRUCTIONS_A_MOMENT_LOADING");
  curState = State::StartLevel;
}

// ------------------------------------------------------------------ screens

void ScreenWelcome::ShowUserSetupMenu() {
  Time::SetTimeScale(0);
  HideAll();
  KeepLitOnTouchDevices();
  // Cleared at each showing: after an earlier setup the flag is still true, and Update would
  // otherwise leave the menu before the player could change anything.
  userSetupInputNotEmpty = false;
  SetShown(userSetupMenu, true);
  SetShown(USMScreenName, true);
  SetShown(USMLanguage, true);
  SetShown(USMOK, true);
  RefreshTexts(userSetupMenu);
}

void ScreenWelcome::ShowWaitingScreen() {
  Time::SetTimeScale(1);
  HideAll();
  SetShown(waitingScreen, true);
  ToFront(waitingScreen);
}

void ScreenWelcome::ShowWelcomeScreen() {
  Time::SetTimeScale(1);
  HideAll();
  // Restarts the minimum display time, so that a dismissal counts from this showing.
  timeSinceLastTouch = 0;
  if (Text* t = WMVersion.get())
    t->text = LocalizationManager::LocalizedOrEmpty("GREETING_VERSION_PREFIX") + " " + Application::version();
  SetShown(welcomeScreen, true);
  RefreshTexts(welcomeScreen);
  Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  ToFront(welcomeScreen);
}

void ScreenWelcome::ShowInstructionsScreen() {
  Time::SetTimeScale(1);
  HideAll();
  timeSinceLastTouch = 0;
  SetShown(instructionsScreen, true);
  RefreshTexts(instructionsScreen);
  ToFront(instructionsScreen);
}

void ScreenWelcome::ShowPrivacyPolicyMenu() {
  HideAll();
  KeepLitOnTouchDevices();
  SetShown(privacyPolicyMenu, true);
  SetShown(PPMPrivacyPolicyView, true);
  SetShown(PPMOK, true);
  RefreshTexts(privacyPolicyMenu);
}

void ScreenWelcome::StartTheLevel() {
  // Set before the load is tried, so an unknown scene is reported once and not again at each
  // update; the state stays at StartLevel.
  if (levelRequested) return;
  levelRequested = true;
  KeepLitOnTouchDevices();
  if (!World::Get().LoadScene(SCENE_TO_LOAD))
    std::fprintf(stderr, "fareway: there is no scene \"%s\" to start\n", SCENE_TO_LOAD);
}

void ScreenWelcome::WriteState(StateWriter& state) const {
  StateScope scope(state, "welcome");
  state.Set("state", StateName(curState));
  state.Set("stateValue", static_cast<int>(curState));
  state.Set("screenName", retrievedScreenName);
  state.Set("screenLanguage", retrievedScreenLang);
}

}  // namespace fw::game
