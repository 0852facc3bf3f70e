#include "app/Autopilot.h"

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTree.h"
#include "engine/ui/Widgets.h"
#include "game/cameras/RadarItem.h"
#include "game/screens/LocalizationManager.h"

namespace fw::app {

namespace {

// How often the pilot looks at the screen, in seconds of real time.
constexpr double kLookPeriod = 0.1;
// A called taxi answers from about this near (the ticket's reach).
constexpr float kCallReach = 50;
// The destination takes the taxi over from about this near; closer than that the pilot stays on.
constexpr float kDestinationReach = 55;

// ------------------------------------------------------------- what the radar shows

struct Marker {
  Vec2 pos{0, 0};
  Vec2 heading{0, 1};
};

struct RadarView {
  bool hasPassenger = false, hasDestination = false;
  Marker passenger, destination;
  std::vector<Marker> taxis;
};

float Dist(const Vec2& a, const Vec2& b) { return glm::length(a - b); }

// The radar tells owners apart by colour: yellow taxis, cyan passenger, magenta destination.
enum class MarkerKind { None, Taxi, Passenger, Destination };
MarkerKind KindOf(const Color& c) {
  struct Ref {
    MarkerKind kind;
    float r, g, b;
  };
  static const Ref kRefs[] = {{MarkerKind::Taxi, 1, 0.82f, 0.1f},
                              {MarkerKind::Passenger, 0.2f, 0.9f, 1},
                              {MarkerKind::Destination, 1, 0.3f, 0.85f}};
  MarkerKind best = MarkerKind::None;
  float bestD = 0.15f;  // colours farther than this from all three are no marker of ours
  for (const Ref& r : kRefs) {
    const float d = std::fabs(c.r - r.r) + std::fabs(c.g - r.g) + std::fabs(c.b - r.b);
    if (d < bestD) {
      bestD = d;
      best = r.kind;
    }
  }
  return best;
}

RadarView ReadRadar(World& world) {
  RadarView v;
  world.ForEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    auto* item = g.GetComponent<game::RadarItem>();
    if (!item || !item->enabled()) return;
    auto* r = g.GetComponent<MeshRenderer>();
    if (!r || !r->enabled()) return;
    const Material* m = r->hasOwnMaterial() ? r->material() : r->sharedMaterial().get();
    if (!m) return;
    const Vec3 p = g.transform()->position();
    Vec3 f = g.transform()->forward();
    Marker mk;
    mk.pos = Vec2(p.x, p.z);
    const Vec2 h(f.x, f.z);
    if (glm::length(h) > 1e-4f) mk.heading = glm::normalize(h);
    switch (KindOf(m->color)) {
      case MarkerKind::Taxi: v.taxis.push_back(mk); break;
      case MarkerKind::Passenger:
        v.hasPassenger = true;
        v.passenger = mk;
        break;
      case MarkerKind::Destination:
        v.hasDestination = true;
        v.destination = mk;
        break;
      case MarkerKind::None: break;
    }
  });
  return v;
}

// ------------------------------------------------------------- what the screens show

// The shown canvases, top first.
std::vector<Canvas*> ShownTopFirst() {
  std::vector<Canvas*> c = uitree::RootCanvases();
  return std::vector<Canvas*>(c.rbegin(), c.rend());
}

// A widget object by name on the shown screens (the top-most such), with its screen rectangle.
const uitree::Node* FindShown(const std::string& name, std::vector<uitree::Node>& nodes) {
  for (Canvas* c : ShownTopFirst()) {
    nodes.clear();
    uitree::Collect(c, nodes);
    for (const auto& n : nodes)
      if (n.go->name() == name && n.go->activeInHierarchy()) return &n;
  }
  return nullptr;
}

std::string ShownText(const std::string& name) {
  std::vector<uitree::Node> nodes;
  const uitree::Node* n = FindShown(name, nodes);
  if (!n) return {};
  const Text* t = n->go->GetComponent<Text>();
  return t && t->enabled() ? t->text : std::string();
}

bool IsShown(const std::string& name) {
  std::vector<uitree::Node> nodes;
  return FindShown(name, nodes) != nullptr;
}

std::string TopCanvas() {
  std::vector<Canvas*> c = uitree::RootCanvases();
  return c.empty() ? std::string() : c.back()->gameObject()->name();
}

bool AnyShown(const char* name) {
  for (Canvas* c : uitree::RootCanvases())
    if (c->gameObject()->name() == name) return true;
  return false;
}

long ResidentKb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  const int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

std::string Fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

}  // namespace

Autopilot::Autopilot(int levels) : levels_(levels < 1 ? 1 : levels) {}

void Autopilot::Note(const std::string& what) {
  if (note_) note_(what);
}

void Autopilot::Tap(float x, float y, double now) {
  if (sink_.button) sink_.button(x, y, true);
  pressed_ = true;
  pressX_ = x;
  pressY_ = y;
  nextActionAt_ = now + 0.6;
}

