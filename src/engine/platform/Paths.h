// Where the game keeps and finds its files: the XDG config, cache and data folders and the
// packaged data folder (a directory or a URL). The per-user folders are created on first use.
#pragma once
#include <string>

namespace fw {

class Paths {
 public:
  // $XDG_CONFIG_HOME/fareway, else $HOME/.config/fareway (stored settings).
  // create = false only names the folder (the help text), leaving the disk alone.
  static std::string ConfigDir(bool create = true);
  // $XDG_CACHE_HOME/fareway, else $HOME/.cache/fareway (screenshots).
  static std::string TemporaryCacheDir(bool create = true);
  // $XDG_DATA_HOME/fareway, else $HOME/.local/share/fareway.
  static std::string PersistentDataDir(bool create = true);

  // The user's pictures folder: what `xdg-user-dir PICTURES` answers, else $HOME/Pictures.
  // Asked each time (the user may change it); not created here.
  static std::string PicturesDir();

  // The packaged data folder: the override from SetDataDir, else the installed layout
  // (BINDIR/../share/fareway holding Fareway_en.json), else an `assets` folder holding
  // Fareway_en.json next to the running binary or up to three folders above it (the build tree),
  // else $FAREWAY_ASSETS, else the source tree's assets folder the build was made from.
  static std::string DataDir();
  // Overrides DataDir (the --data DIR|URL option); an empty value removes the override.
  static void SetDataDir(std::string dirOrUrl);
  // DataDir without the override, searching from the given binary folder instead of our own.
  static std::string FindDataDirFrom(const std::string& exeDir);
  // Folder of the running binary ("" when /proc/self/exe cannot be read).
  static std::string ExecutableDir();

  // Joins with one '/'; works for URLs too. An empty side yields the other; a `b` that is
  // absolute ("/x") or a URL ("scheme://") is returned as it is.
  static std::string Combine(const std::string& a, const std::string& b);
  static bool IsUrl(const std::string& path);
};

}  // namespace fw
