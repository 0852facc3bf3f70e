/*
 * Runs a whole city level through a shared fixture and checks what its manager does over time:
 * spawning, stored settings, time counters, the HUD, the banner timer, photo sharing and the state
 * trace. A typical test adds the manager, fills in its fields and only then steps, because the
 * first frame spawns the actors and loads the settings from them. After that it raises actor
 * events, flips toggles or changes the time scale by hand, and steps until the effect is due.
 * Settings, time scale and audio pause are reached through static calls, so they are shared by all
 * levels in a test.
 */
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "engine/core/JsonStateWriter.h"
#include "engine/ui/Widgets.h"
#include "game/ads/AdSystem.h"
#include "game/ads/SelfAdBanner.h"
#include "game/core/Spawning.h"
#include "game_core/CityLevelFixture.h"

using namespace citylevel;
using fw::game::Destination;
using fw::game::Passenger;

namespace {

// Notes when the house banner of a real facade goes up ('S') and down ('D'), at game time.
class BannerWatch : public fw::Component {
  FW_COMPONENT(BannerWatch)
 public:
  // An empty reference counts as a banner that is not showing.
  fw::Ref<fw::game::SelfAdBanner> banner;
  // What the last frame saw. Starting at false means a banner that is already up in the first
  // watched frame is logged as going up.
  bool was = false;
  std::vector<std::pair<char, double>> calls;
  // Looks once per frame and logs only changes: up, up, down gives one 'S' and one 'D'. A banner
  // that goes up and down between two looks leaves no entry.
  void LateUpdate() override {
    const bool now = banner && banner->IsShowing();
    if (now != was) calls.emplace_back(now ? 'S' : 'D', fw::Time::time());
    was = now;
  }
};

// A facade in house-ad mode with its banner (a holder and a button), watched.
BannerWatch* AddHouseBanner(fw::Scene& s, fw::game::ManagerVevudoduRure* mgr) {
  fw::GameObject* g = s.CreateObject("Ads");
  fw::GameObject* holder = s.CreateObject("AdBanner", g->transform());
  holder->AddComponent<fw::RectTransform>()->sizeDelta = {320, 50};
  auto* banner = g->AddComponent<fw::game::SelfAdBanner>();
  banner->imageHolder = holder->AddComponent<fw::Image>();
  banner->btnBanner = holder->AddComponent<fw::Button>();
  // This assignment is what connects the banner to the manager; with adsys left unset its timer
  // just counts.
  mgr->adsys = g->AddComponent<fw::game::AdSystem>();
  auto* watch = s.CreateObject("Watch")->AddComponent<BannerWatch>();
  watch->banner = banner;
  return watch;
}

// Records every status it is handed by the manager.
class Follower : public fw::game::ManagedActor {
  FW_COMPONENT(Follower)
 public:
  std::vector<bool> sounds;
  void SwitchSound(bool t) override {
    sounds.push_back(t);
    ManagedActor::SwitchSound(t);
  }
};

// Finds objects by their car component, so a spawned copy without car logic is missing here
// although GetCarsUsed counts it.
std::vector<std::string> CarNames(const fw::Scene& s) {
  std::vector<std::string> out;
  for (auto* c : s.FindComponents<fw::game::Car>()) out.push_back(c->gameObject()->name());
  return out;
}

}  // namespace

// --- Start and car spawning ---

TEST_F(CityLevel, FirstCarAtStartSecondAfterThePeriodAndTheThirtiethIsTheLast) {
  AddManager();
  Step();
  EXPECT_EQ(mgr->GetCarsOnRoad(), 1) << "the first car comes with the level";
  // Together with the first frame this stays just under the 5 s period; the further 0.2 s crosses
  // it.
  StepSeconds(4.9);
  EXPECT_EQ(mgr->GetCarsUsed(), 1);
  StepSeconds(0.2);
  EXPECT_EQ(mgr->GetCarsUsed(), 2);
  // 640 frames of 0.25 s make 160 s. The 29 cars after the first need 29 * 5 = 145 s from the
  // start, so the limit is also held for about 20 s after the thirtieth car.
  for (int i = 0; i < 160 * 4; ++i) w.Step(0.25f);
  EXPECT_EQ(mgr->GetCarsUsed(), 30);
  EXPECT_EQ(mgr->GetCarsOnRoad(), 30);
  EXPECT_EQ(CarNames(s).size(), 30u);
  const auto names = CarNames(s);
  EXPECT_NE(std::find(names.begin(), names.end(), "C0002[Taxi A]"), names.end()) << "third car of Taxi A";
  // Numbers start at 0, so the thirtieth car carries 29.
  EXPECT_NE(std::find(names.begin(), names.end(), "C0029[Taxi A]"), names.end());
}

