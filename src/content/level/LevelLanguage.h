// Loads the level's language when the level starts: the one a run asks for, else the one stored
// under "Screen Language", else English. Once the texts are in, every static caption of the
// scene is filled again (captions that started before the texts were loaded kept their English).
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace fw::content {

class LevelLanguage : public Component {
  FW_COMPONENT(LevelLanguage)
 public:
  static constexpr const char* SCREENLANG = "Screen Language";
  int languageForRun = -1;  // 0 en, 1 zh, 2 jp; -1: the stored one

  // The language index to load: the run's, the stored one, or 0; out-of-range values give 0.
  static int Choose(int languageForRun, int stored);
  static const char* FileFor(int index);

  void Awake() override;

 private:
  Routine RefreshCaptionsWhenReady();
};

}  // namespace fw::content
