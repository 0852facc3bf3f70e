// The development build's debug log: one line on stdout. The game writes here only inside the
// development editor; everything else it has to say goes to stderr as "fareway: ..." lines.
#pragma once
#include <string>

namespace fw {

void DebugLog(const std::string& line);

}  // namespace fw
