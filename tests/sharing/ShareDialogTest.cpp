// The desktop share dialog, operated by widget name as scripts do (nothing is drawn here):
// its actions run the desktop's tools (fakes on PATH), and its callback comes once.
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "SharingTestUtil.h"
#include "engine/platform/Files.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/ShareDialog.h"
#include "engine/ui/Widgets.h"
#include "game/sharing/ScreenShotSharing.h"
#include "support/RunProgram.h"

using namespace fw;
using namespace sharetest;

namespace {

// Polls every 5 ms until the path exists or 20 seconds have passed on the steady clock, which
// changes to the wall time do not disturb.
bool WaitForFile(const std::string& p) {
  // The tools are started and left to run: wait for what they leave behind.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!FileExists(p) && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Looks once more after the loop, so a file that appears just as the deadline passes still
  // counts as found.
  return FileExists(p);
}

// Arguments written one per NUL-terminated record, so newlines and spaces survive.
std::vector<std::string> ReadArgs(const std::string& path) {
  std::vector<std::string> out;
  // A record ends at its NUL: "a\0b\0" gives {"a", "b"}, two NULs in a row give an empty argument,
  // and an empty file gives no arguments. Bytes after the last NUL are dropped.
  std::string all = fwtest::ReadFile(path), cur;
  for (char c : all) {
    if (c == '\0') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  return out;
}

class ShareDialogTest : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so without this
    // check the code below would run with no root folder or world.
    if (HasFatalFailure()) return;
    picture = root + "/cache/20260102030405.png";
    FrameImage img;
    img.width = 40;
    img.height = 30;
    // 40 x 30 pixels of 3 bytes make 3600 bytes, each 90. The thumbnail test relies on both the
    // width and this value.
    img.rgb.assign(size_t(40) * 30 * 3, 90);
    ASSERT_TRUE(WritePng(img, picture));
    sheet = std::make_shared<DesktopShareSheet>();
  }
  // A tool that records its arguments into `file`, then renames it into place.
  void Recorder(const std::string& tool, const std::string& file) {
    // The rename is what lets WaitForFile go by existence alone: the name appears once all
    // arguments are in it. Writing straight to `file` would let a test read half a list. The paths
    // stand in single quotes in the script, so they must hold none themselves.
    FakeTool(tool, "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + file + ".tmp'\nmv '" + file + ".tmp' '" +
                       file + "'");
  }
  ShareDialog* Open(ShareRequest r, ShareCallback cb = nullptr) {
    // The default callback writes to the fixture's fields, so `calls` adds up over the dialogs a
    // test opens. A test that passes its own callback leaves these fields alone.
    if (!cb) cb = [this](ShareResult res, const std::string& target) {
      ++calls;
      lastResult = res;
      lastTarget = target;
    };
    sheet->Open(r, cb);
    return sheet->dialog();
  }
  ShareRequest Request() const { return {picture, "Tamsel at the tower", "A ride through Vevudodu Rure #fareway", "Share"}; }
  Button* ButtonNamed(const std::string& n) {
    GameObject* go = GameObject::FindByName(n);
    return go ? go->GetComponent<Button>() : nullptr;
  }
  std::string Hint() { return GameObject::FindByName("ShareHint")->GetComponent<Text>()->text; }

  std::string picture;
  std::shared_ptr<DesktopShareSheet> sheet;
  int calls = 0;
  ShareResult lastResult = ShareResult::Undetermined;
  std::string lastTarget;
};

TEST_F(ShareDialogTest, ShowsTheRequestAndClosesWithOneCallback) {
  ShareDialog* d = Open(Request());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(GameObject::FindByName("ShareSubject")->GetComponent<Text>()->text, "Tamsel at the tower");
  EXPECT_EQ(GameObject::FindByName("ShareMessage")->GetComponent<Text>()->text, "A ride through Vevudodu Rure #fareway");
  auto* thumb = GameObject::FindByName("ShareThumbnail")->GetComponent<Image>();
  ASSERT_TRUE(thumb->sprite);
  EXPECT_EQ(thumb->sprite->width(), 40);
  // EXPECT_EQ on floats is exact, so the expected red is worked out as 90 / 255.f (about 0.353)
  // and not written as a rounded decimal.
  EXPECT_EQ(thumb->sprite->GetPixel(5, 5).r, Color(90 / 255.f, 0, 0).r);
  // On top of every other canvas, and it takes presses so nothing under it is tapped.
  auto shown = Canvas::shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back()->gameObject()->name(), "Share Dialog");
  EXPECT_TRUE(EventSystem::WidgetAt(Vec2(5, 5)) != nullptr);

  Step();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(ui::Click("ShareClose"));
  // The callback comes inside the click, before another frame runs. The dialog's objects are
  // looked for only after the next Step.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lastResult, ShareResult::NotShared);
  Step();
  EXPECT_EQ(GameObject::FindByName("Share Dialog"), nullptr);
  EXPECT_EQ(sheet->dialog(), nullptr);
  EXPECT_FALSE(ui::Click("ShareClose"));
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(calls, 1);
}

