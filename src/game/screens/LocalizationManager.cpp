#include "game/screens/LocalizationManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/platform/Files.h"
#include "engine/platform/Paths.h"
#include "engine/platform/WebRequest.h"
#include "game/screens/LocalizationData.h"

namespace fw::game {

Ref<LocalizationManager> LocalizationManager::instance;

namespace {

bool IsUrlPath(const std::string& path) { return path.find("://") != std::string::npos; }

// Maps the text onto the records; what cannot be read is reported in one line and left out.
// False when nothing at all could be read.
bool ReadLocalizationData(const std::string& text, const std::string& source, const std::string& requestError,
                          LocalizationData& out) {
  using nlohmann::json;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    // A failed download has been reported by the web request already.
    if (requestError.empty())
      std::fprintf(stderr, "fareway: %s: not valid JSON (at byte %zu); no texts loaded\n", source.c_str(), e.byte);
    return false;
  }
  auto items = doc.is_object() ? doc.find("items") : doc.end();
  if (!doc.is_object() || items == doc.end() || !items->is_array()) {
    std::fprintf(stderr, "fareway: %s: no \"items\" array; no texts loaded\n", source.c_str());
    return false;
  }
  int skipped = 0;
  for (const json& it : *items) {
    auto k = it.is_object() ? it.find("key") : it.end();
    auto v = it.is_object() ? it.find("value") : it.end();
    if (!it.is_object() || k == it.end() || v == it.end() || !k->is_string() || !v->is_string()) {
      ++skipped;
      continue;
    }
    out.items.push_back({k->get<std::string>(), v->get<std::string>()});
  }
  if (skipped > 0)
    std::fprintf(stderr, "fareway: %s: %d item(s) without a string \"key\" and \"value\" left out\n", source.c_str(),
                 skipped);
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
  for (LocalizationItem& item : data.items) {
    // A repeated key keeps its first text.
    auto [it, added] = localizedText.emplace(item.key, std::move(item.value));
    if (!added)
      std::fprintf(stderr, "fareway: %s: key \"%s\" repeated; its first text is kept\n", loadingPath.c_str(),
                   item.key.c_str());
  }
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
