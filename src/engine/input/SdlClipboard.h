// The window's clipboard (SDL) behind the engine's clipboard hook; the program installs it while
// a window is open.
#pragma once

namespace fw {

void InstallSdlClipboard();
void RemoveSdlClipboard();

}  // namespace fw
