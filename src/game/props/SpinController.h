// Turns an object about one axis at a number of revolutions per minute, but only while the own
// renderer is seen by a camera and the game is not paused; optionally plays a looping sound.
#pragma once
#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace fw::game {

class SpinController : public Component {
  FW_COMPONENT(SpinController)
 public:
  enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

  // --- Set by the scene ---
  std::string spinningItemPath;
  Ref<GameObject> spinningItemObject;
  float rpm = 20;
  Axis axis = Axis::Y;
  bool relativeToLocalSpace = true;
  AudioClipPtr spinningSound;

  void Stop() { stopped = true; }
  void Resume() { stopped = false; }
  bool IsStopped() const { return stopped; }
  // Read when the component starts; a later change does not move the turning transform.
  void SetSpinningItem(GameObject* go) { spinningItemObject = go; }
  GameObject* GetSpinningItem() const { return spinningItemObject.get(); }
  void SetRPM(float val) { rpm = val; }
  float GetRPM() const { return rpm; }
  void SetSpinningAxis(Axis val) { axis = val; }
  Axis GetSpinningAxis() const { return axis; }
  void SetRelativeToLocalSpace(bool val) { relativeToLocalSpace = val; }
  bool IsRelativeToLocalSpace() const { return relativeToLocalSpace; }
  // Whether the own renderer is seen by any camera; true without a renderer.
  bool IsVisible() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Ref<Transform> spinningItemXform;
  bool stopped = false;
  Ref<AudioSource> audsrc;
  Ref<Renderer> dummyRenderer;
};

}  // namespace fw::game