TEST_F(CityLevel, RemovedCarsAreNotReplaced) {
  AddManager();
  // Set before the first step, which already spawns a car. The 6 s below leave room for the second
  // one at 5 s.
  mgr->maxCarsOnRoad = 2;
  StepSeconds(6);
  ASSERT_EQ(mgr->GetCarsOnRoad(), 2);
  for (auto* c : s.FindComponents<fw::game::Car>()) fw::World::Get().Destroy(c->gameObject());
  // Four spawn periods pass with no car left. The count of used cars stays at 2, so removing a car
  // does not free a place under the limit.
  StepSeconds(20);
  EXPECT_EQ(mgr->GetCarsUsed(), 2);
  EXPECT_TRUE(CarNames(s).empty());
}

TEST_F(CityLevel, CheckModeSpawnsNoCarAndStagesThePhotoInTheFirstFrame) {
  AddManager(true);
  // Has to be set before the first frame, in which the photo is staged without any ride.
  mgr->checkPhoto = true;
  int taking = 0;
  mgr->PassengerTakingPhoto.AddListener(nullptr, [&] { ++taking; });
  Step();
  EXPECT_EQ(taking, 1);
  EXPECT_FALSE(radar->gameObject()->activeSelf());
  EXPECT_EQ(fw::Time::timeScale(), 0) << "the share screen freezes the game";
  Passenger* p = mgr->GetCurrentPassenger();
  ASSERT_TRUE(p);
  Destination* d = mgr->GetCurrentDestinations().at(0).get();
  // The passenger has been put on the destination's arrival point, as if the trip had ended there.
  EXPECT_LT(fw::math::Distance(p->GetArrivalPosition(), d->GetArrivalPosition()), 1e-3f);
  StepSeconds(30);
  EXPECT_EQ(taking, 1) << "staged once";
  EXPECT_EQ(mgr->GetCarsUsed(), 0);
  EXPECT_TRUE(CarNames(s).empty());
}

TEST_F(CityLevel, SpawnedActorsAreNamedAndCountedAndOnFreeSpots) {
  // Stored before the first step because the passenger gets its name when it is spawned in that
  // frame.
  fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
  AddManager();
  // The null entry uses up no number: Bench becomes I0001, not I0002.
  mgr->roadSideItems = {RoadSideTemplate("Hydrant"), nullptr, RoadSideTemplate("Bench")};
  Step();
  ASSERT_EQ(mgr->GetCurrentDestinations().size(), 1u);
  EXPECT_EQ(mgr->GetCurrentDestinations()[0]->gameObject()->name(), "D0000[Lit Site]");
  ASSERT_TRUE(mgr->GetCurrentPassenger());
  EXPECT_EQ(mgr->GetCurrentPassenger()->gameObject()->name(), "P0000[Mia]");
  ASSERT_TRUE(mgr->GetCurrentTicket());
  EXPECT_EQ(mgr->GetCurrentTicket()->gameObject()->name(), "T0000[Ticket]");
  // Ticket and passenger are linked both ways: the ticket is a child of the passenger's transform,
  // and the passenger holds a reference to it.
  EXPECT_EQ(mgr->GetCurrentTicket()->transform()->parent(), mgr->GetCurrentPassenger()->transform());
  EXPECT_EQ(mgr->GetCurrentPassenger()->GetTicket(), mgr->GetCurrentTicket());
  const auto& items = mgr->GetRoadSideItemsSpawned();
  ASSERT_EQ(items.size(), 2u) << "the empty template entry is skipped";
  EXPECT_EQ(items[0]->name(), "I0000[Hydrant]");
  EXPECT_EQ(items[1]->name(), "I0001[Bench]");
  EXPECT_EQ(mgr->GetRoadSideItemsUsed(), 2);
  EXPECT_EQ(mgr->GetDestinationsUsed(), 1);
  EXPECT_EQ(mgr->GetPassengersUsed(), 1);
  EXPECT_EQ(mgr->GetTicketsUsed(), 1);
  // Each item and the destination was placed with 50 free units round it.
  std::vector<Vec3> spots = {mgr->GetCurrentDestinations()[0]->transform()->position(),
                             items[0]->transform()->position(), items[1]->transform()->position()};
  for (size_t i = 0; i < spots.size(); ++i) {
    EXPECT_NEAR(spots[i].y, 0, 1e-4f);
    // Starting j after i compares each pair once and never a spot with itself. The passenger is
    // not part of this list.
    for (size_t j = i + 1; j < spots.size(); ++j) EXPECT_GT(fw::math::Distance(spots[i], spots[j]), 50.0f);
  }
}

