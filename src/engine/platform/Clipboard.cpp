/*
 * Remembers the last text and passes it on to a writer, if one is installed.
 */
#include "engine/platform/Clipboard.h"

namespace fw {

namespace {
struct ClipboardState {
  Clipboard::Writer writer;
  std::string last;
};
ClipboardState g_clip;
}  // namespace

bool Clipboard::SetText(const std::string& text) {
  // Stored first, so lastText also returns text the writer refused.
  g_clip.last = text;
  return g_clip.writer ? g_clip.writer(text) : true;
}

const std::string& Clipboard::lastText() { return g_clip.last; }

void Clipboard::InstallWriter(Writer w) { g_clip.writer = std::move(w); }

void Clipboard::ResetForTesting() { g_clip = {}; }

}  // namespace fw
