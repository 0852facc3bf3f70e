// fareway-icon SIZE FILE: writes the program's icon as a SIZE x SIZE PNG (the build makes the
// installed hicolor icons with it).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppIcon.h"
#include "engine/render/RenderBackend.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: fareway-icon SIZE FILE\n");
    return 2;
  }
  char* end = nullptr;
  long size = std::strtol(argv[1], &end, 10);
  if (*argv[1] == '\0' || *end != '\0' || size < 1 || size > 4096) {
    std::fprintf(stderr, "fareway-icon: bad size '%s' (1 to 4096)\n", argv[1]);
    return 2;
  }
  return fw::WriteRgbaPng(int(size), int(size), fw::app::DrawAppIcon(int(size)), argv[2]) ? 0 : 1;
}
