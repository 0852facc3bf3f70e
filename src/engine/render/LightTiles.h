// Splits a large object's share of the screen into rectangles that each take only the per-pixel
// lights able to reach the part of the object seen there: fewer lights per pixel, and no lamp lost.
#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/LightPick.h"
#include "engine/render/Mesh.h"

namespace fw {

// Pixels [x0, x1) x [y0, y1), rows from the bottom as GL counts them.
struct ScreenRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool operator==(const ScreenRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// The pixels of `viewport` that the box can cover seen through `viewProj` (one pixel spare);
// the whole viewport when the box reaches behind the camera, empty when it lies off screen.
ScreenRect ProjectBounds(const Mat4& viewProj, const Bounds& b, const ScreenRect& viewport);

// One rectangle of an object with its own choice of lights (the vertex lights stay the object's).
struct LitPiece {
  ScreenRect rect;
  LightPick lights;
};

// Cuts `objectRect` into pieces along a grid of `cell` pixels. A piece takes, of the object's
// per-pixel lights and then of its spare forced ones, those whose reach shows on that piece, at
// most `maxPixel`; a light's reach is where the parts of the bounds it reaches (boxes of a few
// units) project. Forced lights come before automatic ones as they did for the whole; the vertex
// lights stay the object's. Neighbouring cells with the same lights are joined. One piece, the
// pick unchanged, when splitting would change nothing.
std::vector<LitPiece> SplitByLightReach(const std::vector<FrameLight>& lights, const LightPick& pick, const Bounds& b,
                                        const Mat4& viewProj, const ScreenRect& viewport, const ScreenRect& objectRect,
                                        int maxPixel, int cell = 32);

}  // namespace fw
