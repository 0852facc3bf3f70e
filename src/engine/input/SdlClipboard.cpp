/*
 * Routes the engine's clipboard writes to SDL, where 0 means success; removal installs a null
 * writer.
 */
#include "engine/input/SdlClipboard.h"

#include <SDL.h>

#include "engine/platform/Clipboard.h"

namespace fw {

void InstallSdlClipboard() {
  Clipboard::InstallWriter([](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
}

void RemoveSdlClipboard() { Clipboard::InstallWriter(nullptr); }

}  // namespace fw
