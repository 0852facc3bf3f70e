#include "app/Runner.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "app/AppIcon.h"
#include "app/Autopilot.h"
#include "app/Script.h"
#include "engine/input/SdlClipboard.h"
#include "app/Trace.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Event.h"
#include "engine/core/Quoted.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlEventPump.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/WebRequest.h"
#include "engine/render/GraphicsSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/ShareDialog.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/ImGuiUi.h"

namespace fw::app {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;

void Fail(const std::string& msg) { std::fprintf(stderr, "fareway: %s\n", msg.c_str()); }

bool SaveShot(RenderSystem& rs, const std::string& path, Trace& trace) {
  FrameImage img;
  if (!rs.CaptureFrame(img)) {
    Fail("no frame to capture for " + path);
    return false;
  }
  if (!WritePng(img, path)) return false;
  trace.Note("fileWritten", path);
  return true;
}

// The engine's global settings the options name, before any scene exists.
void ApplySettings(const Options& o) {
  Random::Seed(o.seed ? *o.seed : (o.mode == RunMode::Window ? static_cast<uint64_t>(std::time(nullptr)) : 1));
  Application::SetPlatform(o.platform == PlatformFlag::Dev     ? PlatformKind::DevelopmentEditor
                           : o.platform == PlatformFlag::Touch ? PlatformKind::TouchDevice
                                                               : PlatformKind::DesktopPlayer);
  Input::Reset();
  Input::SetMouseAsTouch(o.platform == PlatformFlag::Touch);
  if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
  Screen::SetSize(o.width, o.height);
  // The stored graphics options, with the command line's for this run over them.
  GraphicsOptions g = LoadGraphicsSettings();
  if (o.renderScale) g.renderScale = *o.renderScale;
  if (o.quality) g.quality = *o.quality;
  SetCurrentGraphics(g);
}

// The scene to start: the one asked for, else the first registered. None after reporting why not.
std::optional<std::string> PickScene(const Options& o, World& world) {
  std::string scene = o.scene;
  if (scene.empty()) {
    auto names = world.SceneNames();
    if (names.empty()) {
      Fail("no scenes are registered");
      return std::nullopt;
    }
    scene = names.front();
  }
  if (!world.HasScene(scene)) {
    std::string known;
    for (auto& n : world.SceneNames()) known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
    Fail("unknown scene \"" + scene + "\" (known: " + known + ")");
    return std::nullopt;
  }
  return scene;
}

// The script file parsed into a player (null without one); false after reporting a bad file.
bool LoadScript(const Options& o, std::unique_ptr<ScriptPlayer>& script) {
  if (o.scriptFile.empty()) return true;
  auto text = ReadAllText(o.scriptFile);
  if (!text) {
    Fail("cannot read script file " + o.scriptFile);
    return false;
  }
  std::string err;
  auto cmds = ParseScript(*text, o.scriptFile, err);
  if (!cmds) {
    Fail("bad script line: " + err);
    return false;
  }
  script = std::make_unique<ScriptPlayer>(std::move(*cmds), o.scriptFile);
  return true;
}

// An explicit --data folder must be there: without it every text would be missing without a word.
bool CheckDataFolder(const Options& o) {
  if (o.dataDir.empty() || Paths::IsUrl(o.dataDir)) return true;
  struct stat st {};
  if (::stat(o.dataDir.c_str(), &st) != 0) {
    Fail("--data " + Quoted(o.dataDir, 200) + ": " + std::strerror(errno));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    Fail("--data " + Quoted(o.dataDir, 200) + " is not a folder");
    return false;
  }
  return true;
}

bool OpenTrace(const Options& o, Trace& trace) {
  if (o.traceFile.empty()) return true;
  std::string err;
  if (trace.Open(o.traceFile, err)) return true;
  Fail(err);
  return false;
}

// The window or the offscreen context; null when headless. False after reporting that none opened.
bool OpenDisplay(const Options& o, std::unique_ptr<GlRenderBackend>& gl) {
  if (o.mode == RunMode::Headless) return true;
  // Mesa's loader warnings would stand beside our own one-line message when no GL can be had.
  setenv("EGL_LOG_LEVEL", "fatal", 0);
  std::string err;
  gl = o.mode == RunMode::Window ? GlRenderBackend::CreateWindow("Fareway", o.width, o.height, &err)
                                 : GlRenderBackend::CreateOffscreen(o.width, o.height, &err);
  if (gl) {
    if (o.mode == RunMode::Window) gl->SetWindowIcon(64, DrawAppIcon(64));
    return true;
  }
  if (o.mode == RunMode::Window)
    Fail("cannot open a window (" + err + "); without a display run it as: xvfb-run -a fareway");
  else
    Fail("cannot open an offscreen GL context (" + err + ")");
  return false;
}

// The step of each frame: fixed outside a window, else the real time since the last frame.
class FrameClock {
 public:
  explicit FrameClock(bool fixed) : fixed_(fixed), last_(Clock::now()) {}
  float Next() {
    if (fixed_) return kFixedStep;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    if (dt > 0.1f) dt = 0.1f;  // a stall (window dragged, debugger) must not leap the game
    if (dt <= 0) dt = 1e-4f;
    return dt;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool fixed_;
  Clock::time_point last_;
};

}  // namespace

int Run(const Options& o, const SceneRegistrar& registerScenes) {
  // --- everything that can be checked before a device opens ---
  ApplySettings(o);
  World world;
  registerScenes(world);
  const std::optional<std::string> scene = PickScene(o, world);
  std::unique_ptr<ScriptPlayer> script;
  Trace trace;
  if (!scene || !CheckDataFolder(o) || !LoadScript(o, script) || !OpenTrace(o, trace)) return kExitBadArguments;

  // --- devices ---
  std::unique_ptr<GlRenderBackend> gl;
  if (!OpenDisplay(o, gl)) return kExitNoDevice;

  // The World's systems get the real devices; navigation and physics come when first needed.
  world.Ensure<InputSystem>();
  world.Ensure<UiSystem>();
  GlRenderBackend* glRaw = gl.get();
  RenderSystem& renderSystem = world.Ensure<RenderSystem>();
  renderSystem.SetBackend(std::move(gl));
  world.Ensure<AudioSystem>().SetBackend(o.mode == RunMode::Window ? CreateOpenAlBackend(false) : nullptr);

  ImGuiUi imgui;
  if (glRaw) {
    if (imgui.Init()) renderSystem.backend().SetOverlay([&imgui](int w, int h) { imgui.Draw(w, h); });
    else Fail("UI drawing is not available; the scene runs without widgets drawn");
  }

  std::unique_ptr<SdlEventPump> events;
  if (glRaw && glRaw->window())
    events = std::make_unique<SdlEventPump>(glRaw->window(), [] {
      // The key changes the stored option; the window follows it on the next frame.
      GraphicsOptions g = CurrentGraphics();
      g.fullscreen = !g.fullscreen;
      ChangeGraphics(g);
    });
  // In a window the script's and the pilot's pointer go through SDL's queue, the path of the real
  // mouse; elsewhere straight into the input layer.
  PointerSink pointer{[](float x, float y) { Input::FeedMouseMove(x, y); },
                      [](float x, float y, bool down) {
                        Input::FeedMouseMove(x, y);
                        Input::FeedMouseButton(0, down);
                      }};
  if (events) {
    SdlEventPump* pump = events.get();
    pointer = {[pump](float x, float y) { pump->QueuePointerMove(x, y); },
               [pump](float x, float y, bool down) { pump->QueuePointerButton(x, y, down); }};
    if (script) script->SetPointerSink(pointer);
  }
  std::unique_ptr<Autopilot> pilot;
  if (o.autoplay) {
    pilot = std::make_unique<Autopilot>(o.levels);
    pilot->SetPointerSink(pointer);
    pilot->SetNoteSink([&trace](const std::string& what) { trace.Note("autopilot", what); });
    pilot->SetLevelSink([](const std::string& line) {
      std::printf("autoplay: %s\n", line.c_str());
      std::fflush(stdout);
    });
  }

  if (script) {
    ScriptPlayer* sp = script.get();
    trace.SetEventObserver([sp](const Event& e) { sp->OnEvent(e.name(), Time::real()); });
    sp->SetStateSink([&trace, &world] { trace.WriteState(world); });
  }
  // The share dialog is made of widgets, so it exists in every mode (scripts click it headless).
  ShareSheet::Install(std::make_shared<DesktopShareSheet>());
  if (glRaw && glRaw->window()) InstallSdlClipboard();

  trace.Attach();
  world.LoadSceneNow(*scene);

  // --- the loop ---
  // Outside a window the step is fixed, so seconds are a frame count; a window counts real time.
  const bool fixedStep = o.mode != RunMode::Window;
  const long long maxFrames =
      o.frames ? *o.frames : (o.seconds && fixedStep ? static_cast<long long>(*o.seconds * 60.0 + 0.5) : -1);
  FrameClock clock(fixedStep);
  bool running = true;
  for (long long frame = 0; running && (maxFrames < 0 || frame < maxFrames); ++frame) {
    const float dt = clock.Next();
    if (o.mode == RunMode::Window && o.seconds && Time::real() >= *o.seconds) break;
    if (events && !events->Pump()) running = false;
    // Script times are real time since start: what is due by the end of this frame goes in now.
    if (script && !script->Feed(Time::real() + dt)) running = false;
    if (pilot) pilot->Tick(world, Time::real() + dt);
    world.Step(dt);
    if (glRaw) glRaw->Present();
    trace.AfterFrame(world);
    for (const WebRequest::Failure& f : WebRequest::ReportFailures()) trace.Note("webFailure", f.url + ": " + f.error);
    if (script)
      for (const std::string& f : script->TakeScreenshotRequests()) SaveShot(renderSystem, f, trace);
    if (Application::quitRequested()) running = false;
  }

  // --- finish ---
  int rc = kExitOk;
  if (!o.screenshotFile.empty() && !SaveShot(renderSystem, o.screenshotFile, trace)) rc = kExitScreenshotFailed;
  // Downloads still in flight end (or are given up) before the run does, so that every failure
  // is reported once and the trace says so.
  for (const WebRequest::Failure& f : WebRequest::Settle(5.0)) trace.Note("webFailure", f.url + ": " + f.error);
  trace.WriteState(world);
  trace.Detach();
  if (script && script->failed() && rc == kExitOk) rc = kExitBadArguments;
  if (!trace.Close() && rc == kExitOk) rc = kExitTraceFailed;
  RemoveSdlClipboard();
  ShareSheet::Install(nullptr);
  if (glRaw) imgui.Shutdown();
  return rc;
}

}  // namespace fw::app
