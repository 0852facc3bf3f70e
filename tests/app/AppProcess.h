// Starts the fareway program for end-to-end tests: its own temporary folder per test (with its
// own settings, cache and pictures folders), no shell, and the trace read back as JSON lines.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace apptest {

inline std::string Bin() {
  const char* b = std::getenv("FAREWAY_BIN");
  return b ? b : "fareway";
}

inline std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A folder of its own under the test's temporary folder, with XDG homes inside it.
class TempHome {
 public:
  TempHome() {
    std::string tmpl = ::testing::TempDir() + "fareway-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    if (made) dir_ = made;
  }
  ~TempHome() {
    if (dir_.empty() || std::getenv("FAREWAY_KEEP_TEST_FILES")) return;
    std::string cmdDir = dir_;
    pid_t pid;
    const char* argv[] = {"rm", "-rf", cmdDir.c_str(), nullptr};
    if (posix_spawnp(&pid, "rm", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) waitpid(pid, nullptr, 0);
  }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }

 private:
  std::string dir_;
};

struct RunResult {
  int rc = -1;
  std::string err;
};

// Runs the program with `args` (one entry each) and the XDG folders inside `home`.
inline RunResult Run(const TempHome& home, const std::vector<std::string>& args,
                     const std::vector<std::string>& extraEnv = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("XDG_CONFIG_HOME=", 0) == 0 || v.rfind("XDG_CACHE_HOME=", 0) == 0 ||
        v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("HOME=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("XDG_CONFIG_HOME=" + home.Path("config"));
  env.push_back("XDG_CACHE_HOME=" + home.Path("cache"));
  env.push_back("XDG_DATA_HOME=" + home.Path("data"));
  env.push_back("HOME=" + home.dir());
  // An extra entry replaces one of the same name (the first of two would win).
  for (const auto& e : extraEnv) {
    const std::string name = e.substr(0, e.find('=') + 1);
    env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& v) { return v.rfind(name, 0) == 0; }), env.end());
    env.push_back(e);
  }
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string bin = Bin();
  std::vector<std::string> all = {bin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  const std::string errFile = home.Path("stderr.txt");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  RunResult r;
  pid_t pid;
  if (posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&fa);
  r.err = Slurp(errFile);
  return r;
}

// The first event line of that name (and object, when given), or null.
inline const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& lines, const std::string& name, int nth = 1,
                                       const std::string& object = {}) {
  for (const auto& j : lines)
    if (j.contains("event") && j["event"] == name && (object.empty() || j["object"] == object) && --nth == 0) return &j;
  return nullptr;
}

}  // namespace apptest
