/*
 * Copies the key's text into the label once at start; a language loaded later shows only after
 * UpdateContent is called again.
 */
#include "game/screens/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/screens/LocalizationManager.h"

namespace fw::game {

void LocalizedText::Start() { UpdateContent(); }

void LocalizedText::UpdateContent() {
  Text* label = GetComponent<Text>();
  LocalizationManager* manager = LocalizationManager::instance.get();
  if (!label || !manager) return;
  if (const std::string* text = manager->GetLocalizedValue(key)) label->text = *text;
}

}  // namespace fw::game
