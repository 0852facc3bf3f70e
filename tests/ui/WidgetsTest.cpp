/*
 * Tests layout, pointer hits and the behaviour of buttons, toggles, input fields and drop-downs,
 * by feeding input frame by frame and by calling the by-name helpers in `ui`. Two directions of y
 * are in use: the pointer is fed in pixels from the top, while screen rectangles and WidgetAt
 * count from the bottom. On the 600 px high screen, a press at y 120 therefore lands at y 480 of a
 * screen rectangle. The fixtures build their widgets in SetUp where the tests share them, and
 * event counters show how often something was reported.
 */
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/core/Utf8.h"

using namespace fw;
using fwtest::UiFixture;

namespace fw {
// Readable rectangles in failure messages.
void PrintTo(const Rect& r, std::ostream* o) { *o << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")"; }
}  // namespace fw

namespace {

// ---------------------------------------------------------------- rectangles

class RectTest : public UiFixture {};

// The size is the anchored share of the parent plus sizeDelta, and anchoredPosition moves the
// pivot from its place between the anchors. For "left column, inset" the height is 600 - 20 = 580
// and the pivot sits at y 300, so the lower edge is 300 - 290 = 10. For "top-right corner" the
// pivot is at (790, 590), which less the size of 50 gives (740, 540).
TEST_F(RectTest, AnchorsPivotsAndSizesOnTheScreen) {
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;
  } cases[] = {
      {"centred default", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 30}, {350, 285, 100, 30}},
      {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 30}, {370, 275, 100, 30}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {740, 540, 50, 50}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 40}, {0, 0, 800, 40}},
      {"left column, inset", {0, 0}, {0, 1}, {0, 0.5f}, {5, 0}, {120, -20}, {5, 10, 120, 580}},
      {"stretched, half", {0.25f, 0.5f}, {0.75f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 300, 400, 300}},
  };
  GameObject* canvas = MakeCanvas("Canvas");
  for (auto& c : cases) {
    auto* rt = scene->CreateObject(c.what, canvas->transform())->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.pos;
    rt->sizeDelta = c.size;
    // Read without a Step in between: the rectangle must follow the fields just set, not wait for
    // a frame.
    EXPECT_EQ(rt->screenRect(), c.expected) << c.what;
  }
}

TEST_F(RectTest, HelpersAndNesting) {
  GameObject* canvas = MakeCanvas("Canvas");
  // The canvas covers the screen whatever its own rectangle says.
  canvas->GetComponent<RectTransform>()->sizeDelta = {10, 10};
  EXPECT_EQ(canvas->GetComponent<RectTransform>()->screenRect(), (Rect{0, 0, 800, 600}));

  GameObject* panel = MakeRect("Panel", canvas, 100, 100, 200, 200);
  // The lower edge is 600 - 100 - 200 = 300, as screen rectangles count y upwards.
  EXPECT_EQ(panel->GetComponent<RectTransform>()->screenRect(), (Rect{100, 300, 200, 200}));
  auto* fill = scene->CreateObject("Fill", panel->transform())->AddComponent<RectTransform>();
  fill->Stretch(10);
  EXPECT_EQ(fill->screenRect(), (Rect{110, 310, 180, 180}));
  EXPECT_EQ(fill->parentRect(), (Rect{100, 300, 200, 200}));

  // An object without a rectangle in between is skipped: the nearest rectangle above counts.
  GameObject* plain = scene->CreateObject("Group", panel->transform());
  GameObject* deep = MakeRect("Deep", plain, 10, 20, 30, 40);
  // The panel's top is at y 500, so the lower edge is 500 - 20 - 40 = 440.
  EXPECT_EQ(deep->GetComponent<RectTransform>()->screenRect(), (Rect{110, 440, 30, 40}));

  // No rectangle above at all: placed on the full screen.
  auto* loose = scene->CreateObject("Loose")->AddComponent<RectTransform>();
  loose->Stretch(0);
  EXPECT_EQ(loose->screenRect(), (Rect{0, 0, 800, 600}));

  auto* sized = panel->GetComponent<RectTransform>();
  // rect() is measured from the pivot. SetTopLeft puts the pivot in the top-left corner, so the
  // area reaches from y -200 up to 0.
  EXPECT_EQ(sized->rect(), (Rect{0, -200, 200, 200})) << "pivot at the top-left corner";

  // The layout follows the screen size.
  Screen::SetSize(400, 300);
  // On a screen 300 px high the panel's lower edge is 300 - 100 - 200 = 0, and the inset of 10
  // comes on top of that.
  EXPECT_EQ(fill->screenRect(), (Rect{110, 10, 180, 180}));
}

