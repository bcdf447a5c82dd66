/*
 * Keeps a device's pause switch in step with the mixer, both when game code changes a voice and
 * when a pull finds nothing left.
 */
#include "engine/audio/device_backend.h"

namespace qm::audio {

void DeviceBackend::start() {
  mixer_.setActivityObserver(this);
  // Catches voices that were already moving before the observer was set.
  activityChanged();
}

void DeviceBackend::stop() { mixer_.setActivityObserver(nullptr); }

void DeviceBackend::pull(std::span<float> out, int rate) {
  if (!mixer_.mix(out, rate)) setDevicePaused(true);
}

void DeviceBackend::activityChanged() {
  lockDevice();
  setDevicePaused(!mixer_.active());
  unlockDevice();
}

}  // namespace qm::audio
