// The root of a UI tree: shown while enabled on an active object, drawn by sorting order.
// The World's UI system keeps the enabled ones.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace fw {

// The root of a UI tree. Shown while enabled on an active object; higher sortingOrder on top.
class Canvas : public Component {
  FW_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  // Canvases on active objects, enabled, in drawing order (lowest first; equal orders in the
  // order the canvases were made).
  static std::vector<Canvas*> shown();

  Canvas();
  Canvas(const Canvas& o);
  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  uint64_t creationIndex() const { return seq_; }

 private:
  uint64_t seq_;
};

}  // namespace fw
