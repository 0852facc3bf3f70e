// The capture-and-share flow of ScreenShotSharing: one capture at a time, the file written at the
// end of the frame before the sheet opens, real-time waits, the editor's log line, faults.
#include <ctime>
#include <regex>

#include "SharingTestUtil.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/platform/Files.h"
#include "engine/render/RenderBackend.h"
#include "game/sharing/ScreenShotSharing.h"

using namespace fw;
using fw::game::ScreenShotSharing;
using namespace sharetest;

namespace {

// The name a capture gets for a given second, in local time: 3:04:05 on 2 January 2026 gives
// 20260102030405. These 14 characters and the NUL fit easily in the buffer.
std::string Stamp(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d%H%M%S", &local);
  return buf;
}

// Puts the share component on the same object as an AudioSource and counts its two events. A test
// picks its frame source and sheet before it steps a capture.
class ShareFlow : public ShareFixture {
 protected:
  void SetUp() override {
    ShareFixture::SetUp();
    if (HasFatalFailure()) return;
    GameObject* go = scene->CreateObject("Level");
    source = go->AddComponent<AudioSource>();
    share = go->AddComponent<ScreenShotSharing>();
    share->SetStartCaptureSound(synth::Shutter());
    // Counter keeps its integers in a static list, so these pointers stay readable even after a
    // test destroys the component.
    finished = Counter(share->FinishedProcessing);
    opened = Counter(share->ShareSheetOpened);
    Step();  // Start
  }
  std::string CacheDir() const { return root + "/cache/fareway"; }

