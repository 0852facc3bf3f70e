// Captures the finished frame to a PNG in the cache folder and hands it, with a subject, a
// message and a chooser heading, to the share sheet; FinishedProcessing comes once per capture.
#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw {
class AudioSource;
}

namespace fw::game {

class ScreenShotSharing : public Component {
  FW_COMPONENT(ScreenShotSharing)
 public:
  Event FinishedProcessing{"FinishedProcessing", this};
  // The share sheet has opened for the running capture (after the file was written).
  Event ShareSheetOpened{"ShareSheetOpened", this};

  // Stores the texts and the wait, then starts a capture unless one is running.
  void Share(const std::string& subject, const std::string& msg, const std::string& hd, float waitTime);
  // Starts a capture unless one is running (a second request is dropped silently).
  void Share();
  bool IsProcessing() const { return isProcessing; }

  // --- Scene configuration ---
  void SetStartCaptureSound(AudioClipPtr clip) { startCaptureSound = std::move(clip); }
  void SetCaptureWaitTime(float s) { captureWaitTime = s; }

  // The path the running (or last) capture writes; empty before the first.
  const std::string& CapturePath() const { return capturePath; }
  const std::string& GetShareSubject() const { return shareSubject; }
  const std::string& GetShareMessage() const { return shareMessage; }
  const std::string& GetChooserHeading() const { return chooserHeading; }
  // Whether the running (or last) capture wrote its file (never in headless runs).
  bool IsWritten() const { return written; }

  void Start() override;
  void OnApplicationFocus(bool focus) override { isFocus = focus; }
  void OnDestroy() override { gone = true; }
  // While a capture runs: "share":{"file","written","subject","message"}.
  void WriteState(StateWriter& state) const override;

 private:
  void PlaySoundEffect(const AudioClipPtr& clip);
  void ShareResultCallback();
  void Finish();
  Routine Capture();

  std::string shareSubject;
  std::string shareMessage;
  std::string chooserHeading;
  float captureWaitTime = 0.5f;
  AudioClipPtr startCaptureSound;
  bool isFocus = false;
  bool isProcessing = false;
  bool written = false;
  std::string capturePath;
  Ref<AudioSource> audsrc;
  // Which capture a share sheet's answer belongs to, so a late answer ends nothing else.
  unsigned captureSeq = 0;
  // Destroyed: a share sheet that closes later must not call in.
  bool gone = false;
};

}  // namespace fw::game
