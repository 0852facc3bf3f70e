#include "support/TestHome.h"

#include <filesystem>

namespace fwtest {

TestHome::TestHome() {
  for (const std::string& d : {config(), cache(), data()}) std::filesystem::create_directories(d);
  config_ = std::make_unique<EnvVar>("XDG_CONFIG_HOME", config().c_str());
  cache_ = std::make_unique<EnvVar>("XDG_CACHE_HOME", cache().c_str());
  data_ = std::make_unique<EnvVar>("XDG_DATA_HOME", data().c_str());
}

}  // namespace fwtest