TEST_F(CityLevel, PassengerWithoutScreenNameCarriesItsTemplateName) {
  // Depends on no screen name being stored, so the name in brackets falls back to the template's.
  AddManager();
  Step();
  ASSERT_TRUE(mgr->GetCurrentPassenger());
  EXPECT_EQ(mgr->GetCurrentPassenger()->gameObject()->name(), "P0000[Tamsel]");
}

TEST_F(CityLevel, TemplatesMissingOptionalPartsAreSkipped) {
  AddManager();
  // The false argument gives a template without its logic component. The copy is still placed and
  // numbered, but does not enter the list of actors the level works with.
  mgr->cars = {CarTemplate("Bare Car", false)};
  mgr->destinations = {DestinationTemplate("Scenery", false)};
  // A list with nothing but an empty entry: no ticket is spawned, and the passenger has to cope
  // without one.
  mgr->tickets = {nullptr};
  Step();
  EXPECT_EQ(mgr->GetCarsUsed(), 1) << "a copy without car logic is still placed";
  EXPECT_TRUE(s.Find("C0000[Bare Car]"));
  EXPECT_TRUE(s.Find("D0000[Scenery]"));
  EXPECT_TRUE(mgr->GetCurrentDestinations().empty()) << "nobody can be taken to plain scenery";
  EXPECT_FALSE(mgr->GetCurrentTicket());
  ASSERT_TRUE(mgr->GetCurrentPassenger());
  EXPECT_FALSE(mgr->GetCurrentPassenger()->GetTicket());
  StepSeconds(2);  // the level runs on
}

TEST_F(CityLevel, NoFreeGroundLeavesActorsOutAndTheLevelStillStarts) {
  // A solid slab over all of the ground: no spot is free of a non-terrain collider.
  auto* slab = s.CreateObject("Slab")->AddComponent<fw::BoxCollider>();
  // Centred on the origin, it spans -200 to 200 in x and z.
  slab->size = {400, 1, 400};
  AddManager();
  testing::internal::CaptureStderr();
  // The search for a spot gives up after 2000 draws, so this frame ends even though no spot can be
  // found. The actor is then dropped with a message, not placed on an occupied spot.
  Step();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("fareway: no free spot of radius 50 for Lit Site after 2000 draws; left out"), std::string::npos)
      << err;
  EXPECT_NE(err.find("for Tamsel"), std::string::npos);
  EXPECT_NE(err.find("for Taxi A"), std::string::npos);
  EXPECT_TRUE(mgr->GetCurrentDestinations().empty());
  EXPECT_FALSE(mgr->GetCurrentPassenger());
  EXPECT_EQ(mgr->GetCarsUsed(), 0);
  StepSeconds(1);
  EXPECT_GT(mgr->GetTimeElapsed(), 0.9f) << "the level runs on";
}

TEST(Spawning, NamesAndLabels) {
  // The number is padded to four digits but never cut: 2 becomes 0002, while 12345 keeps its five.
  EXPECT_EQ(fw::game::SpawnedName('C', 2, "Taxi A"), "C0002[Taxi A]");
  EXPECT_EQ(fw::game::SpawnedName('I', 12345, "X"), "I12345[X]");
  // The label is the text after the first bracket up to the next bracket of either kind, or to the
  // end if none follows. "A[b[c]" therefore gives "b", "open[end" gives "end", and a name without
  // brackets gives an empty label.
  const std::pair<const char*, const char*> labels[] = {
      {"P0000[Mia]", "Mia"}, {"D0001[The Forum]", "The Forum"}, {"A[b]c]", "b"}, {"A[b[c]", "b"}, {"plain", ""},
      {"open[end", "end"}};
  for (auto [name, label] : labels) EXPECT_EQ(fw::game::BracketedLabel(name), label) << name;
}

// --- Settings ---

