#pragma once
// The scene's ear. Its pause and volume are global, as game code expects: AudioListener::setPause(true)
// holds every source that does not play through the pause.
#include "engine/component.h"

namespace qm::audio {

class AudioListener : public qm::Component {
 public:
  static void setPause(bool paused);
  static bool pause();
  static void setVolume(float volume);  // 0..1
  static float volume();
};

}  // namespace qm::audio
