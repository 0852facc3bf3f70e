#include "game/sharing/ScreenShotSharing.h"

#include <cstdio>

#include "engine/audio/AudioSource.h"
#include "engine/core/StateWriter.h"
#include "engine/platform/Application.h"
#include "engine/platform/DebugLog.h"
#include "engine/platform/Paths.h"
#include "engine/platform/ShareSheet.h"
#include "game/core/TextFormats.h"
#include "game/sharing/FrameToPng.h"

namespace fw::game {

void ScreenShotSharing::Start() { audsrc = GetComponent<AudioSource>(); }

void ScreenShotSharing::Share(const std::string& subject, const std::string& msg, const std::string& hd,
                              float waitTime) {
  shareSubject = subject;
  shareMessage = msg;
  chooserHeading = hd;
  captureWaitTime = waitTime;
  Share();
}

void ScreenShotSharing::Share() {
  if (isProcessing) return;
  isProcessing = true;
  written = false;
  ++captureSeq;
  PlaySoundEffect(startCaptureSound);
  StartRoutine(Capture());
}

void ScreenShotSharing::PlaySoundEffect(const AudioClipPtr& clip) {
  if (AudioSource* src = audsrc.get(); src && clip) src->PlayOneShot(clip);
}

Routine ScreenShotSharing::Capture() {
  // The frame in which Share was called is drawn completely (scene and UI) before it is read;
  // what the caller hid before calling is not in it.
  co_await EndOfFrame();
  capturePath = Paths::TemporaryCacheDir() + "/" + text::NowText(text::kShotFileStamp) + ".png";
  written = WriteFrameToPng(capturePath) == FrameWrite::Written;

  // Real time: the caller freezes the game while sharing.
  co_await WaitRealSeconds(captureWaitTime);

  if (Application::isEditor()) {
    if (written) DebugLog("Screen pixels saved to " + capturePath);
    Finish();
    co_return;
  }

  ShareSheet* sheet = ShareSheet::Installed();
  if (!sheet) {
    static bool reported = false;
    if (!reported) {
      reported = true;
      std::fprintf(stderr, "fareway: this run has no share sheet; the share ends at once\n");
    }
    Finish();
    co_return;
  }
  ShareRequest request{written ? capturePath : std::string(), shareSubject, shareMessage, chooserHeading};
  const unsigned seq = captureSeq;
  Ref<ScreenShotSharing> self(this);
  sheet->Open(request, [self, seq](ShareResult, const std::string&) {
    ScreenShotSharing* s = self.get();
    if (s && !s->gone && s->captureSeq == seq) s->ShareResultCallback();
  });
  // A sheet that closed at once has already ended the capture.
  if (isProcessing && captureSeq == seq) ShareSheetOpened.Invoke();
}

void ScreenShotSharing::ShareResultCallback() {
  // A cancelled share ends the same way as a completed one.
  if (isProcessing) Finish();
}

void ScreenShotSharing::Finish() {
  isProcessing = false;
  FinishedProcessing.Invoke();
}

void ScreenShotSharing::WriteState(StateWriter& state) const {
  if (!isProcessing) return;
  StateScope s(state, "share");
  state.Set("file", capturePath);
  state.Set("written", written);
  state.Set("subject", shareSubject);
  state.Set("message", shareMessage);
}

}  // namespace fw::game