TEST_F(CityLevel, StoredSoundOffStartsMutedAndRaisesOnce) {
  struct Case {
    int stored;
    bool soundOn, raised;
  };
  // Sound is on by default, so a stored 0 is a change and raises the event once, while a stored 1
  // matches the default and raises nothing.
  for (Case c : {Case{0, false, true}, Case{1, true, false}}) {
    SCOPED_TRACE(c.stored);
    fw::Settings::SetInt("SoundOn", c.stored);
    fw::Settings::SetInt("RadarOn", 0);
    GameObject* g = s.CreateObject("Level " + std::to_string(c.stored));
    auto* m = g->AddComponent<ManagerVevudoduRure>();
    m->radarCamera = radar;
    int raised = 0;
    // Added before the first step, since the stored value is applied in that frame and the event
    // would be missed later.
    m->SoundStatusChanged.AddListener(nullptr, [&] { ++raised; });
    Step();
    EXPECT_EQ(m->IsSoundOn(), c.soundOn);
    EXPECT_EQ(raised, c.raised ? 1 : 0);
    // Differs from a direct SwitchSound(false), which does pause the listener.
    EXPECT_FALSE(fw::AudioListener::pause()) << "loading the setting leaves the global pause alone";
    EXPECT_FALSE(m->IsRadarOn());
    // Keeps this level from running on beside the one that the next case creates.
    g->SetActive(false);
  }
}

TEST_F(CityLevel, SoundToggleStoresAndNotifiesTwice) {
  AddManager();
  auto* sound = AddToggle("GMToggleSound");
  // Assigned before the first step, in which the manager sets the toggle to the current switch and
  // starts to react to it.
  mgr->GMToggleSound = sound;
  auto* follower = s.CreateObject("Follower")->AddComponent<Follower>();
  Step();
  EXPECT_TRUE(sound->isOn()) << "the toggle starts at the sound switch";
  follower->SetGameManager(mgr);
  // Drops what was delivered on subscribing, so the log holds just the effects of the toggle.
  follower->sounds.clear();
  EXPECT_FALSE(fw::Settings::HasKey("SoundOn")) << "setting the toggle at start is not a player's change";
  sound->SetIsOn(false);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(fw::Settings::GetInt("SoundOn", -1), 0);
  EXPECT_TRUE(fw::AudioListener::pause());
  // One flip of the toggle delivers the status twice, and both come before SetIsOn returns.
  EXPECT_EQ(follower->sounds, (std::vector<bool>{false, false}));
  EXPECT_FALSE(sound->GetImageOn()->gameObject()->activeSelf());
  EXPECT_TRUE(sound->GetImageOff()->gameObject()->activeSelf());
  sound->SetIsOn(true);
  EXPECT_EQ(fw::Settings::GetInt("SoundOn", -1), 1);
  EXPECT_FALSE(fw::AudioListener::pause());
}

TEST_F(CityLevel, RadarToggleStoresAndTheCameraFollowsNextFrame) {
  AddManager();
  auto* toggle = AddToggle("GMToggleRadarCamera");
  mgr->GMToggleRadarCamera = toggle;
  Step();
  // The setting is written inside this call, the camera only when the manager has its next frame,
  // so the checks sit on both sides of Step.
  toggle->SetIsOn(false);
  EXPECT_EQ(fw::Settings::GetInt("RadarOn", -1), 0);
  EXPECT_TRUE(radar->enabled()) << "the camera follows on the next frame";
  Step();
  EXPECT_FALSE(radar->enabled());
  toggle->SetIsOn(true);
  Step();
  EXPECT_EQ(fw::Settings::GetInt("RadarOn", -1), 1);
  EXPECT_TRUE(radar->enabled());
}

// --- Frame accounting and HUD ---

TEST_F(CityLevel, TimeGoesToTheCounterOfThePassengersStatus) {
  AddManager();
  AddHud();
  Step();
  Passenger* p = mgr->GetCurrentPassenger();
  ASSERT_TRUE(p);
  struct Case {
    Passenger::Status status;
    // The number is also the index into the before and after arrays, so their order has to match
    // it; -1 matches no index and expects all three to stand still.
    int grows;  // 0 idling, 1 waiting, 2 riding, -1 none
  };
  const Case cases[] = {{Passenger::Status::Idling, 0},        {Passenger::Status::WaitingCar, 1},
                        {Passenger::Status::RidingCar, 2},     {Passenger::Status::Walking, -1},
                        {Passenger::Status::ArrivedDestination, -1}, {Passenger::Status::LookingAround, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Passenger::StatusName(c.status));
    const float before[3] = {mgr->GetTotalIdlingTime(), mgr->GetTotalWaitingTime(), mgr->GetTotalRidingTime()};
    for (int i = 0; i < 30; ++i) {
      // Set again before each frame, so that the passenger's own update cannot carry it into
      // another status for the rest of the run. Thirty frames of 1/60 s make the expected 0.5 s.
      p->SetStatus(c.status);
      Step();
    }
    const float after[3] = {mgr->GetTotalIdlingTime(), mgr->GetTotalWaitingTime(), mgr->GetTotalRidingTime()};
    for (int k = 0; k < 3; ++k) {
      if (k == c.grows) EXPECT_NEAR(after[k] - before[k], 0.5f, 1e-3f) << k;
      else EXPECT_EQ(after[k], before[k]) << k;
    }
  }
  // The HUD rounds to two decimals, while the score below holds the unrounded total.
  EXPECT_EQ(mgr->GMRidingTime->text, fw::math::FormatFixed(mgr->GetTotalRidingTime(), 2));
  EXPECT_EQ(mgr->GetCurrentScore().riddingDuration, mgr->GetTotalRidingTime());
}

