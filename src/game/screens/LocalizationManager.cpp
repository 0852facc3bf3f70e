#include "game/screens/LocalizationManager.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/KeyValueItems.h"
#include "engine/platform/Paths.h"
#include "engine/platform/WebRequest.h"
#include "game/screens/LocalizationData.h"

namespace fw::game {

Ref<LocalizationManager> LocalizationManager::instance;

namespace {

bool IsUrlPath(const std::string& path) { return path.find("://") != std::string::npos; }

// Maps the text onto the records; false when nothing at all could be read.
bool ReadLocalizationData(const std::string& text, const std::string& source, const std::string& requestError,
                          LocalizationData& out) {
  // A failed download (no answer, or an answer other than 2xx, whatever its body) has been
  // reported by the web request already; an error page must not become the texts.
  if (!requestError.empty()) return false;
  std::vector<KeyValueItem> items;
  if (!ReadKeyValueItems(text, source, items, false)) return false;
  for (KeyValueItem& it : items) out.items.push_back({std::move(it.key), std::move(it.value)});
  return true;
}

}  // namespace

void LocalizationManager::Awake() {
  if (!instance) {
    instance = this;
    World::Get().KeepAcrossLoads(gameObject());
  } else if (instance.get() != this) {
    // A later scene's copy gives way to the manager that is already running.
    Destroy(gameObject());
  }
}

void LocalizationManager::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void LocalizationManager::StopLoading() {
  for (RoutineId& id : loadRoutines) {
    if (id) StopRoutine(id);
    id = 0;
  }
}

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
  isReady = false;
  localizedText = {};
  // A load still waiting for its download must not fill the new table.
  StopLoading();
  const std::string path = Paths::Combine(Paths::DataDir(), fileName);
  if (FileExists(path) || IsUrlPath(path)) {
    jsonLoaded = false;
    jsonParsed = false;
    loadRoutines[0] = StartRoutine(LoadJSON(path));
    loadRoutines[1] = StartRoutine(WaitAndParseJSON());
    loadRoutines[2] = StartRoutine(WaitParsing());
  } else {
    // The game goes on with an empty table (the labels keep their scene texts), said once per file.
    if (std::find(toldMissing.begin(), toldMissing.end(), path) == toldMissing.end()) {
      toldMissing.push_back(path);
      std::fprintf(stderr, "fareway: no language file %s: the texts of that language are missing\n",
                   Quoted(path, 200).c_str());
    }
    isReady = true;
  }
}

Routine LocalizationManager::LoadJSON(std::string path) {
  loadingPath = path;
  requestError.clear();
  if (IsUrlPath(path)) {
    std::shared_ptr<WebRequest> request = WebRequest::Get(path);
    // A download always completes in a later frame, even one refused at once: callers rely on
    // a URL load not being ready when LoadLocalizedText returns.
    do {
      co_await NextFrame();
    } while (!request->isDone());
    // The body is taken whatever the status; a failed download shows up as unreadable text.
    dataAsJson = request->text();
    requestError = request->error();
  } else {
    dataAsJson = ReadAllText(path).value_or(std::string());
  }
  jsonLoaded = true;
}

Routine LocalizationManager::WaitAndParseJSON() {
  while (!jsonLoaded) co_await NextFrame();
  ParseIntoTable();
  jsonParsed = true;
}

Routine LocalizationManager::WaitParsing() {
  while (!jsonParsed) co_await NextFrame();
  isReady = true;
}

void LocalizationManager::ParseIntoTable() {
  LocalizationData data;
  if (!ReadLocalizationData(dataAsJson, loadingPath, requestError, data)) return;
  // A repeated key keeps its first text; the repeats are told in one line, however many.
  int repeats = 0;
  std::string firstRepeated;
  for (LocalizationItem& item : data.items) {
    auto [it, added] = localizedText.emplace(item.key, std::move(item.value));
    if (!added && repeats++ == 0) firstRepeated = item.key;
  }
  if (repeats == 1)
    std::fprintf(stderr, "fareway: %s: key %s repeated; its first text is kept\n", loadingPath.c_str(),
                 Quoted(firstRepeated).c_str());
  else if (repeats > 1)
    std::fprintf(stderr, "fareway: %s: %d keys repeated (the first %s); their first texts are kept\n",
                 loadingPath.c_str(), repeats, Quoted(firstRepeated).c_str());
}

const std::string* LocalizationManager::GetLocalizedValue(std::string_view key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? nullptr : &it->second;
}

std::string LocalizationManager::LocalizedOrEmpty(std::string_view key) {
  LocalizationManager* m = instance.get();
  const std::string* v = m ? m->GetLocalizedValue(key) : nullptr;
  return v ? *v : std::string();
}

}  // namespace fw::game
