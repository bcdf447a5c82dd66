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
    if (backend->openDevice(error)) {
      const char* driver = SDL_GetCurrentAudioDriver();
      backend->driver_ = driver ? driver : "";
      setDeviceLease(backend.get());
      return backend;
    }
  }
  // The destructor takes the lock itself and quits the subsystem started above; no device is open.
  backend.reset();
  return nullptr;
}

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
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

RealBackend::~RealBackend() {
  std::lock_guard lock(sdlAudioLock());
  if (deviceLease() == this) setDeviceLease(nullptr);
  // Closing waits for a running fill to finish, so the mixer outlives every call into it.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void RealBackend::release() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void RealBackend::reclaim() {
  if (device_ != 0) return;
  std::string error;
  if (!openDevice(error)) qm::log::warning("[Audio] sound device lost after a decode: " + error);
}

void RealBackend::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* backend = static_cast<RealBackend*>(self);
  std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  backend->mixer_.mix(out, kRate);
}

}  // namespace qm::audio