TEST_F(CityLevel, AtOtherTimeScalesCountersGrowButTheHudAndScoreStay) {
  AddManager();
  AddHud();
  Step();
  const std::string hud = mgr->GMIdlingTime->text;
  const float idle = mgr->GetTotalIdlingTime();
  const float elapsed = mgr->GetTimeElapsed();
  fw::Time::SetTimeScale(0.5f);
  // Sixty frames at half speed give 60 * 1/60 * 0.5 = 0.5 s of game time, which the counters take
  // in.
  Step(60);
  EXPECT_NEAR(mgr->GetTotalIdlingTime() - idle, 0.5f, 1e-3f);
  EXPECT_NEAR(mgr->GetTimeElapsed() - elapsed, 0.5f, 1e-3f);
  EXPECT_EQ(mgr->GMIdlingTime->text, hud);
  // The score still holds the total from before the slowdown, as score and HUD are refreshed only
  // at a time scale of 1.
  EXPECT_EQ(mgr->GetCurrentScore().idlingDuration, idle);
  fw::Time::SetTimeScale(0);
  const float idle0 = mgr->GetTotalIdlingTime();
  Step(60);
  EXPECT_EQ(mgr->GetTotalIdlingTime(), idle0);
  fw::Time::SetTimeScale(1);
  // The first frame back at normal speed writes the total, now more than half a second larger, so
  // the text has to differ.
  Step();
  EXPECT_NE(mgr->GMIdlingTime->text, hud);
}

TEST_F(CityLevel, HudShowsCountersDirectionStatusAndClocks) {
  AddManager();
  AddHud();
  GameObject* sky = level;
  // Added before the first step and on the manager's own object; it supplies the game clock behind
  // the day and hour texts.
  sky->AddComponent<fw::game::DayNightCycle>();
  Step();
  EXPECT_EQ(mgr->GMCarsOnRoad->text, "001");
  EXPECT_EQ(mgr->GMCarsRidden->text, "000");
  EXPECT_EQ(mgr->GMPassengersUsed->text, "001");
  EXPECT_EQ(mgr->GMPassengerStatus->text, "Idling");
  Passenger* p = mgr->GetCurrentPassenger();
  ASSERT_TRUE(p);
  // The values 67.5 and 300 tell the two name tables apart: the HUD shows E and NW, where the
  // sixteen-name version would give ENE or WNW for 300 (300 / 22.5 is about 13.3).
  const std::pair<float, const char*> headings[] = {{67.5f, "E"}, {300, "NW"}, {0, "N"}, {180, "S"}};
  for (auto [yaw, name] : headings) {
    p->transform()->SetRotation(fw::math::Euler(0, yaw, 0));
    Step();
    EXPECT_EQ(mgr->GMPassengerDirection->text, name) << yaw;
  }
  // Date and time are checked by shape alone, as their values are not fixed by the test.
  EXPECT_TRUE(std::regex_match(mgr->GMDate->text, std::regex(R"(\d{4}/\d{2}/\d{2})"))) << mgr->GMDate->text;
  EXPECT_TRUE(std::regex_match(mgr->GMTime->text, std::regex(R"(\d{2}:\d{2}:\d{2})"))) << mgr->GMTime->text;
  EXPECT_EQ(mgr->GMGameDateTime->text, mgr->GetGameDayTimeString());
  EXPECT_TRUE(std::regex_match(mgr->GMGameDateTime->text, std::regex(R"(\d+D\d+H)")));
  EXPECT_TRUE(mgr->WAMTimeLeft->text.empty()) << "no walk-around runs";
}