bool Autopilot::TapWidget(const std::string& name, double now) {
  std::vector<uitree::Node> nodes;
  const uitree::Node* n = FindShown(name, nodes);
  if (!n) return false;
  const Vec2 centre(n->rect.x + n->rect.width * 0.5f, n->rect.y + n->rect.height * 0.5f);
  // Only what is not covered by something else can be pressed.
  GameObject* hit = EventSystem::WidgetAt(centre);
  if (!hit || (hit != n->go && uitree::SelectableOf(hit) != uitree::SelectableOf(n->go))) return false;
  Tap(centre.x, static_cast<float>(Screen::height()) - centre.y, now);
  Note("press " + name);
  return true;
}

void Autopilot::SampleMemory() {
  const long kb = ResidentKb();
  if (kb > peakKb_) peakKb_ = kb;
}

void Autopilot::Tick(World& world, double now) {
  if (pressed_) {
    // A tap lasts one frame.
    if (sink_.button) sink_.button(pressX_, pressY_, false);
    pressed_ = false;
    return;
  }
  if (now < nextLook_) return;
  nextLook_ = now + kLookPeriod;
  SampleMemory();
  // A screen is answered once it has been up for a moment, as a player would read it first (and
  // a scene's first frame shows every canvas before its screens settle).
  std::string shown;
  for (Canvas* c : uitree::RootCanvases()) shown += c->gameObject()->name() + '\n';
  if (shown != shownCanvases_) {
    shownCanvases_ = shown;
    shownSince_ = now;
  }
  if (now < nextActionAt_ || now - shownSince_ < 0.3) return;

  // Whatever covers the game is dealt with first: an ad, the share sheet, the pause menu.
  if (IsShown("AdClose") && TapWidget("AdClose", now)) return;
  if (AnyShown("Share Dialog")) {
    TapWidget("ShareClose", now);
    return;
  }
  const std::string top = TopCanvas();
  if (top == "PauseMenu") {
    TapWidget("PauseContinue", now);
    return;
  }
  if (top == "userSetupMenu" || top == "welcomeScreen" || top == "instructionsScreen" || top == "privacyPolicyMenu") {
    Welcome(top, now);
    return;
  }
  if (AnyShown("GameOverMenu")) {
    Results(now);
    return;
  }
  if (AnyShown("PhotoTakingMenu")) {
    if (inLevel_ && arrivedGame_ < 0) {
      arrivedGame_ = Time::time();
      Note("arrived");
    }
    return;
  }
  if (AnyShown("WalkAroundMenu")) {
    // A look about first, then the one shot.
    if (walkAroundSince_ < 0) walkAroundSince_ = now;
    if (!shotTaken_ && now - walkAroundSince_ > 3 && TapWidget("WAMShot", now)) shotTaken_ = true;
    return;
  }
  if (AnyShown("GameMenu")) PlayLevel(world, now);
}

void Autopilot::Welcome(const std::string& canvas, double now) {
  if (canvas == "userSetupMenu") {
    std::vector<uitree::Node> nodes;
    const uitree::Node* field = FindShown("USMScreenName", nodes);
    const InputField* f = field ? field->go->GetComponent<InputField>() : nullptr;
    if (f && f->text().empty()) {
      // Typing goes through the widget, as the script's "type" does.
      ui::Type("USMScreenName", "Autopilot");
      Note("type a screen name");
      nextActionAt_ = now + 0.3;
      return;
    }
    TapWidget("USMOK", now);
  } else if (canvas == "welcomeScreen") {
    Tap(Screen::width() * 0.5f, Screen::height() * 0.5f, now);
    Note("tap the title screen");
    nextActionAt_ = now + 1.0;
  } else if (canvas == "instructionsScreen") {
    TapWidget("INAgree", now);
    nextActionAt_ = now + 2.0;
  } else if (canvas == "privacyPolicyMenu") {
    TapWidget("PPMOK", now);
  }
}

void Autopilot::StartLevelRun() {
  inLevel_ = true;
  levelStartGame_ = Time::time();
  arrivedGame_ = -1;
  walkAroundTaken_ = shotTaken_ = levelClosed_ = false;
  walkAroundSince_ = -1;
  rides_ = 0;
  peakKb_ = ResidentKb();
  rider_ = Rider::Unknown;
  idleSince_ = -1;
  rideTrack_.clear();
  Note("level " + std::to_string(finished_ + 1) + " starts");
}

void Autopilot::Results(double now) {
  if (!inLevel_ || levelClosed_) return;
  if (!walkAroundTaken_ && IsShown("GOMWalkAround")) {
    if (TapWidget("GOMWalkAround", now)) walkAroundTaken_ = true;
    return;
  }
  // The results after the walk-around: the level run is over.
  const bool again = finished_ + 1 < levels_;
  if (!TapWidget(again ? "GOMRestart" : "GOMQuit", now)) return;
  levelClosed_ = true;
  inLevel_ = false;
  ++finished_;
  SampleMemory();
  if (levelDone_) {
    std::string line = "level " + std::to_string(finished_) + " of " + std::to_string(levels_) + ": ";
    line += arrivedGame_ >= 0 ? "arrived after " + Fixed1(arrivedGame_ - levelStartGame_) + " s of game time"
                              : std::string("did not arrive");
    line += ", " + std::to_string(rides_) + " rides, peak RSS " + std::to_string(peakKb_) + " kB";
    levelDone_(line);
  }
}

