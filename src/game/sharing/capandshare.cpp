/*
 * Builds its own button if needed, keeps it in place and turns each press into a capture routine.
 * Awake reuses a canvas and button already present under their names, so running it on a copied
 * object does not build a second set. Update repeats the placement each frame, which lets the
 * button follow a change of window height.
 */
#include "game/sharing/capandshare.h"

#include "engine/core/Scene.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Widgets.h"
#include "game/core/TextFormats.h"
#include "game/sharing/FrameToPng.h"

namespace fw::game {

namespace {
constexpr const char* kCanvasName = "Share Screenshot Canvas";
}

void capandshare::Awake() {
  GameObject* canvas = gameObject()->Find(kCanvasName);
  if (!canvas) {
    canvas = gameObject()->scene()->CreateObject(kCanvasName, transform());
    canvas->AddComponent<RectTransform>()->Stretch();
    canvas->AddComponent<Canvas>()->sortingOrder = 100;
  }
  GameObject* button = canvas->Find(kButtonName);
  if (!button) {
    button = gameObject()->scene()->CreateObject(kButtonName, canvas->transform());
    button->AddComponent<RectTransform>();
    auto* b = button->AddComponent<Button>();
    b->color = Color(0.93f, 0.93f, 0.95f, 1);
    GameObject* label = gameObject()->scene()->CreateObject("ShareScreenshotText", button->transform());
    label->AddComponent<RectTransform>()->Stretch();
    auto* t = label->AddComponent<Text>();
    t->text = "Share Screenshot";
    t->alignment = TextAnchor::MiddleCenter;
  }
  // Clones and rebuilt objects listen once.
  auto* b = button->GetComponent<Button>();
  b->onClick.RemoveListener(this, &capandshare::Press);
  b->onClick.AddListener(this, &capandshare::Press);
  button_ = button->GetComponent<RectTransform>();
  Place();
}

void capandshare::Update() { Place(); }

void capandshare::Place() {
  // The top edge is measured from the screen's top: at a height of 1080 it lies at 930 and the
  // bottom edge at 990, leaving 90 below.
  if (RectTransform* rt = button_.get()) rt->SetTopLeft(50, static_cast<float>(Screen::height() - 150), 180, 60);
}

void capandshare::Press() { StartRoutine(Capture()); }

Routine capandshare::Capture() {
  co_await EndOfFrame();
  // The name is stamped after the wait, when the frame is complete. lastFile_ changes only on a
  // successful write.
  const std::string path = Paths::Combine(Paths::PersistentDataDir(), text::NowText(text::kDataFileStamp) + ".png");
  // On a phone the picture would now go to the system's send intent; the desktop has none.
  if (WriteFrameToPng(path) == FrameWrite::Written) lastFile_ = path;
}

}  // namespace fw::game
