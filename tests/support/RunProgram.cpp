/*
 * Launches a child process with a chosen environment, collects its exit code, output and peak
 * memory, and reads JSON-lines traces. Both RunFareway overloads end in Run: the one for a home
 * adds its folders to the environment, the other puts the binary in front of the arguments. Run
 * sends output to files and not pipes, so it can wait for the child without draining anything.
 */
#include "support/RunProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

extern char** environ;

namespace fwtest {

namespace {

// Starts from this process's variables and applies the changes in order, so the last entry for a
// name wins.
std::vector<std::string> ChildEnvironment(const EnvChanges& changes) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) vars[std::string(*e, size_t(eq - *e))] = eq + 1;
  }
  for (const auto& [name, value] : changes) {
    if (value)
      vars[name] = *value;
    else
      vars.erase(name);
  }
  std::vector<std::string> out;
  for (const auto& [k, v] : vars) out.push_back(k + "=" + v);
  return out;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged. The closing null ends the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RunResult Run(const std::vector<std::string>& argv, const TempDir& dir, const EnvChanges& env, double timeoutSeconds) {
  // Numbers the runs across the whole process (run1.out, run2.out), so runs that share a folder
  // keep separate output.
  static std::atomic<int> counter{0};
  const std::string stem = dir / ("run" + std::to_string(++counter));
  const std::string outPath = stem + ".out", errPath = stem + ".err";
  RunResult r;
  if (argv.empty() || dir.path().empty()) return r;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> args = argv, vars = ChildEnvironment(env);
  std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, hence strerror(rc) below and not errno.
  int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return r;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  int status = 0;
  struct rusage usage {};
  for (;;) {
    // With WNOHANG, wait4 gives 0 while the child is running, which leaves room to check the
    // deadline between polls.
    pid_t w = ::wait4(pid, &status, WNOHANG, &usage);
    if (w == pid) break;
    if (w < 0) return r;
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &status, 0, &usage);
      r.timedOut = true;
      break;
    }
    ::usleep(5000);  // polls the child; the bound above is what ends a hung run
  }
  // A child ended by a signal or the timeout keeps rc at -1; what it wrote before that is still
  // read below.
  if (!r.timedOut && WIFEXITED(status)) r.rc = WEXITSTATUS(status);
  r.peakRssKb = usage.ru_maxrss;
  r.out = ReadFile(outPath);
  r.err = ReadFile(errPath);
  return r;
}

std::string FarewayBin() {
  const char* b = std::getenv("FAREWAY_BIN");
  return b ? b : "fareway";
}

RunResult RunFareway(const std::vector<std::string>& args, const TempDir& dir, const EnvChanges& env) {
  std::vector<std::string> argv{FarewayBin()};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, dir, env);
}

RunResult RunFareway(const TestHome& home, const std::vector<std::string>& args, const EnvChanges& env) {
  EnvChanges all = {{"HOME", home.dir().path()},
                    {"XDG_CONFIG_HOME", home.config()},
                    {"XDG_CACHE_HOME", home.cache()},
                    {"XDG_DATA_HOME", home.data()},
                    {"XDG_PICTURES_DIR", home.pictures()}};
  all.insert(all.end(), env.begin(), env.end());  // later entries win
  return RunFareway(args, home.dir(), all);
}

const nlohmann::json* FindEvent(const std::vector<nlohmann::json>& lines, const std::string& name, int nth,
                                const std::string& object) {
  // The countdown stands last, so only lines that pass the other tests count: with nth 2 the first
  // match leaves 1 and the second reaches 0. The pointer returned is valid only while the vector
  // is unchanged.
  for (const auto& j : lines)
    if (j.contains("event") && j["event"] == name && (object.empty() || j["object"] == object) && --nth == 0) return &j;
  return nullptr;
}

std::vector<nlohmann::json> ReadTrace(const std::string& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "no trace at " << path;
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    // With exceptions off, a bad line comes back as discarded; it is reported with its line number
    // and reading goes on.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded()) {
      ADD_FAILURE() << path << ":" << n << ": not a JSON line: " << line;
      continue;
    }
    out.push_back(std::move(j));
  }
  return out;
}

}  // namespace fwtest