void Autopilot::PlayLevel(World& world, double now) {
  if (!inLevel_) StartLevelRun();
  if (arrivedGame_ >= 0) return;

  const std::string status = ShownText("GMPassengerStatus");
  using game::LocalizationManager;
  Rider seen = Rider::Unknown;
  if (!status.empty()) {
    if (status == LocalizationManager::LocalizedOrEmpty("STATUS_IDLING")) seen = Rider::Idling;
    else if (status == LocalizationManager::LocalizedOrEmpty("STATUS_WAITING_FOR_A_CAR")) seen = Rider::Waiting;
    else if (status == LocalizationManager::LocalizedOrEmpty("STATUS_WALKING")) seen = Rider::Walking;
    else if (status == LocalizationManager::LocalizedOrEmpty("STATUS_RIDING_A_CAR")) seen = Rider::Riding;
    else if (status == LocalizationManager::LocalizedOrEmpty("STATUS_ARRIVED_DESTINATION")) seen = Rider::Arrived;
  }
  const RadarView radar = ReadRadar(world);
  if (seen == Rider::Unknown && radar.hasPassenger) {
    // Without readable texts: on a taxi's marker means riding, else standing.
    seen = Rider::Idling;
    for (const Marker& t : radar.taxis)
      if (Dist(t.pos, radar.passenger.pos) < 2.5f) seen = Rider::Riding;
  }
  if (seen != rider_) {
    if (seen == Rider::Riding) {
      ++rides_;
      rideTrack_.clear();
    }
    if (seen == Rider::Idling) idleSince_ = now;
    rider_ = seen;
    riderSince_ = now;
  }
  if (!radar.hasPassenger) return;
  const Vec2 p = radar.passenger.pos;
  const bool knowsWhere = radar.hasDestination;
  const Vec2 d = radar.destination.pos;

  // Taps on the city go to the lower part of the screen, beside the HUD's panels.
  auto tapCity = [&](const std::string& why) {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const Vec2 spots[] = {{0.5f, 0.72f}, {0.5f, 0.62f}, {0.4f, 0.85f}, {0.6f, 0.85f}, {0.5f, 0.92f}};
    for (const Vec2& s : spots) {
      const float x = s.x * w, y = s.y * h;
      if (EventSystem::WidgetAt(Vec2(x, h - y))) continue;
      Tap(x, y, now);
      Note(why);
      return true;
    }
    return false;
  };

  switch (rider_) {
    case Rider::Idling: {
      // A called taxi comes from the ticket's reach; the nearest one answers. Wait a little for
      // one that is already heading the right way, then take whatever comes.
      const double idle = now - idleSince_;
      if (idle < 0.6) return;
      bool good = !knowsWhere || idle > 12;
      if (!good) {
        const Marker* nearest = nullptr;
        for (const Marker& t : radar.taxis) {
          const float dt = Dist(t.pos, p);
          if (dt < kCallReach && (!nearest || dt < Dist(nearest->pos, p))) nearest = &t;
        }
        if (nearest) {
          const Vec2 toDest = d - nearest->pos;
          good = glm::length(toDest) < 1 || glm::dot(nearest->heading, glm::normalize(toDest)) > 0.3f;
        } else {
          good = idle > 4;  // nothing near: call, and the first to come by answers
        }
      }
      if (good) tapCity("call a taxi");
      break;
    }
    case Rider::Waiting:
      // A call nobody answers for long is cancelled; the next look calls again.
      if (now - riderSince_ > 60) tapCity("cancel the call");
      break;
    case Rider::Riding: {
      if (!knowsWhere) break;
      const float dist = Dist(p, d);
      rideTrack_.push_back({now, dist});
      while (!rideTrack_.empty() && rideTrack_.front().t < now - 10) rideTrack_.pop_front();
      // A taxi takes a new heading every few seconds: give it time before judging its way.
      if (now - riderSince_ < 10 || dist < kDestinationReach) break;
      // Moving away for a while, and clearly farther than the nearest it came: get off.
      float best = dist, ago = -1;
      for (const Sample& s : rideTrack_) {
        best = std::min(best, s.dist);
        if (ago < 0 && s.t >= now - 8) ago = s.dist;
      }
      if (ago >= 0 && dist - ago > 30 && dist > best + 10 &&
          tapCity("get off: the taxi heads away (" + Fixed1(dist) + " from the destination)"))
        rideTrack_.clear();
      break;
    }
    case Rider::Walking:
    case Rider::Arrived:
    case Rider::Unknown: break;
  }
}

}  // namespace fw::app
