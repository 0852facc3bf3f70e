/*
 * Keeps the installed share sheet alive in one global; installing null removes it.
 */
#include "engine/platform/ShareSheet.h"

namespace fw {

namespace {
std::shared_ptr<ShareSheet> g_sheet;
}

ShareSheet* ShareSheet::Installed() { return g_sheet.get(); }

void ShareSheet::Install(std::shared_ptr<ShareSheet> sheet) { g_sheet = std::move(sheet); }

}  // namespace fw
