// The language file: the bytes are Fareway_en.json of the data folder, loaded by the game's
// localisation manager as at start. Whatever the bytes, the load ends (no exception leaves its
// routines), garbage gives no texts, every key the file holds answers with its first text, and
// stderr gets a few tidy lines at most. The JSON reader under it keeps its own promises.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/World.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/KeyValueItems.h"
#include "engine/platform/Paths.h"
#include "game/screens/LocalizationManager.h"

namespace {

using nlohmann::json;

int Depth(const json& j) {
  int d = 0;
  if (j.is_structured())
    for (const json& c : j) d = std::max(d, Depth(c));
  return j.is_structured() ? d + 1 : 0;
}

void CheckJsonText(const std::string& text) {
  json doc;
  std::string why;
  if (fw::ParseJsonText(text, doc, why)) {
    FWFUZZ_CHECK(text.size() <= fw::kJsonMaxBytes, "a file over the size limit was read");
    FWFUZZ_CHECK(text.find('\0') == std::string::npos, "a NUL byte was read as JSON");
    FWFUZZ_CHECK(json::accept(text), "text the parser refuses was taken");
    FWFUZZ_CHECK(Depth(doc) <= fw::kJsonMaxDepth, "nesting over the limit was read");
  } else {
    FWFUZZ_CHECK(!why.empty() && fwfuzz::IsTidyLine(why, 120), "the reason " + fwfuzz::Shown(why));
  }
}

struct Game {
  fw::World world;
  fw::game::LocalizationManager* manager = nullptr;
  Game() {
    world.CreateEmptyScene("Fuzz");
    fw::Paths::SetDataDir(fwfuzz::ScratchDir());
    manager = world.activeScene()->CreateObject("Localization")->AddComponent<fw::game::LocalizationManager>();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game* game = new Game();  // lives to the end: the manager is kept across runs
  static const std::string path = fw::Paths::Combine(fwfuzz::ScratchDir(), "Fareway_en.json");
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckJsonText(text);

  // What the file holds, read by the engine's keyed-text reader.
  std::vector<fw::KeyValueItem> items;
  bool readable;
  {
    fwfuzz::StderrCapture cap;
    readable = fw::ReadKeyValueItems(text, "fuzz", items);
    auto lines = cap.Lines();
    FWFUZZ_CHECK(lines.size() <= 2, std::to_string(lines.size()) + " lines from one reading");
    for (const std::string& l : lines) FWFUZZ_CHECK(fwfuzz::IsTidyLine(l, 300), "untidy line " + fwfuzz::Shown(l));
  }
  FWFUZZ_CHECK(readable || items.empty(), "texts from an unreadable file");
  if (readable) {
    const json doc = json::parse(text, nullptr, false);
    FWFUZZ_CHECK(!doc.is_discarded() && doc.is_object() && doc.contains("items") && doc["items"].is_array(),
                 "garbage read as keyed texts");
    FWFUZZ_CHECK(items.size() <= doc["items"].size(), "more texts than items");
  }
  std::map<std::string, std::string> first;
  for (const auto& it : items) first.emplace(it.key, it.value);

  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
  }
  fwfuzz::StderrCapture cap;
  game->manager->LoadLocalizedText("Fareway_en.json");
  for (int frame = 0; frame < 10 && !game->manager->GetIsReady(); ++frame) game->world.Step(1.0f / 60.0f);
  FWFUZZ_CHECK(game->manager->GetIsReady(), "the load never ended");
  auto lines = cap.Lines();
  FWFUZZ_CHECK(lines.size() <= 3, std::to_string(lines.size()) + " lines from one load");
  for (const std::string& l : lines)
    FWFUZZ_CHECK(fwfuzz::IsTidyLine(l, 300 + path.size()), "untidy line " + fwfuzz::Shown(l));
  for (const auto& [k, v] : first) {
    const std::string* got = game->manager->GetLocalizedValue(k);
    FWFUZZ_CHECK(got && *got == v, "key " + fwfuzz::Shown(k) + " does not answer with its first text");
  }
  return 0;
}
