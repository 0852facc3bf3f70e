// The one localisation manager: reads a language file of the packaged data folder (or a URL)
// into a key-to-text table and answers lookups. It survives scene loads.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace fw::game {

class LocalizationManager : public Component {
  FW_COMPONENT(LocalizationManager)
 public:
  // The one live manager; empty before the first is created and after it is destroyed.
  static Ref<LocalizationManager> instance;

  int languageIndex = 0;
  bool isReady = false;

  // Starts loading the named file of the packaged data folder; readiness shows in isReady.
  void LoadLocalizedText(const std::string& fileName);
  // The text of the key, or null when there is none (allocation-free: the HUD asks every frame).
  const std::string* GetLocalizedValue(std::string_view key) const;
  bool GetIsReady() const { return isReady; }
  int GetLanguageIndex() const { return languageIndex; }
  void SetLanuageIndex(int idx) { languageIndex = idx; }

  // The live manager's text for the key, or "" without a manager or a text.
  static std::string LocalizedOrEmpty(std::string_view key);

  void Awake() override;
  void OnDestroy() override;

 private:
  Routine LoadJSON(std::string path);
  Routine WaitAndParseJSON();
  Routine WaitParsing();
  void ParseIntoTable();
  void StopLoading();

  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>> localizedText;
  std::string dataAsJson;
  bool jsonLoaded = false;
  bool jsonParsed = false;
  std::string loadingPath;   // for the messages about a bad file
  std::string requestError;  // why a download failed, if it did
  RoutineId loadRoutines[3] = {0, 0, 0};
  std::vector<std::string> toldMissing;  // missing files already reported, each said once
};

}  // namespace fw::game
