#include "engine/audio/real_backend.h"

#include <SDL.h>

#include <span>

#include "engine/log.h"

namespace qm::audio {

std::unique_ptr<RealBackend> RealBackend::open(Mixer& mixer, std::string& error) {
  std::unique_ptr<RealBackend> backend;
  {
    std::lock_guard lock(sdlAudioLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = std::string("sound system unavailable: ") + SDL_GetError();
      return nullptr;
    }
    backend.reset(new RealBackend(mixer));
    std::unique_lock device(backend->deviceMutex_);
    if (backend->openDevice(error)) {
      device.unlock();
      const char* driver = SDL_GetCurrentAudioDriver();
      backend->driver_ = driver ? driver : "";
      setDeviceLease(backend.get());
      backend->start();
      return backend;
    }
  }
  // The destructor takes the lock itself and quits the subsystem started above; no device is open.
  backend.reset();
  return nullptr;
}

// With deviceMutex_ held. The device opens paused.
bool RealBackend::openDevice(std::string& error) {
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kOutputChannels;
  want.samples = 1024;  // about 21 ms: short enough for effects, long enough not to starve
  want.callback = &RealBackend::fill;
  want.userdata = this;
  SDL_AudioSpec got{};
  // No allowed changes: SDL converts to whatever the hardware wants, so the mixer always sees this format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  return true;
}

RealBackend::~RealBackend() {
  stop();
  std::lock_guard lock(sdlAudioLock());
  if (deviceLease() == this) setDeviceLease(nullptr);
  // Closing waits for a running fill to finish, so the mixer outlives every call into it.
  {
    std::lock_guard device(deviceMutex_);
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void RealBackend::release() {
  std::lock_guard device(deviceMutex_);
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void RealBackend::reclaim() {
  {
    std::lock_guard device(deviceMutex_);
    if (device_ != 0) return;
    std::string error;
    if (!openDevice(error)) {
      qm::log::warning("[Audio] sound device lost after a decode: " + error);
      return;
    }
  }
  start();
}

void RealBackend::lockDevice() {
  deviceMutex_.lock();
  if (device_ != 0) SDL_LockAudioDevice(device_);
}

void RealBackend::unlockDevice() {
  if (device_ != 0) SDL_UnlockAudioDevice(device_);
  deviceMutex_.unlock();
}

void RealBackend::setDevicePaused(bool paused) {
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void RealBackend::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* backend = static_cast<RealBackend*>(self);
  std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  backend->pull(out, kRate);
}

}  // namespace qm::audio
