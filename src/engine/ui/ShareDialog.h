// The desktop's share sheet, drawn by our UI layer: a dialog with a thumbnail of the picture,
// the subject and the message, and actions that hand them to the desktop's own programs.
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/ShareSheet.h"

namespace fw {

class Text;
class Button;

// The dialog's behaviour, on the root of its canvas. Widget objects, by name (scripts click
// them): ShareSave (copy into the pictures folder), ShareMail (xdg-email with the picture
// attached), ShareCopy (the message to the clipboard), ShareFolder (open the folder holding the
// picture), ShareClose; texts ShareTitle, ShareSubject, ShareMessage, ShareHint (why an action
// is off), ShareStatus (what the last action did); the picture ShareThumbnail.
class ShareDialog : public Component {
  FW_COMPONENT(ShareDialog)
 public:
  // Builds the dialog in the active scene, drawn over every other canvas.
  static ShareDialog* Create(const ShareRequest& request, ShareCallback done);

  void Save();
  void Mail();
  void Copy();
  void Folder();
  // Closes the dialog: the callback runs now, the canvas goes at the end of the frame.
  void Close();

  const ShareRequest& request() const { return request_; }
  bool closed() const { return called_; }
  const std::string& status() const;

  void Update() override;
  void OnDestroy() override;
  void WriteState(StateWriter& state) const override;

  static constexpr int kSortingOrder = 32000;

 private:
  void Build();
  void Layout();
  void SetStatus(const std::string& s, bool failed);
  void Finish();

  ShareRequest request_;
  ShareCallback done_;
  bool called_ = false;
  ShareResult result_ = ShareResult::NotShared;
  std::string target_;
  int laidOutW_ = 0, laidOutH_ = 0;
  bool hasPicture_ = false;
  std::vector<std::string> disabled_;
};

// The share sheet of the desktop: one dialog at a time (opening another closes the first).
class DesktopShareSheet : public ShareSheet {
 public:
  void Open(const ShareRequest& request, ShareCallback done) override;
  // The dialog now open, or null.
  ShareDialog* dialog() const { return dialog_.get(); }

 private:
  Ref<ShareDialog> dialog_;
};

}  // namespace fw