  ScreenShotSharing* share = nullptr;
  AudioSource* source = nullptr;
  int* finished = nullptr;
  int* opened = nullptr;
};

TEST_F(ShareFlow, TwoSharesInOneFrameGiveOneFileOneSheetOneFinish) {
  UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  share->Share("Subject", "Message", "Heading", 0.5f);
  share->Share("Other", "Other", "Other", 0.5f);  // the same frame: dropped
  // Checked before any Step, so the sound has to start inside Share itself.
  EXPECT_EQ(source->oneShots().size(), 1u) << "one shutter sound";
  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  // 60 steps of 1/60 s make one second, twice the wait, so a sheet from the dropped call would
  // have opened by now.
  for (int i = 0; i < 60; ++i) Step();
  EXPECT_EQ(sheet->opened.size(), 1u);
  EXPECT_EQ(fwtest::FilesIn(CacheDir()).size(), 1u);
  EXPECT_EQ(*opened, 1);
  EXPECT_EQ(*finished, 0) << "the capture lasts until the sheet closes";
  EXPECT_TRUE(share->IsProcessing());

  sheet->Answer();
  EXPECT_EQ(*finished, 1);
  EXPECT_FALSE(share->IsProcessing());
  sheet->Answer();  // a sheet that answers twice ends nothing more
  EXPECT_EQ(*finished, 1);

  // The next Share is a new capture.
  share->Share();
  EXPECT_TRUE(share->IsProcessing());
  ASSERT_TRUE(StepUntil([&] { return sheet->opened.size() == 2; }));
  sheet->Answer(0);  // the old sheet's late answer is not this capture's
  EXPECT_EQ(*finished, 1);
  // The recording sheet keeps callbacks in the order of opening: index 1 belongs to the capture
  // now running, index 0 to the finished one.
  sheet->Answer(1);
  EXPECT_EQ(*finished, 2);
}

TEST_F(ShareFlow, FileIsWrittenBeforeTheSheetOpensNamedByTheCaptureSecond) {
  SolidFrames* frames = UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  bool fileAtOpenedEvent = false;
  share->ShareSheetOpened.AddListener(nullptr, [&] { fileAtOpenedEvent = FileExists(share->CapturePath()); });
  share->Share("Arrived at the tower", "Line one\nLine two #tag", "Share with", 0.5f);
  // The clock is read on both sides of the step because the second may turn during it. If it goes
  // from 05 to 06, a name with either is accepted by the loop below.
  const std::time_t before = std::time(nullptr);
  Step();  // the capture frame
  const std::time_t after = std::time(nullptr);
  const std::string path = share->CapturePath();
  ASSERT_FALSE(path.empty());
  EXPECT_TRUE(FileExists(path)) << "written in the frame Share was called in";
  EXPECT_TRUE(sheet->opened.empty());
  std::smatch m;
  const std::string name = path.substr(path.find_last_of('/') + 1);
  ASSERT_TRUE(std::regex_match(name, m, std::regex(R"((\d{14})\.png)"))) << name;
  bool inWindow = false;
  for (std::time_t t = before; t <= after; ++t) inWindow |= m[1] == Stamp(t);
  EXPECT_TRUE(inWindow) << name;
  EXPECT_EQ(path, CacheDir() + "/" + name);

  FrameImage png;
  ASSERT_TRUE(ReadPng(path, png));
  EXPECT_EQ(png.width, frames->w);
  EXPECT_EQ(png.height, frames->h);
  // The values are the red and green of SolidFrames, {200, 40, 20}; reading 200 first also shows
  // that the channels were not swapped.
  EXPECT_EQ(png.rgb[0], 200);
  EXPECT_EQ(png.rgb[1], 40);

  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  const auto& o = sheet->opened[0];
  EXPECT_TRUE(o.fileThere);
  EXPECT_TRUE(fileAtOpenedEvent);
  EXPECT_EQ(o.request.file, path);
  EXPECT_EQ(o.request.subject, "Arrived at the tower");
  EXPECT_EQ(o.request.text, "Line one\nLine two #tag");
  EXPECT_EQ(o.request.title, "Share with");
}

// The wait before the sheet is real time: it runs on while the game is frozen.
TEST_F(ShareFlow, SheetOpensAfterTheWaitInRealTimeAtAnyTimeScale) {
  struct Case {
    float wait, scale;
  } cases[] = {{0.5f, 1}, {0.5f, 0}, {2.0f, 0}, {0.0f, 0}};
  UseSolidFrames();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wait " << c.wait << " scale " << c.scale);
    // A new sheet for each pass, so `opened` starts empty and Answer() means this pass's capture.
    RecordingSheet* sheet = UseRecordingSheet();
    Time::SetTimeScale(c.scale);
    share->Share("s", "m", "h", c.wait);
    Step(0.05f);  // the capture frame
    const double captured = Time::real();
    ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }, 200, 0.05f));
    // Not before the wait is over, and less than two 0.05 s steps after it: a wait of 0.5 s must
    // open the sheet after 0.5 s and before 0.6 s. The 1e-6 absorbs the rounding of summed steps.
    EXPECT_GE(Time::real() + 1e-6, captured + c.wait);
    EXPECT_LT(Time::real(), captured + c.wait + 0.1 + 1e-6);
    sheet->Answer();
    EXPECT_FALSE(share->IsProcessing());
  }
  Time::SetTimeScale(1);
}

TEST_F(ShareFlow, EditorLogsTheSavedPathAndFinishesAfterTheWaitWithoutASheet) {
  UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  Application::SetPlatform(PlatformKind::DevelopmentEditor);
  Time::SetTimeScale(0);
  share->Share("s", "m", "h", 0.5f);
  testing::internal::CaptureStdout();
  Step(0.1f);
  const double captured = Time::real();
  const bool done = StepUntil([&] { return *finished > 0; }, 100, 0.1f);
  // Taken before the ASSERT, which would otherwise leave the test with stdout still redirected.
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(done);
  // Five steps of 0.1 s make the wait of 0.5 s exactly; one frame too many would give 0.6 and
  // fail.
  EXPECT_NEAR(Time::real() - captured, 0.5, 1e-6);
  EXPECT_TRUE(sheet->opened.empty());
  EXPECT_EQ(*opened, 0);
  // The whole output is compared, so anything else printed during the capture or the wait fails
  // too.
  EXPECT_EQ(out, "Screen pixels saved to " + share->CapturePath() + "\n");
  EXPECT_TRUE(FileExists(share->CapturePath()));
  EXPECT_FALSE(share->IsProcessing());
  for (int i = 0; i < 30; ++i) Step(0.1f);
  EXPECT_EQ(*finished, 1);
  Time::SetTimeScale(1);
}