TEST_F(CityLevel, TicketMessageStaysFiveSecondsAndWhilePaused) {
  AddManager();
  AddHud();
  Step();
  fw::game::Ticket* t = mgr->GetCurrentTicket();
  ASSERT_TRUE(t);
  t->MetHiredCar.Invoke();
  t->MetForHireCar.Invoke();  // the same frame: the later one is shown
  EXPECT_EQ(mgr->GMTicketStatus->text, "A car for hire");
  // Taken in the frame in which the message appears, because its 5 s are counted in game time from
  // there.
  const double shownAt = fw::Time::time();
  fw::Time::SetTimeScale(0);
  StepSeconds(10);
  EXPECT_EQ(mgr->GMTicketStatus->text, "A car for hire") << "paused game time does not run the message out";
  fw::Time::SetTimeScale(1);
  // The limit of 6 s is just a stop for a message that never clears; the next two lines check the
  // moment itself.
  ASSERT_TRUE(StepUntil(6, [&] { return mgr->GMTicketStatus->text.empty(); }));
  EXPECT_GT(fw::Time::time(), shownAt + 5);
  EXPECT_LT(fw::Time::time(), shownAt + 5 + 2 * kDt) << "cleared in the first frame after its 5 s";
  // Zero marks that no message is waiting to be cleared.
  EXPECT_EQ(mgr->GetTimeToClearTicketMessage(), 0);

  t->MetOutOfServiceCar.Invoke();
  EXPECT_EQ(mgr->GMTicketStatus->text, "A car out of service");
  // The new message has nearly all of its 5 s left, so an empty text one frame later can come only
  // from the change of status.
  mgr->GetCurrentPassenger()->SetStatus(Passenger::Status::Walking);
  Step();
  EXPECT_EQ(mgr->GMTicketStatus->text, "") << "a walking passenger clears it early";
  EXPECT_EQ(mgr->GMPassengerStatus->text, "Walking");
}

TEST_F(CityLevel, EveryBoardingCountsAsARide) {
  AddManager();
  Step();
  Passenger* p = mgr->GetCurrentPassenger();
  ASSERT_TRUE(p);
  // Raised by hand, without a real car. The manager counts each call and does not look for
  // repeats, so two in the same frame make two rides.
  p->BoardedCar.Invoke();
  p->BoardedCar.Invoke();
  EXPECT_EQ(mgr->GetCarsRiddenCount(), 2);
  // The counter rises inside the event, the score only with the next frame.
  Step();
  EXPECT_EQ(mgr->GetCurrentScore().carsRidden, 2);
}

TEST_F(CityLevel, WalkAroundRunsThirtySecondsAtNormalSpeedAndItsTextsStopAfter) {
  AddManager();
  AddHud();
  level->AddComponent<fw::game::DayNightCycle>();
  int finished = 0;
  Step();
  mgr->PassengerWalkAroundFinished.AddListener(nullptr, [&] { ++finished; });
  // Frozen first, to show that starting the walk-around sets the time scale back to 1 by itself.
  fw::Time::SetTimeScale(0);
  mgr->LetPassengerWalkAround();
  EXPECT_EQ(mgr->GetTimeLeftForWalkAround(), 30);
  EXPECT_EQ(fw::Time::timeScale(), 1);
  Step();
  // A game hour takes 2.5 s, so 30 s are 12 h. One frame has already passed, which leaves slightly
  // under 12 h, so the text rounds to the nearest hour and does not cut.
  EXPECT_EQ(mgr->WAMTimeLeft->text, "0D12H remains");
  StepSeconds(15);
  // Just under 15 s are left, and 15 / 2.5 = 6 h.
  EXPECT_EQ(mgr->WAMTimeLeft->text, "0D6H remains");
  ASSERT_TRUE(StepUntil(16, [&] { return finished == 1; })) << "the passenger's walk-around end is passed on";
  EXPECT_EQ(fw::Time::timeScale(), 0);
  // The end of the walk-around froze the game, so time has to be released before the countdown can
  // drop below zero.
  fw::Time::SetTimeScale(1);
  StepSeconds(1);
  ASSERT_LT(mgr->GetTimeLeftForWalkAround(), 0);
  const std::string frozen = mgr->WAMTimeLeft->text, game = mgr->WAMGameDateTime->text;
  // Longer than one game hour of 2.5 s, so a text that was still being updated would have changed
  // by now.
  StepSeconds(3);
  EXPECT_EQ(mgr->WAMTimeLeft->text, frozen);
  EXPECT_EQ(mgr->WAMGameDateTime->text, game);
  EXPECT_NE(mgr->GMGameDateTime->text, "") << "the HUD goes on";
}

// --- Banner timer ---

