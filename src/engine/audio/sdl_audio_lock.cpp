#include "engine/audio/sdl_audio_lock.h"

namespace qm::audio {

namespace {
// Constant-initialised, so it outlives the process-wide audio system that locks it while shutting down.
constinit std::mutex lock;
constinit DeviceLease* currentLease = nullptr;
}  // namespace

std::mutex& sdlAudioLock() { return lock; }

void setDeviceLease(DeviceLease* lease) { currentLease = lease; }
DeviceLease* deviceLease() { return currentLease; }

}  // namespace qm::audio