TEST_F(ShareDialogTest, SaveCopiesIntoThePicturesFolderUnderFreeNames) {
  struct Case {
    const char* what;
    bool tool;
  } cases[] = {{"xdg-user-dir answers", true}, {"no xdg-user-dir: ~/Pictures", false}};
  // The cases share one bin folder, so each pass first unlinks the fake tool. Otherwise the script
  // left by the first case would answer in the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string pics = c.tool ? root + "/my pictures/shots" : root + "/home/Pictures";
    ::unlink((root + "/bin/xdg-user-dir").c_str());
    // Without the tool PATH holds only our own folder (the fakes need only /bin/sh).
    std::optional<fwtest::EnvVar> path;
    // The optional changes PATH for the second case alone and puts it back when the pass ends.
    // With the system folders still on PATH, an installed xdg-user-dir could answer.
    if (!c.tool) path.emplace("PATH", root + "/bin");
    // The fake answers only when asked for PICTURES. Its folder has a space in its name and does
    // not exist yet, so saving has to create it as well.
    if (c.tool) FakeTool("xdg-user-dir", "[ \"$1\" = PICTURES ] && printf '%s\\n' '" + pics + "'");
    ShareDialog* d = Open(Request());
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(ui::Click("ShareSave"));
    EXPECT_TRUE(ui::Click("ShareSave"));
    const auto names = fwtest::FilesIn(pics);
    // The second save must not overwrite the first, so it takes the suffix -2. It is listed first
    // because '-' (45) sorts before '.' (46).
    EXPECT_EQ(names, (std::vector<std::string>{"20260102030405-2.png", "20260102030405.png"}));
    EXPECT_EQ(fwtest::ReadFile(pics + "/20260102030405.png"), fwtest::ReadFile(picture));
    EXPECT_NE(d->status().find(pics + "/20260102030405-2.png"), std::string::npos) << d->status();
    ASSERT_TRUE(ui::Click("ShareClose"));
    EXPECT_EQ(lastResult, ShareResult::Shared);
    EXPECT_EQ(lastTarget, "pictures");
    // Lets the closed dialog go, so that the next pass finds widgets by name in its own dialog.
    Step();
  }
}

TEST_F(ShareDialogTest, MailHandsEveryArgumentOverSeparately) {
  const std::string args = root + "/mail-args";
  // The fake must be in place before Open: whether a tool is there has been settled by the time
  // Open returns, as the button is checked with no Step between.
  Recorder("xdg-email", args);
  const std::string marker = root + "/pwned";
  ShareRequest r = Request();
  // Quotes, semicolons and substitutions must reach the tool as plain text. If a shell read any of
  // them as syntax, the marker file would appear.
  r.subject = "Tamsel's \"ride\"; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`";
  r.text = "two  spaces\nnew line | & > " + marker;
  ShareDialog* d = Open(r);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(ButtonNamed("ShareMail")->interactable);
  ASSERT_TRUE(ui::Click("ShareMail"));
  ASSERT_TRUE(WaitForFile(args));
  EXPECT_EQ(ReadArgs(args), (std::vector<std::string>{"--subject", r.subject, "--body", r.text, "--attach", picture}));
  // The missing marker means something only now that the tool has run, hence the wait for its
  // arguments first.
  EXPECT_FALSE(FileExists(marker));
}

TEST_F(ShareDialogTest, MissingToolsSwitchTheirActionsOffWithAHint) {
  // PATH holds only our bin folder: no xdg-email, no xdg-open.
  fwtest::EnvVar path("PATH", root + "/bin");
  ShareDialog* d = Open(Request());
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(ButtonNamed("ShareMail")->interactable);
  EXPECT_FALSE(ButtonNamed("ShareFolder")->interactable);
  EXPECT_TRUE(ButtonNamed("ShareSave")->interactable);
  EXPECT_TRUE(ButtonNamed("ShareCopy")->interactable);
  EXPECT_NE(Hint().find("xdg-email is not installed"), std::string::npos) << Hint();
  EXPECT_NE(Hint().find("xdg-open is not installed"), std::string::npos) << Hint();
  // A click on a button that is switched off reports false.
  EXPECT_FALSE(ui::Click("ShareMail"));
  EXPECT_TRUE(ui::Click("ShareClose"));
  EXPECT_EQ(calls, 1);
}

