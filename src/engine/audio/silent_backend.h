#pragma once
// No device: voices move by the frame time the engine hands in, so headless runs and tests keep the same
// positions, loops and ends that a device would produce.
#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"

namespace qm::audio {

class SilentBackend final : public AudioBackend {
 public:
  explicit SilentBackend(Mixer& mixer) : mixer_(mixer) {}
  bool silent() const override { return true; }
  void advance(double seconds) override { mixer_.advance(seconds); }

 private:
  Mixer& mixer_;
};

}  // namespace qm::audio
