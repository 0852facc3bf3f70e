// The desktop clipboard as the game sees it. The window's side (SDL) is installed by the program;
// without it (headless runs, tests) the text is only kept here, where a test can read it back.
#pragma once
#include <functional>
#include <string>

namespace fw {

class Clipboard {
 public:
  // Puts the text on the clipboard; false when the installed writer refused it.
  static bool SetText(const std::string& text);
  // The last text given to SetText in this run.
  static const std::string& lastText();

  // The writer the program installs (null removes it); it returns whether the text was taken.
  using Writer = std::function<bool(const std::string&)>;
  static void InstallWriter(Writer w);
  static void ResetForTesting();
};

}  // namespace fw