TEST_F(CityLevel, BannerComesAfterFifteenSecondsThenTenOnFiveOff) {
  AddManager();
  BannerWatch* ads = AddHouseBanner(s, mgr);
  fw::Application::SetReachabilityForTesting(fw::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Expected changes: up at 15 s, down at 25, up at 30, down at 40 and up again at 45. The run
  // ends with the banner showing.
  StepSeconds(46);
  ASSERT_GE(ads->calls.size(), 4u);
  EXPECT_EQ(ads->calls[0].first, 'S');
  EXPECT_NEAR(ads->calls[0].second, 15, 2 * kDt) << "first frame after 15 s";
  EXPECT_EQ(ads->calls[1].first, 'D');
  EXPECT_NEAR(ads->calls[1].second - ads->calls[0].second, 10, 2 * kDt);
  EXPECT_EQ(ads->calls[2].first, 'S');
  EXPECT_NEAR(ads->calls[2].second - ads->calls[1].second, 5, 2 * kDt);
  EXPECT_EQ(ads->calls[3].first, 'D');

  // Offline: nothing is shown or taken down; back online a banner that is down comes at once.
  fw::Application::SetReachabilityForTesting(fw::NetworkReachability::NotReachable);
  // Takes down the banner left showing by the run above. The step after it lets the watch log that
  // change before the log is cleared.
  mgr->adsys->DestroyBannerAd("");
  Step();
  ads->calls.clear();
  // Longer than both durations, so the wait is already over when the connection returns and the
  // next frame can show the banner.
  StepSeconds(20);
  EXPECT_TRUE(ads->calls.empty());
  fw::Application::SetReachabilityForTesting(fw::NetworkReachability::ReachableViaLocalAreaNetwork);
  Step();
  ASSERT_EQ(ads->calls.size(), 1u);
  EXPECT_EQ(ads->calls[0].first, 'S');
}

TEST_F(CityLevel, WithoutAFacadeTheBannerTimerOnlyCounts) {
  AddManager();
  fw::Application::SetReachabilityForTesting(fw::NetworkReachability::ReachableViaLocalAreaNetwork);
  Step();
  EXPECT_NEAR(mgr->GetBannerTimer(), 10 + kDt, 1e-4f) << "starts at the larger duration";
  // With no facade nothing takes the timer back: 10 + 30 = 40 s, far beyond both durations.
  StepSeconds(30);
  EXPECT_NEAR(mgr->GetBannerTimer(), 40 + kDt, 1e-2f);
}

// --- Tourist photo and share ---

TEST_F(CityLevel, MessageComposition) {
  struct Case {
    const char* screenName;
    bool withDestination;
    const char* message;
  };
  const std::string tags = "\n#farewayengine #quillmoor #fareway #tamsel #indiegame #indiedev #gamedev";
  const Case cases[] = {{"Mia", true, "Mia has arrived at Lit Site."},
                        {"", true, "Taken at Lit Site."},
                        {"Mia", false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenName);
    fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, c.screenName);
    // Each case gets a level of its own, created after the screen name is stored, so no state
    // carries over between cases.
    GameObject* g = s.CreateObject(std::string("Level ") + c.screenName + (c.withDestination ? "+" : "-"));
    auto* m = g->AddComponent<ManagerVevudoduRure>();
    m->radarCamera = radar;
    m->navMeshSurfaceObject = navHolder;
    m->destinations = {DestinationTemplate("Lit Site")};
    // The destination is spawned in this frame and has to exist before it can be passed on below.
    Step();
    ASSERT_EQ(m->GetCurrentDestinations().size(), 1u);
    const Destination* d = c.withDestination ? m->GetCurrentDestinations()[0].get() : nullptr;
    // An empty message stays without tags: with no destination the result is empty even though a
    // screen name is set.
    const std::string expected = *c.message ? c.message + tags : "";
    EXPECT_EQ(m->ComposeShareMessage(d), expected);
    g->SetActive(false);
  }
}

