/*
 * Owns the mixer for the whole run and swaps the backend that moves its voices. Voices live in the
 * mixer, so they survive a change of backend, and a device that fails to open is replaced by the
 * silent one.
 */
#include "engine/audio/audio_system.h"

#include <string>

#include "engine/audio/real_backend.h"
#include "engine/audio/silent_backend.h"
#include "engine/log.h"

namespace qm::audio {

AudioSystem::AudioSystem() : mixer_(std::make_shared<Mixer>()) {}

AudioSystem::~AudioSystem() { shutdown(); }

void AudioSystem::startReal() {
  // The old backend is gone before the new one is made, so two never drive the mixer together.
  shutdown();
  std::string error;
  if (auto device = RealBackend::open(*mixer_, error)) {
    qm::log::info("[Audio] sound device open on " + device->driver());
    backend_ = std::move(device);
    return;
  }
  qm::log::warning("[Audio] " + error + "; playing silently");
  backend_ = std::make_unique<SilentBackend>(*mixer_);
}

void AudioSystem::startSilent() {
  shutdown();
  backend_ = std::make_unique<SilentBackend>(*mixer_);
}

void AudioSystem::advance(double seconds) {
  if (backend_) backend_->advance(seconds);
}

void AudioSystem::shutdown() { backend_.reset(); }

AudioSystem& audioSystem() {
  static AudioSystem system;
  return system;
}

}  // namespace qm::audio
