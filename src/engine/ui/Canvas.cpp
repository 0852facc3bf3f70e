/*
 * Enabled canvases join the UI system's list, and shown() filters and sorts that list for drawing.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
uint64_t g_canvasSeq = 0;
const std::vector<Canvas*> kNoCanvases;
}  // namespace

Canvas::Canvas() : seq_(++g_canvasSeq) {}
// A copy takes its own number, so it sorts after its source while their sortingOrder is equal.
Canvas::Canvas(const Canvas& o) : Component(o), sortingOrder(o.sortingOrder), seq_(++g_canvasSeq) {}
// A canvas destroyed while still enabled must leave too, or the list would keep a dangling
// pointer.
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnEnable() { UiSystem::Join(this); }
void Canvas::OnDisable() { UiSystem::Leave(this); }

std::vector<Canvas*> Canvas::shown() {
  std::vector<Canvas*> out;
  UiSystem* ui = UiSystem::Current();
  for (Canvas* c : ui ? ui->canvases() : kNoCanvases)
    if (c->live()) out.push_back(c);
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->seq_ < b->seq_;
  });
  return out;
}

}  // namespace fw
