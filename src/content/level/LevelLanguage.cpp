#include "content/level/LevelLanguage.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "game/screens/LocalizationManager.h"
#include "game/screens/LocalizedText.h"

namespace fw::content {

using game::LocalizationManager;

int LevelLanguage::Choose(int languageForRun, int stored) {
  const int index = languageForRun >= 0 ? languageForRun : stored;
  return index >= 0 && index <= 2 ? index : 0;
}

const char* LevelLanguage::FileFor(int index) {
  static const char* kFiles[] = {"Fareway_en.json", "Fareway_zh.json", "Fareway_jp.json"};
  return kFiles[index >= 0 && index <= 2 ? index : 0];
}

void LevelLanguage::Awake() {
  LocalizationManager* m = LocalizationManager::instance.get();
  if (!m) return;
  const int index = Choose(languageForRun, Settings::GetInt(SCREENLANG, -1));
  // A restart keeps the loaded texts when the language is the same.
  if (m->GetIsReady() && m->GetLanguageIndex() == index) return;
  m->SetLanuageIndex(index);
  m->LoadLocalizedText(FileFor(index));
  StartRoutine(RefreshCaptionsWhenReady());
}

Routine LevelLanguage::RefreshCaptionsWhenReady() {
  co_await Until([] {
    LocalizationManager* m = LocalizationManager::instance.get();
    return !m || m->GetIsReady();
  });
  World::Get().ForEachObject([](GameObject& g) {
    for (auto* t : g.GetComponents<game::LocalizedText>()) t->UpdateContent();
  });
  // Captions on hidden screens are filled when they are first shown (their own start).
}

}  // namespace fw::content
