// Puts the localised text of one key into the text label on its own scene object.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace fw::game {

class LocalizedText : public Component {
  FW_COMPONENT(LocalizedText)
 public:
  std::string key;  // set by the scene

  // Shows the key's text; without one the label keeps what it shows.
  void UpdateContent();

  void Start() override;
};

}  // namespace fw::game