// ---------------------------------------------------------------- pointer over widgets

class PointerTest : public UiFixture {};

TEST_F(PointerTest, OnlyRaycastTargetsOnShownCanvases) {
  GameObject* canvas = MakeCanvas("Canvas");
  auto* img = MakeWidget<Image>("Panel", canvas, 0, 0, 100, 100);  // top-left 100 x 100
  auto* label = MakeWidget<Text>("Label", canvas, 200, 0, 100, 100);
  label->text = "hello";
  auto* deco = MakeWidget<Image>("Deco", canvas, 400, 0, 100, 100);
  deco->raycastTarget = false;

  // WidgetAt takes y from the bottom, so 550 is 50 px below the top edge and in the middle of the
  // widgets' height.
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), img->gameObject());
  EXPECT_EQ(EventSystem::WidgetAt({150, 550}), nullptr) << "beside it";
  EXPECT_EQ(EventSystem::WidgetAt({250, 550}), nullptr) << "text takes no pointer by default";
  EXPECT_EQ(EventSystem::WidgetAt({450, 550}), nullptr) << "raycastTarget off";
  label->raycastTarget = true;
  EXPECT_EQ(EventSystem::WidgetAt({250, 550}), label->gameObject());

  // Each way of hiding is undone before the next one is tried, so a null result has a single
  // cause.
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), nullptr) << "hidden canvas (disabled)";
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  canvas->SetActive(false);
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), nullptr) << "hidden canvas (inactive)";
  canvas->SetActive(true);
  img->SetEnabled(false);
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), nullptr) << "disabled image";
  img->SetEnabled(true);
  img->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), nullptr) << "inactive widget";
}

TEST_F(PointerTest, TopMostBySortingOrderThenHierarchy) {
  // Made first but sorted above: the higher sorting order wins.
  GameObject* top = MakeCanvas("Top", 5);
  GameObject* bottom = MakeCanvas("Bottom", 0);
  auto* a = MakeWidget<Image>("A", top, 0, 0, 100, 100);
  auto* b = MakeWidget<Image>("B", bottom, 0, 0, 100, 100);
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), a->gameObject());
  // Sorting orders may be negative, and a change counts at once, without a Step.
  top->GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), b->gameObject());

  // Same order: the canvas made later is on top; in one canvas the later sibling and children.
  top->GetComponent<Canvas>()->sortingOrder = 0;
  EXPECT_EQ(EventSystem::WidgetAt({50, 550}), b->gameObject());
  auto* later = MakeWidget<Image>("Later", bottom, 50, 80, 100, 100);   // overlaps B's lower right
  auto* child = MakeWidget<Image>("Child", b->gameObject(), 60, 60, 10, 10);
  // The point is 90 px from the top, where B (0 to 100) and Later (80 to 180) overlap.
  EXPECT_EQ(EventSystem::WidgetAt({75, 510}), later->gameObject()) << "a later sibling is above";
  // Child is placed from B's corner and covers 60 to 70 px both ways. Later starts 80 px down, so
  // it plays no part here.
  EXPECT_EQ(EventSystem::WidgetAt({65, 535}), child->gameObject()) << "a child is above its parent";
  EXPECT_EQ(EventSystem::WidgetAt({20, 580}), b->gameObject());
}

TEST_F(PointerTest, MouseAndFingers) {
  GameObject* canvas = MakeCanvas("Canvas");
  MakeWidget<Button>("Button", canvas, 0, 0, 100, 100);
  Input::FeedMouseMove(50, 50);
  Step();
  EXPECT_TRUE(EventSystem::PointerOverWidget());
  // The mouse leaves the button first, so that a hit for finger 3 cannot come from the mouse.
  Input::FeedMouseMove(500, 50);
  Input::FeedTouch(3, TouchPhase::Began, 20, 20);
  Input::FeedTouch(4, TouchPhase::Began, 500, 500);
  Step();
  EXPECT_TRUE(EventSystem::PointerOverWidget(3));
  EXPECT_FALSE(EventSystem::PointerOverWidget(4));
  EXPECT_FALSE(EventSystem::PointerOverWidget(9)) << "no such finger";
}

// ---------------------------------------------------------------- buttons

class ButtonTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    MakeButton();
  }
  // Kept apart from SetUp so that a test which replaces the world can build the button again.
  void MakeButton() {
    canvas = MakeCanvas("Canvas");
    button = MakeWidget<Button>("OK", canvas, 100, 100, 200, 50);
    // The label covers the whole button, so presses in these tests meet the text first. They reach
    // the button because text is no raycast target by default.
    MakeWidget<Text>("Label", button->gameObject(), 0, 0, 200, 50)->text = "OK";
    clicks = Counter(button->onClick);
  }
  GameObject* canvas = nullptr;
  Button* button = nullptr;
  int* clicks = nullptr;
};

TEST_F(ButtonTest, PressAndReleaseOnTheButtonClicksOnce) {
  Press(150, 120);  // on the label, which lets the press through to the button
  EXPECT_EQ(*clicks, 0) << "not on the press";
  // Frames with the button held down must not click, and neither must the idle frames after the
  // release.
  Step();
  Step();
  // A different point from the press: the click needs the same widget, not the same pixel.
  Release(160, 130);
  EXPECT_EQ(*clicks, 1);
  Step();
  Step();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonTest, NoClickWhenReleasedElsewhereOrPressedElsewhere) {
  Press(150, 120);
  Release(500, 500);
  EXPECT_EQ(*clicks, 0);
  Press(500, 500);
  // A release on the button is not enough when the press began elsewhere.
  Release(150, 120);
  EXPECT_EQ(*clicks, 0);
  // A press and release queued between two frames still clicks (each gets its frame).
  Input::FeedMouseMove(150, 120);
  Input::FeedMouseButton(0, true);
  Input::FeedMouseButton(0, false);
  // The first Step handles the press and the second the queued release, so one Step would be too
  // few for the click.
  Step();
  Step();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonTest, NotInteractableOrHiddenDoesNothing) {
  button->interactable = false;
  Tap(150, 120);
  // A direct Click() obeys the same conditions as the pointer, so code cannot click a button that
  // the user could not.
  button->Click();
  EXPECT_EQ(*clicks, 0);
  button->interactable = true;
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  Tap(150, 120);
  EXPECT_EQ(*clicks, 0);
  canvas->GetComponent<Canvas>()->SetEnabled(true);
  button->gameObject()->SetActive(false);
  button->Click();
  EXPECT_EQ(*clicks, 0);
  button->gameObject()->SetActive(true);
  // With everything restored the click counts, which shows that the zeros above came from the
  // states and not from a broken button.
  button->Click();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonTest, CoveredButtonIsNotClicked) {
  GameObject* over = MakeCanvas("Popup", 10);
  // An image is a raycast target by default, so this one stops the press although it does nothing
  // with it.
  MakeWidget<Image>("Cover", over, 0, 0, 800, 600);
  Tap(150, 120);
  EXPECT_EQ(*clicks, 0);
}

TEST_F(ButtonTest, TouchTapClicks) {
  Input::FeedTouch(0, TouchPhase::Began, 150, 120);
  Step();
  Input::FeedTouch(0, TouchPhase::Ended, 150, 120);
  Step();
  EXPECT_EQ(*clicks, 1);
}

TEST_F(ButtonTest, WorksWhateverOrderTheSystemsAreMadeIn) {
  // The new world leaves canvas, button and clicks from SetUp pointing at things of the old one,
  // so MakeButton must run again before they are used.
  MakeWorld(/*uiFirst=*/true);
  MakeButton();
  Tap(150, 120);
  EXPECT_EQ(*clicks, 1);
}

// The result tells whether a click really took place: it is false for an unknown name, an object
// without a button and a button that is not interactable. No Step is needed.
TEST_F(ButtonTest, ClickByName) {
  EXPECT_TRUE(ui::Click("OK"));
  EXPECT_EQ(*clicks, 1);
  EXPECT_FALSE(ui::Click("Nothing"));
  EXPECT_FALSE(ui::Click("Label")) << "an object without a button";
  button->interactable = false;
  EXPECT_FALSE(ui::Click("OK"));
  EXPECT_EQ(*clicks, 1);
}

// ---------------------------------------------------------------- toggles

class ToggleTest : public UiFixture {};

