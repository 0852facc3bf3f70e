// A radar marker: floats at a fixed height straight above its owner (its parent), turned the way
// the owner faces, drawn with a material that tells the kind of owner.
#pragma once
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "game/core/FrameHold.h"

namespace fw::game {

class RadarItem : public Component {
  FW_COMPONENT(RadarItem)
 public:
  // An owner's marker: a copy of `tmpl` at (owner x, display height, owner z), no rotation, made a
  // child of the owner, keeping that world placement or taking it as its local one (the marker
  // moves itself above its parent every frame either way). Null without a template.
  static RadarItem* CreateFor(RadarItem* tmpl, Transform* owner, bool keepWorldPlacement);

  // --- Set on the marker template ---
  float displayHeight = 1000;  // world height
  bool enabledStatus = true;
  MaterialPtr radarMaterial;

  void RenderMaterial();
  // An empty material is ignored.
  void SetMaterial(const MaterialPtr& val);
  void SetDisplayHeight(float val) { displayHeight = val; }
  float GetDisplayHeight() const { return displayHeight; }
  // Once the marker has hidden itself it gets no frames; only activating its object brings it back.
  void SetEnableStatus(bool val) { enabledStatus = val; }
  bool IsEnabled() const { return enabledStatus; }

  // Level of detail for a far owner of a large city: the marker is not placed in the `frames`
  // frames after this one (its owner is not looked at then either), and sleeps through them.
  // Release ends it now and places the marker if it was left out in this frame.
  void HoldFrames(int frames);
  void Release();

  void Start() override;
  void Update() override;

 protected:
  // The turn a shape adds after each frame's placement.
  virtual void AfterPlacement() {}

 private:
  // What the last placement was made from.
  const Transform* placedUnder_ = nullptr;
  uint64_t ownerVersion_ = 0;
  uint64_t ownVersion_ = 0;
  float placedHeight_ = 0;
  FrameHold hold_;  // frames in which the marker is left out (it sleeps through them)
};

}  // namespace fw::game