TEST_F(CityLevel, ArrivalPhotoSharesThenShowsResultsFiveRealSecondsLater) {
  fw::Settings::SetString(ManagerVevudoduRure::SCREENNAME, "Mia");
  AddManager(true);
  Step();
  Passenger* p = mgr->GetCurrentPassenger();
  ASSERT_TRUE(p);
  std::vector<std::string> events;
  mgr->PassengerTakingPhoto.AddListener(nullptr, [&] { events.push_back("taking"); });
  mgr->PassengerArrivedDestination.AddListener(nullptr, [&] { events.push_back("arrived"); });
  // Stands in for the end of a real ride. The photo event, the hidden radar, the frozen time and
  // the share texts are all checked before the next step, so they have to happen inside this call.
  p->ArrivedDestination.Invoke();
  // Added after the share began: the manager clears the run-time listeners when it starts one.
  int finished = 0;
  double finishedAt = 0;
  share->FinishedProcessing.AddListener(nullptr, [&] {
    ++finished;
    finishedAt = fw::Time::real();
  });
  EXPECT_EQ(events, std::vector<std::string>{"taking"});
  EXPECT_FALSE(radar->gameObject()->activeSelf());
  EXPECT_EQ(fw::Time::timeScale(), 0);
  EXPECT_TRUE(mgr->IsSharing());
  EXPECT_EQ(share->GetShareSubject(), "My trip");
  EXPECT_EQ(share->GetShareMessage(), mgr->ComposeShareMessage(mgr->GetCurrentDestinations()[0].get()));
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(share->GetShareMessage().rfind("Mia has arrived at Lit Site.\n#farewayengine ", 0), 0u);
  EXPECT_EQ(share->GetChooserHeading(), "Share with");
  testing::internal::CaptureStderr();  // this world has no share sheet: the share ends at once
  const bool ended = StepUntil(3, [&] { return finished == 1; });
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_FALSE(mgr->IsSharing());
  EXPECT_EQ(fw::Time::timeScale(), 1) << "the time scale from before the share";
  // Eight seconds leave room for the 5 s wait between the end of the share and the results.
  ASSERT_TRUE(StepUntil(8, [&] { return events.size() == 2; }));
  EXPECT_EQ(events[1], "arrived");
  // Measured on the real clock and from the moment the share ended, not from the arrival.
  EXPECT_NEAR(fw::Time::real() - finishedAt, 5, 2 * kDt);
}

TEST_F(CityLevel, HiddenObjectsComeBackAsTheyWere) {
  AddManager(true);
  GameObject* hud = s.CreateObject("HUD");
  GameObject* off = s.CreateObject("Already Off");
  off->SetActive(false);
  // Covers an empty entry, an object that is already off and a duplicate. On its second turn the
  // HUD is already hidden, so saving its state again would record it as off and it would never
  // come back.
  mgr->goHidden = {hud, nullptr, off, hud};
  Step();
  int shots = 0;
  mgr->PassengerTakenWalkAroundShot.AddListener(nullptr, [&] { ++shots; });
  // Hides the listed objects and starts the share before it returns; the event for the finished
  // shot comes only once the share has ended.
  mgr->TakeShotDuringWalkAround();
  EXPECT_FALSE(hud->activeSelf());
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(share->GetShareMessage(), "") << "the ticket has no destination";
  testing::internal::CaptureStderr();
  const bool ended = StepUntil(3, [&] { return shots == 1; });
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(hud->activeSelf()) << "listed twice, restored to its state before the first hiding";
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(CityLevel, WithoutShareComponentTheFlowsEndAtOnce) {
  AddManager(false);
  Step();
  int arrived = 0, shot = 0;
  mgr->PassengerArrivedDestination.AddListener(nullptr, [&] { ++arrived; });
  mgr->PassengerTakenWalkAroundShot.AddListener(nullptr, [&] { ++shot; });
  // No step follows before the check: with nothing to share, the flow runs to its end inside this
  // call and skips the 5 s wait.
  mgr->GetCurrentPassenger()->ArrivedDestination.Invoke();
  EXPECT_EQ(arrived, 1);
  mgr->TakeShotDuringWalkAround();
  EXPECT_EQ(shot, 1);
}

// --- Trace ---

TEST_F(CityLevel, StateLineNamesTheLevelsActors) {
  AddManager();
  Step();
  nlohmann::json j;
  fw::JsonStateWriter wr(j);
  // Fills j through the writer, with the manager's values grouped under the key "level".
  mgr->WriteState(wr);
  const auto& l = j.at("level");
  EXPECT_EQ(l.at("carsOnRoad"), 1);
  EXPECT_EQ(l.at("carsUsed"), 1);
  EXPECT_EQ(l.at("carsRidden"), 0);
  // Actors are recorded by their spawned names, number and brackets included, so a trace tells
  // apart two copies of one template.
  EXPECT_EQ(l.at("destination"), "D0000[Lit Site]");
  EXPECT_EQ(l.at("ticket"), "T0000[Ticket]");
  EXPECT_EQ(l.at("roadsideItems"), nlohmann::json::array({"I0000[Hydrant]"}));
  EXPECT_LT(l.at("timeLeftForWalkAround").get<double>(), -1.0) << "counts down from -1 while no walk-around runs";
  // Checked for presence alone; how these totals grow is covered by the frame accounting tests.
  for (const char* k : {"timeElapsed", "idling", "waiting", "riding"}) EXPECT_TRUE(l.contains(k)) << k;
}
