// The welcome scene "Root", where the program starts: the localisation manager (and, beside it,
// the ad facade), which both stay for the rest of the run, and the welcome screens with the
// component that runs them.
#include "content/Scenes.h"
#include "content/ads/HouseAds.h"
#include "content/screens/WelcomeScreens.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/ScreenWelcome.h"

namespace fw::content {

using namespace fw::game;

void BuildRoot(Scene& s) {
  // Made with the scene, so it is there at the first frame; it keeps itself across loads, and a
  // copy in a later scene (the level has its own, for runs that start there) gives way to it.
  s.CreateObject("Localization")->AddComponent<LocalizationManager>();
  // The house ads' facade, on an object of its own: it keeps itself across loads the same way,
  // so the level's ad triggers find it.
  AddHouseAds(s);

  WelcomeScreens ui = BuildWelcomeScreens(s);
  auto* welcome = s.CreateObject("Welcome")->AddComponent<ScreenWelcome>();
  welcome->welcomeScreen = ui.welcomeScreen;
  welcome->instructionsScreen = ui.instructionsScreen;
  welcome->userSetupMenu = ui.userSetupMenu;
  welcome->privacyPolicyMenu = ui.privacyPolicyMenu;
  welcome->waitingScreen = ui.waitingScreen;
  welcome->WMVersion = ui.WMVersion;
  welcome->INActionMessage = ui.INActionMessage;
  welcome->USMScreenName = ui.USMScreenName;
  welcome->USMLanguage = ui.USMLanguage;
  welcome->USMOK = ui.USMOK;
  welcome->PPMPrivacyPolicyView = ui.PPMPrivacyPolicyView;
  welcome->PPMOK = ui.PPMOK;
  welcome->WTMessage = ui.WTMessage;
  ui.USMOK->onClick.AddSceneListener(welcome, &ScreenWelcome::UserSetupOK);
  ui.INChangeSetup->onClick.AddSceneListener(welcome, &ScreenWelcome::UserSetupChange);
  ui.INPrivacyPolicy->onClick.AddSceneListener(welcome, &ScreenWelcome::ShowPrivacyPolicy);
  ui.INAgree->onClick.AddSceneListener(welcome, &ScreenWelcome::AgreeAndContinue);
  ui.PPMOK->onClick.AddSceneListener(welcome, &ScreenWelcome::PrivacyPolicyOK);
  ui.INOptions->onClick.AddSceneListener(ui.Options, &OptionsMenu::Open);
}

}  // namespace fw::content
