#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/ui/UiSystem.h"

namespace fw {

namespace {
template <class T>
void AddLive(T* t) {
  World::Get().Ensure<UiSystem>().Add(t);
}
template <class T>
void RemoveLive(T* t) {
  if (UiSystem* ui = UiSystem::Current()) ui->Remove(t);
}
}  // namespace

namespace {
uint64_t g_canvasSeq = 0;
const std::vector<Canvas*> kNoCanvases;
}  // namespace

Canvas::Canvas() : seq_(++g_canvasSeq) {}
Canvas::Canvas(const Canvas& o) : Component(o), sortingOrder(o.sortingOrder), seq_(++g_canvasSeq) {}
Canvas::~Canvas() { OnDisable(); }

void Canvas::OnEnable() { AddLive(this); }
void Canvas::OnDisable() { RemoveLive(this); }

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
