// The platform's share sheet: it takes one file, a subject, a text and a title for its chooser,
// and calls back exactly once when it closes. The program installs the one it has.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace fw {

struct ShareRequest {
  std::string file;     // may name no file (nothing was written): the texts are shared alone
  std::string subject;
  std::string text;
  std::string title;    // heading of the chooser
};

enum class ShareResult { Shared, NotShared, Undetermined };

// The result and the name of the target chosen ("" when none).
using ShareCallback = std::function<void(ShareResult result, const std::string& target)>;

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Opens the sheet; `done` is called once, from the main thread, when it closes.
  virtual void Open(const ShareRequest& request, ShareCallback done) = 0;

  // The sheet of this run (null when the program installed none).
  static ShareSheet* Installed();
  static void Install(std::shared_ptr<ShareSheet> sheet);
};

}  // namespace fw