TEST_F(ToggleTest, PressFlipsAndGraphicsFollow) {
  GameObject* canvas = MakeCanvas("Canvas");
  GameObject* go = MakeRect("Sound", canvas, 0, 0, 100, 100);
  GameObject* on = MakeRect("ImageOn", go, 0, 0, 100, 100);
  GameObject* off = MakeRect("ImageOff", go, 0, 0, 100, 100);
  auto* t = go->AddComponent<Toggle>();  // graphics wired after the toggle is made
  t->onGraphic = on;
  t->offGraphic = off;
  int* changes = Counter(t->onValueChanged);
  // The graphics were wired late, so a frame passes before they are compared with the state.
  Step();
  EXPECT_TRUE(t->isOn());
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());

  Press(50, 50);
  EXPECT_FALSE(t->isOn());
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  EXPECT_EQ(*changes, 1);
  Release(50, 50);
  EXPECT_FALSE(t->isOn()) << "the release does not flip it back";
  // The state flips on the press, unlike a button, which waits for the release. This whole tap
  // therefore adds one change, making two.
  Tap(50, 50);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(*changes, 2);

  t->SetIsOn(true);
  EXPECT_EQ(*changes, 2) << "no change, no event";
  // Without the event the graphics must still follow, or the picture would no longer match the
  // state.
  t->SetIsOnWithoutNotify(false);
  EXPECT_EQ(*changes, 2);
  EXPECT_TRUE(off->activeSelf());
  EXPECT_TRUE(ui::SetToggle("Sound", true));
  EXPECT_EQ(*changes, 3);
  EXPECT_TRUE(on->activeSelf());
  // ImageOn exists but has no Toggle, so the call reports failure.
  EXPECT_FALSE(ui::SetToggle("ImageOn", true));
}

// ---------------------------------------------------------------- input fields

class InputFieldTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject* canvas = MakeCanvas("Canvas");
    field = MakeWidget<InputField>("Name", canvas, 100, 100, 300, 40);
    edits = Counter(field->onEndEdit);
    changes = Counter(field->onValueChanged);
  }
  void Type(const std::string& s) {
    Input::FeedText(s);
    Step();
  }
  // Down and up get a frame each, so that the same key pressed again counts as a new press.
  void Key(KeyCode k) {
    Input::FeedKey(k, true);
    Step();
    Input::FeedKey(k, false);
    Step();
  }
  InputField* field = nullptr;
  int* edits = nullptr;
  int* changes = nullptr;
};

TEST_F(InputFieldTest, TypingGoesToTheFocusedFieldOnly) {
  Type("lost");
  EXPECT_EQ(field->text(), "") << "not focused yet";
  Tap(150, 120);
  EXPECT_TRUE(field->focused);
  Type("ab");
  Type("中");
  EXPECT_EQ(field->text(), "ab中");
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "ab") << "a whole character goes, not a byte";
  Key(KeyCode::Return);
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(*edits, 1);
  Type("x");
  EXPECT_EQ(field->text(), "ab");
  // The three changes are "ab", "中" and the Backspace. Focusing, Return and text typed without
  // focus add none.
  EXPECT_EQ(*changes, 3);
}

TEST_F(InputFieldTest, CharacterLimitCountsCharacters) {
  field->characterLimit = 4;
  Tap(150, 120);
  Type("ab");
  // Only two places are left, so the input is cut and not refused as a whole: "日本" goes in and "語"
  // is dropped.
  Type("日本語");
  EXPECT_EQ(field->text(), "ab日本");
  Type("x");
  EXPECT_EQ(field->text(), "ab日本");
  Key(KeyCode::Backspace);
  Type("é!");
  EXPECT_EQ(field->text(), "ab日é");
  field->characterLimit = 2;
  // The limit holds for text set from code as well. It counts characters, not bytes: "かな" is two
  // characters but six bytes in UTF-8.
  field->SetText("かなカナ");
  EXPECT_EQ(field->text(), "かな");
  EXPECT_EQ(utf8::Length(field->text()), 2u);
}

// A sequence cut short, such as E6 97 without its third byte, is one piece and goes in one
// Backspace. A continuation byte with no lead byte is a piece of its own, so "a\x80\x80" loses
// just the last byte.
TEST_F(InputFieldTest, BackspaceTakesOneCharacterAsTheTextIsRead) {
  // Bad bytes count as the characters the field shows for them: each piece goes at once.
  const struct {
    const char* name;
    std::string before, after;
  } cases[] = {
      {"ascii", "ab", "a"},
      {"two_bytes", "a\xC3\xA9", "a"},
      {"four_bytes", "a\xF0\x9F\x98\x80", "a"},
      {"stray_bytes", "a\x80\x80", "a\x80"},
      {"cut_piece", "x\xE6\x97", "x"},
      {"extra_continuation", "\xC3\xA9\x80", "\xC3\xA9"},
      {"single_stray", "\xFF", ""},
  };
  // One tap serves all cases, since neither SetText nor Backspace takes the focus away.
  Tap(150, 120);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field->SetText(c.before);
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), c.after);
  }
}

