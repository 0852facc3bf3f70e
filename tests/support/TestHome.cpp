/*
 * Sets up a throwaway home by creating its folders and then pointing this process's XDG variables
 * at them; the pictures folder is not created here.
 */
#include "support/TestHome.h"

#include <filesystem>
#include <fstream>

namespace fwtest {

TestHome::TestHome() {
  for (const std::string& d : {config(), cache(), data()}) std::filesystem::create_directories(d);
  config_ = std::make_unique<EnvVar>("XDG_CONFIG_HOME", config().c_str());
  cache_ = std::make_unique<EnvVar>("XDG_CACHE_HOME", cache().c_str());
  data_ = std::make_unique<EnvVar>("XDG_DATA_HOME", data().c_str());
}

void TestHome::Write(const std::string& name, const std::string& text) const {
  std::ofstream(Path(name), std::ios::binary) << text;
}

}  // namespace fwtest
