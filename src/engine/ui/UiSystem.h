// Routes pointer presses to widgets (a press and release on a button clicks it; a press on an
// input field focuses it for typing), in the input phase of the frame. It keeps the World's
// enabled canvases, drop-downs and input fields; made on first need.
#pragma once
#include <vector>

#include "engine/core/World.h"

namespace fw {

class Canvas;
class Dropdown;
class InputField;

class UiSystem : public System {
 public:
  explicit UiSystem(World& world);
  ~UiSystem() override;
  // The live World's, or null when nothing has made it yet.
  static UiSystem* Current() { return World::FindInLive<UiSystem>(); }
  // A widget joins the live World's UI as it is enabled, and leaves it as it is disabled or goes.
  template <class T>
  static void Join(T* t) {
    World::Get().Ensure<UiSystem>().Add(t);
  }
  template <class T>
  static void Leave(T* t) {
    if (UiSystem* ui = Current()) ui->Remove(t);
  }
  void Step(Phase phase) override;

  // In the order enabled.
  const std::vector<Canvas*>& canvases() const { return canvases_; }
  const std::vector<Dropdown*>& dropdowns() const { return dropdowns_; }
  const std::vector<InputField*>& inputFields() const { return inputFields_; }
  void Add(Canvas* c);
  void Remove(Canvas* c);
  void Add(Dropdown* d);
  void Remove(Dropdown* d);
  void Add(InputField* f);
  void Remove(InputField* f);

 private:
  GameObject* pressed_ = nullptr;
  RefBase pressedRef_;
  std::vector<Canvas*> canvases_;
  std::vector<Dropdown*> dropdowns_;
  std::vector<InputField*> inputFields_;
};

}  // namespace fw
