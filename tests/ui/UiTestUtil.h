/*
 * Gives UI tests a fresh world and helpers that build widgets and play a pointer. Press, Release
 * and Tap feed events into the global Input and then step the world, so the effect can be checked
 * as soon as they return. Input and Screen outlive a world, so they are reset around each test,
 * after the old world is gone in TearDown.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Widgets.h"

namespace fwtest {

// A world with the input and UI systems on an 800 x 600 screen.
class UiFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 800, kH = 600;
  void SetUp() override {
    fw::Input::Reset();
    fw::Screen::SetSize(kW, kH);
    MakeWorld(false);
  }
  // A fresh World; its systems made input first, or UI first.
  void MakeWorld(bool uiFirst) {
    // The old world goes before the new one is made, so the two never exist together. Pointers
    // into the old one must not be used after this.
    world.reset();
    world = std::make_unique<fw::World>();
    scene = &world->CreateEmptyScene();
    if (uiFirst) ui = &world->Ensure<fw::UiSystem>();
    input = &world->Ensure<fw::InputSystem>();
    ui = &world->Ensure<fw::UiSystem>();
  }
  void TearDown() override {
    world.reset();
    fw::Input::Reset();
    fw::Screen::ResetForTesting();
  }

  fw::GameObject* MakeCanvas(const std::string& name, int order = 0) {
    fw::GameObject* go = scene->CreateObject(name);
    go->AddComponent<fw::RectTransform>();
    go->AddComponent<fw::Canvas>()->sortingOrder = order;
    return go;
  }
  // A child with a rectangle given from the parent's top-left.
  fw::GameObject* MakeRect(const std::string& name, fw::GameObject* parent, float x, float y, float w, float h) {
    fw::GameObject* go = scene->CreateObject(name, parent->transform());
    go->AddComponent<fw::RectTransform>()->SetTopLeft(x, y, w, h);
    return go;
  }
  template <class T>
  T* MakeWidget(const std::string& name, fw::GameObject* parent, float x, float y, float w, float h) {
    return MakeRect(name, parent, x, y, w, h)->AddComponent<T>();
  }

  void Step() { world->Step(1 / 60.f); }
  // Pointer in top-left pixels, as the window feeds it.
  void Press(float x, float yTop) {
    fw::Input::FeedMouseMove(x, yTop);
    fw::Input::FeedMouseButton(0, true);
    Step();
  }
  void Release(float x, float yTop) {
    fw::Input::FeedMouseMove(x, yTop);
    fw::Input::FeedMouseButton(0, false);
    Step();
  }
  // Takes two frames, one for the press and one for the release.
  void Tap(float x, float yTop) {
    Press(x, yTop);
    Release(x, yTop);
  }
  // Counts raises of the event. Both the listener and counters_ share ownership of the number, so
  // the returned pointer stays good even after the event and its widget are destroyed.
  static int* Counter(fw::Event& e) {
    auto n = std::make_shared<int>(0);
    e.AddListener(nullptr, [n] { ++*n; });
    counters_.push_back(n);
    return n.get();
  }

  std::unique_ptr<fw::World> world;
  fw::Scene* scene = nullptr;
  fw::InputSystem* input = nullptr;
  fw::UiSystem* ui = nullptr;

 private:
  static inline std::vector<std::shared_ptr<int>> counters_;
};

}  // namespace fwtest