// Headless runs draw nothing: no file, the same events, and the path still shown.
TEST_F(ShareFlow, WithoutAFrameNoFileIsWrittenAndTheFlowGoesOn) {
  UseNoFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  testing::internal::CaptureStderr();
  share->Share("s", "m", "h", 0.5f);
  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a headless run has nothing to report";
  EXPECT_TRUE(fwtest::FilesIn(CacheDir()).empty());
  EXPECT_EQ(sheet->opened[0].request.file, "");
  // The path is chosen even though nothing is written to it, while the request's file stays empty.
  // Whoever needs the picture must go by the request or share.written, not by CapturePath.
  EXPECT_EQ(share->CapturePath().rfind(CacheDir() + "/", 0), 0u) << share->CapturePath();
  FlatState st;
  share->WriteState(st);
  EXPECT_EQ(st.Get("share.file"), share->CapturePath());
  EXPECT_EQ(st.Get("share.written"), "false");
  EXPECT_EQ(*opened, 1);
  sheet->Answer();
  EXPECT_EQ(*finished, 1);
}

TEST_F(ShareFlow, AFailedWriteIsReportedOnceAndTheSheetOpensWithoutAPicture) {
  // The cache "folder" is a file: nothing can be made below it, whoever runs the test.
  std::ofstream(root + "/not-a-folder") << "x";
  // Covers the fixture's value and goes at the end of this test, before TearDown puts back the one
  // from outside. The component already exists here, so the folder has to be looked up for each
  // capture.
  fwtest::EnvVar cache("XDG_CACHE_HOME", root + "/not-a-folder");
  UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  share->Share("s", "m", "h", 0.5f);
  testing::internal::CaptureStderr();
  Step();
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string line = "fareway: cannot write screenshot " + share->CapturePath() + ": ";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  // The first and the last match are the same, so the line occurs once. Other lines on stderr are
  // allowed.
  EXPECT_EQ(err.find(line), err.rfind(line)) << "one line for the failed write";
  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  EXPECT_EQ(sheet->opened[0].request.file, "");
  EXPECT_FALSE(share->IsWritten());
  sheet->Answer();
  EXPECT_EQ(*finished, 1);
}

TEST_F(ShareFlow, StateShowsTheShareOnlyWhileItRuns) {
  UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  FlatState idle;
  share->WriteState(idle);
  // An idle component writes no keys at all, rather than empty or false ones.
  EXPECT_TRUE(idle.values.empty());
  share->Share("Subject", "Message", "h", 0.5f);
  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  FlatState busy;
  share->WriteState(busy);
  EXPECT_EQ(busy.Get("share.file"), share->CapturePath());
  EXPECT_EQ(busy.Get("share.written"), "true");
  EXPECT_EQ(busy.Get("share.subject"), "Subject");
  EXPECT_EQ(busy.Get("share.message"), "Message");
  sheet->Answer();
  FlatState after;
  share->WriteState(after);
  EXPECT_TRUE(after.values.empty());
}

TEST_F(ShareFlow, ASheetThatAnswersAfterTheComponentIsGoneCallsNothing) {
  UseSolidFrames();
  RecordingSheet* sheet = UseRecordingSheet();
  share->Share("s", "m", "h", 0.1f);
  ASSERT_TRUE(StepUntil([&] { return !sheet->opened.empty(); }));
  // The sheet still holds the callback after the component is destroyed, so that callback must
  // notice its owner is gone before it touches it.
  Component::Destroy(share);
  Step();
  sheet->Answer();
  EXPECT_EQ(*finished, 0);
}

TEST_F(ShareFlow, NoSoundWithoutASourceOrAClip) {
  UseSolidFrames();
  UseRecordingSheet();
  GameObject* bare = scene->CreateObject("Bare");
  auto* quiet = bare->AddComponent<ScreenShotSharing>();
  quiet->SetStartCaptureSound(synth::Shutter());
  // The two halves of the case: `quiet` has a clip but no AudioSource on its object, `share` has a
  // source but no clip.
  share->SetStartCaptureSound(nullptr);
  Step();
  quiet->Share();
  share->Share();
  // Missing sound does not stop the capture.
  EXPECT_TRUE(quiet->IsProcessing());
  EXPECT_TRUE(source->oneShots().empty());
}

}  // namespace
