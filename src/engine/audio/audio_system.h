#pragma once
// The engine's sound: one mixer for the whole run, and the backend that plays it (a device or silence).
#include <memory>

#include "engine/audio/audio_backend.h"
#include "engine/audio/mixer.h"

namespace qm::audio {

// Starting, advancing and shutting down belong to the main thread; the mixer may be used from anywhere.
class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  Mixer& mixer() { return *mixer_; }
  // For holders that may outlive this system during shutdown (components destroyed after statics).
  std::shared_ptr<Mixer> sharedMixer() const { return mixer_; }

  // Opens the sound device. Without one, runs silent and logs one warning. Replaces a running backend.
  void startReal();
  void startSilent();
  // The frame's unscaled time; moves the voices only when silent.
  void advance(double seconds);
  // Closes the device; voices keep their state and stand still until the next start.
  void shutdown();

  bool running() const { return backend_ != nullptr; }
  bool silent() const { return backend_ && backend_->silent(); }

 private:
  std::shared_ptr<Mixer> mixer_;
  std::unique_ptr<AudioBackend> backend_;  // after the mixer: closed before it goes
};

AudioSystem& audioSystem();

}  // namespace qm::audio