TEST_F(ShareDialogTest, WithoutAPictureSaveIsOffAndMailSendsTheTextAlone) {
  const std::string args = root + "/mail-args";
  Recorder("xdg-email", args);
  ShareRequest r = Request();
  // An empty path is how a request says there is no picture. ScreenShotSharing hands over the same
  // when its write fails.
  r.file = "";
  ShareDialog* d = Open(r);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(ButtonNamed("ShareSave")->interactable);
  // The first letter is left out so that the match does not depend on its capital.
  EXPECT_NE(Hint().find("o picture was written"), std::string::npos) << Hint();
  EXPECT_TRUE(GameObject::FindByName("ShareNoPicture") != nullptr);
  ASSERT_TRUE(ui::Click("ShareMail"));
  ASSERT_TRUE(WaitForFile(args));
  // No --attach at all, rather than one followed by an empty path.
  EXPECT_EQ(ReadArgs(args), (std::vector<std::string>{"--subject", r.subject, "--body", r.text}));
}

TEST_F(ShareDialogTest, CopyPutsTheMessageOnTheClipboard) {
  std::string taken;
  Clipboard::InstallWriter([&](const std::string& t) {
    taken = t;
    return true;
  });
  ShareDialog* d = Open(Request());
  ASSERT_TRUE(ui::Click("ShareCopy"));
  EXPECT_EQ(taken, Request().text);
  EXPECT_NE(d->status().find("clipboard"), std::string::npos);
  // A clipboard that refuses is said so, once, and the dialog stays.
  Clipboard::InstallWriter([](const std::string&) { return false; });
  testing::internal::CaptureStderr();
  ASSERT_TRUE(ui::Click("ShareCopy"));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  // rfind with position 0 can match only at the start, so this is a prefix check. With the single
  // newline above it means exactly one line, and it carries the program's name.
  EXPECT_EQ(err.rfind("fareway: ", 0), 0u) << err;
  EXPECT_EQ(calls, 0);
}

TEST_F(ShareDialogTest, FolderOpensTheFolderHoldingThePicture) {
  const std::string args = root + "/open-args";
  Recorder("xdg-open", args);
  Open(Request());
  ASSERT_TRUE(ui::Click("ShareFolder"));
  ASSERT_TRUE(WaitForFile(args));
  EXPECT_EQ(ReadArgs(args), (std::vector<std::string>{root + "/cache"}));
}

TEST_F(ShareDialogTest, OpeningAnotherClosesTheFirstWithItsCallback) {
  int first = 0;
  Open(Request(), [&](ShareResult, const std::string&) { ++first; });
  Open(Request());
  // Checked before any Step: the first dialog's callback comes within the second Open.
  EXPECT_EQ(first, 1);
  Step();
  int dialogs = 0;
  world->ForEachObject([&](GameObject& g) { dialogs += g.name() == "Share Dialog"; });
  EXPECT_EQ(dialogs, 1);
  ui::Click("ShareClose");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(calls, 1);
}

// The scene goes while the dialog is open: the callback still comes once, and a share component
// destroyed with the scene is not called.
TEST_F(ShareDialogTest, UnloadingTheSceneClosesTheDialogOnce) {
  world->RegisterScene("Level", [](Scene& s) {
    s.CreateObject("Level")->AddComponent<game::ScreenShotSharing>();
  });
  world->RegisterScene("Next", [](Scene& s) { s.CreateObject("Empty"); });
  ASSERT_TRUE(world->LoadSceneNow("Level"));
  UseSolidFrames();
  ShareSheet::Install(sheet);
  auto* share = GameObject::FindByName("Level")->GetComponent<game::ScreenShotSharing>();
  int finished = 0;
  share->FinishedProcessing.AddListener(nullptr, [&] { ++finished; });
  Step();
  share->Share("s", "m", "h", 0.1f);
  ASSERT_TRUE(StepUntil([&] { return sheet->dialog() != nullptr; }));

  // A plain callback too, from a dialog opened by hand in the same scene.
  ShareDialog* second = ShareDialog::Create(Request(), [&](ShareResult, const std::string&) { ++calls; });
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(world->LoadSceneNow("Next"));
  // Only the dialog opened by hand counts into `calls`; the other one answers to the component.
  // Both checks come before a Step, so the closing must happen inside LoadSceneNow.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(finished, 0) << "the share component went with the scene";
  EXPECT_EQ(GameObject::FindByName("Share Dialog"), nullptr);
  for (int i = 0; i < 5; ++i) Step();
  EXPECT_EQ(calls, 1);
}

}  // namespace
