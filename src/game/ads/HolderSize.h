// Sizing an ad's rectangle along its current anchors: the rectangle gets exactly the size given,
// whatever part of its parent the anchors already span.
#pragma once

namespace fw {
class RectTransform;
}

namespace fw::game {

void SetWidthAlongAnchors(RectTransform& rt, float width);
void SetHeightAlongAnchors(RectTransform& rt, float height);

}  // namespace fw::game
