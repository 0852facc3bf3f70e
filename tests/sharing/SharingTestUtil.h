// The share tests' world: its own temp folders for the cache, data, pictures and a bin folder
// put first on PATH (for fake desktop tools), a frame source, and a share sheet that records.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/StateWriter.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "support/EnvVar.h"
#include "support/TempDir.h"

namespace sharetest {

// A backend that "draws" a solid frame: its capture is the colour of the frame last drawn.
class SolidFrames : public fw::RenderBackend {
 public:
  int w = 64, h = 48;
  uint8_t rgb[3] = {200, 40, 20};
  long long drawnFrame = -1;
  void RenderFrame(int, int) override { drawnFrame = fw::Time::frameCount(); }
  bool CaptureFrame(fw::FrameImage& out) override {
    if (drawnFrame < 0) return false;
    out.width = w;
    out.height = h;
    out.rgb.resize(size_t(w) * h * 3);
    for (size_t i = 0; i < out.rgb.size(); ++i) out.rgb[i] = rgb[i % 3];
    return true;
  }
  const char* name() const override { return "solid"; }
};

// A share sheet that keeps what it was handed; the test closes it.
class RecordingSheet : public fw::ShareSheet {
 public:
  struct Opened {
    fw::ShareRequest request;
    bool fileThere = false;
    long long frame = 0;
  };
  std::vector<Opened> opened;
  std::vector<fw::ShareCallback> callbacks;
  void Open(const fw::ShareRequest& r, fw::ShareCallback done) override {
    struct stat st;
    opened.push_back({r, !r.file.empty() && ::stat(r.file.c_str(), &st) == 0, fw::Time::frameCount()});
    callbacks.push_back(std::move(done));
  }
  void Answer(size_t i = 0) { callbacks.at(i)(fw::ShareResult::Shared, "test"); }
};

// Keeps the keys a component writes (strings as they are, others as text).
class FlatState : public fw::StateWriter {
 public:
  std::map<std::string, std::string> values;
  void Set(std::string_view k, bool v) override { Put(k, v ? "true" : "false"); }
  void Set(std::string_view k, long long v) override { Put(k, std::to_string(v)); }
  void Set(std::string_view k, double v) override { Put(k, std::to_string(v)); }
  void Set(std::string_view k, std::string_view v) override { Put(k, std::string(v)); }
  void SetNull(std::string_view k) override { Put(k, "null"); }
  void SetStrings(std::string_view k, const std::vector<std::string>& v) override {
    std::string all;
    for (auto& s : v) all += (all.empty() ? "" : ",") + s;
    Put(k, all);
  }
  void Set(std::string_view k, const fw::Vec3&) override { Put(k, "vec3"); }
  void Open(std::string_view k) override { path_.push_back(std::string(k)); }
  void OpenAppended(std::string_view k) override { path_.push_back(std::string(k) + "[]"); }
  void Close() override { path_.pop_back(); }
  bool Has(const std::string& k) const { return values.count(k) > 0; }
  std::string Get(const std::string& k) const {
    auto it = values.find(k);
    return it == values.end() ? std::string("<missing>") : it->second;
  }

 private:
  void Put(std::string_view k, const std::string& v) {
    std::string key;
    for (auto& p : path_) key += p + ".";
    values[key + std::string(k)] = v;
  }
  std::vector<std::string> path_;
};

// A world on its own temp folders; PATH starts with `bin` (and keeps the system's for sh).
class ShareFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = std::make_unique<fwtest::TempDir>("fw-sharing");
    root = tmp->path();
    ASSERT_FALSE(root.empty());
    for (const char* d : {"/cache", "/data", "/home", "/bin"}) std::filesystem::create_directories(root + d);
    env.emplace_back(std::make_unique<fwtest::EnvVar>("XDG_CACHE_HOME", root + "/cache"));
    env.emplace_back(std::make_unique<fwtest::EnvVar>("XDG_DATA_HOME", root + "/data"));
    env.emplace_back(std::make_unique<fwtest::EnvVar>("HOME", root + "/home"));
    env.emplace_back(std::make_unique<fwtest::EnvVar>("PATH", root + "/bin:/usr/bin:/bin"));
    fw::Application::ResetForTesting();
    fw::Clipboard::ResetForTesting();
    fw::Screen::ResetForTesting();
    world = std::make_unique<fw::World>();
    scene = &world->CreateEmptyScene();
  }
  void TearDown() override {
    render = nullptr;
    world.reset();
    fw::ShareSheet::Install(nullptr);
    fw::Application::ResetForTesting();
    fw::Clipboard::ResetForTesting();
    fw::Screen::ResetForTesting();
    fw::Time::Reset();
    env.clear();
    tmp.reset();
  }

  SolidFrames* UseSolidFrames() {
    auto b = std::make_unique<SolidFrames>();
    SolidFrames* raw = b.get();
    render = &world->Ensure<fw::RenderSystem>();
    render->SetBackend(std::move(b));
    return raw;
  }
  // The headless runner's render system: the null backend draws nothing.
  void UseNoFrames() { render = &world->Ensure<fw::RenderSystem>(); }
  RecordingSheet* UseRecordingSheet() {
    auto s = std::make_shared<RecordingSheet>();
    fw::ShareSheet::Install(s);
    return s.get();
  }

  void Step(float dt = 1.0f / 60.0f) { world->Step(dt); }
  // Steps until `done` holds, at most `maxFrames` frames; whether it came.
  template <class F>
  bool StepUntil(F done, int maxFrames = 600, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step(dt);
    return done();
  }
  // A small script in the PATH folder that runs `body` (sh).
  std::string FakeTool(const std::string& name, const std::string& body) {
    const std::string path = root + "/bin/" + name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }

  std::unique_ptr<fwtest::TempDir> tmp;
  std::string root;
  std::vector<std::unique_ptr<fwtest::EnvVar>> env;
  std::unique_ptr<fw::World> world;
  fw::Scene* scene = nullptr;
  fw::RenderSystem* render = nullptr;
};

inline int* Counter(fw::Event& e) {
  static std::vector<std::shared_ptr<int>> keep;
  auto n = std::make_shared<int>(0);
  e.AddListener(nullptr, [n] { ++*n; });
  keep.push_back(n);
  return n.get();
}

}  // namespace sharetest
