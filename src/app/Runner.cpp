#include "app/Runner.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "app/Script.h"
#include "app/Trace.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlBackend.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderBackend.h"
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

}  // namespace

int Run(const Options& o, const SceneRegistrar& registerScenes) {
  // --- everything that can be checked before a device opens ---
  Random::Seed(o.seed ? *o.seed : (o.mode == RunMode::Window ? static_cast<uint64_t>(std::time(nullptr)) : 1));
  Application::SetPlatform(o.platform == PlatformFlag::Dev     ? PlatformKind::DevelopmentEditor
                           : o.platform == PlatformFlag::Touch ? PlatformKind::TouchDevice
                                                               : PlatformKind::DesktopPlayer);
  Input::Reset();
  Input::SetMouseAsTouch(o.platform == PlatformFlag::Touch);
  if (!o.dataDir.empty()) Paths::SetDataDir(o.dataDir);
  Screen::SetSize(o.width, o.height);

  World world;
  registerScenes(world);
  std::string scene = o.scene;
  if (scene.empty()) {
    auto names = world.SceneNames();
    if (names.empty()) {
      Fail("no scenes are registered");
      return kExitBadArguments;
    }
    scene = names.front();
  }
  if (!world.HasScene(scene)) {
    std::string known;
    for (auto& n : world.SceneNames()) known += (known.empty() ? "" : ", ") + ("\"" + n + "\"");
    Fail("unknown scene \"" + scene + "\" (known: " + known + ")");
    return kExitBadArguments;
  }

  std::unique_ptr<ScriptPlayer> script;
  if (!o.scriptFile.empty()) {
    auto text = ReadAllText(o.scriptFile);
    if (!text) {
      Fail("cannot read script file " + o.scriptFile);
      return kExitBadArguments;
    }
    std::string err;
    auto cmds = ParseScript(*text, o.scriptFile, err);
    if (!cmds) {
      Fail("bad script line: " + err);
      return kExitBadArguments;
    }
    script = std::make_unique<ScriptPlayer>(std::move(*cmds));
  }

  Trace trace;
  if (!o.traceFile.empty()) {
    std::string err;
    if (!trace.Open(o.traceFile, err)) {
      Fail(err);
      return kExitBadArguments;
    }
  }

  // --- devices ---
  std::unique_ptr<GlRenderBackend> gl;
  if (o.mode != RunMode::Headless) {
    // Mesa's loader warnings would stand beside our own one-line message when no GL can be had.
    setenv("EGL_LOG_LEVEL", "fatal", 0);
    std::string err;
    gl = o.mode == RunMode::Window ? GlRenderBackend::CreateWindow("Fareway", o.width, o.height, &err)
                                   : GlRenderBackend::CreateOffscreen(o.width, o.height, &err);
    if (!gl) {
      if (o.mode == RunMode::Window)
        Fail("cannot open a window (" + err + "); without a display run it as: xvfb-run -a fareway");
      else
        Fail("cannot open an offscreen GL context (" + err + ")");
      return kExitNoDevice;
    }
  }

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

  if (script && glRaw && glRaw->window()) {
    // In a window the script's pointer goes through SDL's queue, the path of the real mouse.
    Uint32 id = SDL_GetWindowID(glRaw->window());
    auto push = [id](Uint32 type, float x, float y) {
      SDL_Event ev{};
      if (type == SDL_MOUSEMOTION) {
        ev.motion.type = type;
        ev.motion.windowID = id;
        ev.motion.x = static_cast<Sint32>(x);
        ev.motion.y = static_cast<Sint32>(y);
      } else {
        ev.button.type = type;
        ev.button.windowID = id;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ev.button.clicks = 1;
        ev.button.x = static_cast<Sint32>(x);
        ev.button.y = static_cast<Sint32>(y);
      }
      SDL_PushEvent(&ev);
    };
    script->SetPointerSink({[push](float x, float y) { push(SDL_MOUSEMOTION, x, y); },
                            [push](float x, float y, bool down) {
                              push(SDL_MOUSEMOTION, x, y);
                              push(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, x, y);
                            }});
  }

  trace.Attach();
  world.LoadSceneNow(scene);

  // --- the loop ---
  const bool fixed = o.mode != RunMode::Window;
  const long long maxFrames = o.frames ? *o.frames : (o.seconds ? static_cast<long long>(*o.seconds * 60.0 + 0.5) : -1);
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  bool running = true;
  long long frame = 0;
  while (running) {
    if (maxFrames >= 0 && frame >= maxFrames) break;
    float dt = kFixedStep;
    if (!fixed) {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (dt > 0.1f) dt = 0.1f;  // a stall (window dragged, debugger) must not leap the game
      if (dt <= 0) dt = 1e-4f;
      if (o.seconds && Time::real() >= *o.seconds) break;
    }
    if (glRaw && glRaw->window()) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_QUIT) running = false;
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Screen::SetSize(ev.window.data1, ev.window.data2);
        if (ev.type == SDL_KEYDOWN && !ev.key.repeat &&
            (ev.key.keysym.sym == SDLK_F11 || (ev.key.keysym.sym == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT))))
          glRaw->ToggleFullscreen();
        FeedSdlEvent(ev);
      }
    }
    // Script times are real time since start: what is due by the end of this frame goes in now.
    if (script && !script->Feed(Time::real() + dt)) running = false;
    world.Step(dt);
    ++frame;
    if (glRaw) glRaw->Present();
    trace.AfterFrame(world);
    if (script)
      for (const std::string& f : script->TakeScreenshotRequests()) SaveShot(renderSystem, f, trace);
    if (Application::quitRequested()) running = false;
  }

  int rc = kExitOk;
  if (!o.screenshotFile.empty() && !SaveShot(renderSystem, o.screenshotFile, trace)) rc = kExitNoDevice;
  trace.WriteState(world);
  trace.Detach();
  if (glRaw) imgui.Shutdown();
  return rc;
}

}  // namespace fw::app
