// Every key the code looks up, found in the sources (keys are upper-case words joined by "_"),
// is in all three language files with a text.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"

namespace {

std::set<std::string> KeysInSources() {
  const std::regex key(R"re("([A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+)")re");
  std::set<std::string> keys;
  // The game and its scenes look texts up; the engine and the program only name environment variables.
  for (const char* part : {"game", "content"}) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(FAREWAY_SOURCE_DIR) + "/" + part)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path());
      std::stringstream ss;
      ss << in.rdbuf();
      const std::string text = ss.str();
      for (auto it = std::sregex_iterator(text.begin(), text.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1].str());
    }
  }
  return keys;
}

}  // namespace

TEST(LocalizationKeys, EveryKeyTheCodeLooksUpIsInEveryLanguageFile) {
  const std::set<std::string> keys = KeysInSources();
  // The search finds the keys of the welcome screens, the level and the shared photo.
  for (const char* known : {"GREETING_VERSION_PREFIX", "INSTRUCTIONS_A_MOMENT_LOADING", "IN_AGREE", "PPM_TEXT",
                            "USM_NAME_PROMPT", "STATUS_IDLING", "PHOTOSHARE_SUBJECT"})
    EXPECT_TRUE(keys.count(known)) << known;
  for (const char* file : {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"}) {
    const auto text = fw::ReadAllText(fw::Paths::Combine(fw::Paths::DataDir(), file));
    ASSERT_TRUE(text) << file;
    std::map<std::string, std::string> values;
    const nlohmann::json doc = nlohmann::json::parse(*text);
    for (const auto& it : doc["items"])
      values[it["key"].get<std::string>()] = it["value"].get<std::string>();
    ASSERT_GT(values.size(), 10u) << file;
    for (const std::string& k : keys) {
      auto v = values.find(k);
      ASSERT_NE(v, values.end()) << file << " has no " << k;
      EXPECT_FALSE(v->second.empty()) << file << " " << k;
    }
  }
}