TEST_F(InputFieldTest, CharacterLimitCountsBadPiecesAsCharacters) {
  field->characterLimit = 2;
  field->SetText("\x80\x80\x80");
  EXPECT_EQ(field->text(), "\x80\x80");
  // The literal is split because a and b are hex digits and would otherwise be read as part of the
  // \x97 escape. The cut piece counts as one character and "a" as the second, so "b" falls away.
  field->SetText("\xE6\x97" "ab");
  EXPECT_EQ(field->text(), "\xE6\x97" "a");
}

TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
  Tap(150, 120);
  Type("Ann");
  Tap(700, 500);
  EXPECT_FALSE(field->focused);
  EXPECT_EQ(*edits, 1);
  // The field has lost the focus, so the key must leave the text alone.
  Key(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "Ann");
}

TEST_F(InputFieldTest, TypeByNameReplacesAndEnds) {
  field->SetText("old");
  // Needs no focus. The new text replaces "old" instead of being added to it, and onEndEdit is
  // raised as if the user had finished typing.
  EXPECT_TRUE(ui::Type("Name", "Tamsel 二"));
  EXPECT_EQ(field->text(), "Tamsel 二");
  EXPECT_EQ(*edits, 1);
  EXPECT_FALSE(ui::Type("Nobody", "x"));
  field->interactable = false;
  EXPECT_FALSE(ui::Type("Name", "y"));
  EXPECT_EQ(field->text(), "Tamsel 二");
}

// ---------------------------------------------------------------- drop-downs

class DropdownTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    GameObject* canvas = MakeCanvas("Canvas");
    // Fills the screen beneath the drop-down, so that a press which gets past the list would hit
    // it.
    MakeWidget<Button>("Behind", canvas, 0, 0, 800, 600);
    dd = MakeWidget<Dropdown>("Language", canvas, 100, 100, 200, 40);  // y from the top 100..140
    dd->options = {"English", "中文", "日本語"};
    changes = Counter(dd->onValueChanged);
  }
  Dropdown* dd = nullptr;
  int* changes = nullptr;
};

TEST_F(DropdownTest, OutOfRangeIsIgnored) {
  // Three options make 0 to 2 the valid values; the cases lie just below, just above and far above
  // that range.
  for (int v : {-1, 3, 99}) {
    dd->SetValue(v);
    dd->SetValueWithoutNotify(v);
    EXPECT_EQ(dd->value(), 0) << v;
  }
  dd->SetValue(0);
  EXPECT_EQ(*changes, 0) << "same value";
  dd->SetValue(2);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(*changes, 1);
  dd->SetValueWithoutNotify(1);
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(*changes, 1);
  EXPECT_FALSE(ui::Select("Language", 3));
  EXPECT_TRUE(ui::Select("Language", 0));
  EXPECT_EQ(dd->value(), 0);
}

TEST_F(DropdownTest, PressOpensThenChooses) {
  Tap(150, 120);
  ASSERT_TRUE(dd->expanded);
  // Rows of 40 px below the box: option 2 is at 220..260 from the top.
  EXPECT_EQ(dd->optionRect(2), (Rect{100, 340, 200, 40}));
  EXPECT_TRUE(EventSystem::PointerOverWidget()) << "the open list covers the screen";
  // 240 px from the top is the middle of option 2's row.
  Tap(150, 240);
  EXPECT_FALSE(dd->expanded);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(*changes, 1);

  Tap(150, 120);
  ASSERT_TRUE(dd->expanded);
  auto* behind = GameObject::FindByName("Behind")->GetComponent<Button>();
  // Counting starts here, with the list already open, so earlier taps cannot add to it.
  int* behindClicks = Counter(behind->onClick);
  Tap(600, 500);  // beside the list: closes it, and the button behind gets nothing
  EXPECT_FALSE(dd->expanded);
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(*behindClicks, 0);
}

TEST_F(DropdownTest, ListOpensUpwardAtTheBottom) {
  auto* rt = dd->GetComponent<RectTransform>();
  rt->SetTopLeft(100, 540, 200, 40);  // bottom edge at 20 px: no room below for 120 px
  // Three rows need 120 px but there are 20 below, so the list starts at the box's top edge, at y
  // 60. Option 0 is still the uppermost row: 60 + 120 - 40 = 140.
  EXPECT_EQ(dd->listRect(), (Rect{100, 60, 200, 120}));
  EXPECT_EQ(dd->optionRect(0), (Rect{100, 140, 200, 40}));
}

}  // namespace
