#include "engine/audio/clip_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/sdl_audio_lock.h"
#include "engine/audio/stream_format.h"
#include "engine/log.h"

namespace qm::audio {

namespace {

// Files whose header we cannot read (tracker modules and the like) decode at the device's format.
constexpr int kFallbackRate = 48000;
constexpr int kFallbackChannels = 2;
// The decode device never plays; a short buffer only makes closing it quick (closing waits out one buffer).
constexpr int kDecodeDeviceFrames = 256;

struct Decoded {
  std::vector<float> samples;
  int channels = 0;
  int frequency = 0;
};

// Converts raw samples of any SDL format to interleaved floats, keeping rate and channel count. The
// conversion runs in place in the floats' own buffer, and `sourceCopied` is called as soon as the raw
// samples are no longer needed: a decode holds at most the raw samples and the floats, never a third copy.
template <class Done>
std::optional<Decoded> toFloat(const Uint8* data, Uint32 bytes, SDL_AudioFormat format, int channels, int frequency,
                               std::string& error, Done sourceCopied) {
  SDL_AudioCVT cvt;
  const int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), frequency, AUDIO_F32SYS,
                                      static_cast<Uint8>(channels), frequency);
  if (built < 0) {
    error = SDL_GetError();
    sourceCopied();
    return std::nullopt;
  }
  Decoded out{{}, channels, frequency};
  const std::size_t room = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(built == 0 ? 1 : cvt.len_mult);
  out.samples.resize((room + sizeof(float) - 1) / sizeof(float));
  std::memcpy(out.samples.data(), data, bytes);
  sourceCopied();
  std::size_t converted = bytes;
  if (built != 0) {  // else already float
    cvt.buf = reinterpret_cast<Uint8*>(out.samples.data());
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      error = SDL_GetError();
      return std::nullopt;
    }
    converted = static_cast<std::size_t>(cvt.len_cvt);
  }
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels);
  out.samples.resize(converted / frameBytes * frameBytes / sizeof(float));
  // A conversion that needed more room than it kept gives the rest back.
  if (out.samples.capacity() > out.samples.size() + out.samples.size() / 4) out.samples.shrink_to_fit();
  return out;
}

bool isWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  char head[12] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

std::optional<Decoded> decodeWav(const std::filesystem::path& path, std::string& error) {
  SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
  if (!file) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV_RW(file, 1, &spec, &data, &bytes)) {
    error = SDL_GetError();
    return std::nullopt;
  }
  return toFloat(data, bytes, spec.format, spec.channels, spec.freq, error, [data] { SDL_FreeWAV(data); });
}

// Holds SDL's audio subsystem for the length of a decode; starts it on the dummy driver when nobody else
// has it running, so no sound card is opened just to decode.
class AudioSubsystemHold {
 public:
  AudioSubsystemHold() {
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
      held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      return;
    }
    const char* prior = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const std::optional<std::string> saved = prior ? std::optional<std::string>(prior) : std::nullopt;
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    held_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (saved) SDL_SetHint(SDL_HINT_AUDIODRIVER, saved->c_str());
  }
  ~AudioSubsystemHold() {
    if (held_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioSubsystemHold(const AudioSubsystemHold&) = delete;
  AudioSubsystemHold& operator=(const AudioSubsystemHold&) = delete;
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

std::optional<Decoded> decodeWithMixer(const std::filesystem::path& path, std::string& error) {
  std::ifstream header(path, std::ios::binary);
  const auto format = readStreamFormat(header);
  const int channels = format ? format->channels : kFallbackChannels;
  const int rate = format ? format->frequency : kFallbackRate;

  std::lock_guard lock(sdlAudioLock());
  AudioSubsystemHold subsystem;
  if (!subsystem.held()) {
    error = std::string("sound system unavailable: ") + SDL_GetError();
    return std::nullopt;
  }
  // A driver that allows one device only may have it taken by the sound device: borrow it for the decode.
  DeviceLease* lent = nullptr;
  bool open = Mix_OpenAudioDevice(rate, AUDIO_F32SYS, channels, kDecodeDeviceFrames, nullptr, 0) == 0;
  if (!open && deviceLease()) {
    lent = deviceLease();
    lent->release();
    open = Mix_OpenAudioDevice(rate, AUDIO_F32SYS, channels, kDecodeDeviceFrames, nullptr, 0) == 0;
  }
  if (!open) {
    error = std::string("no device to decode with: ") + Mix_GetError();
    if (lent) lent->reclaim();
    return std::nullopt;
  }
  std::optional<Decoded> out;
  int openRate = 0;
  Uint16 openFormat = 0;
  int openChannels = 0;
  Mix_QuerySpec(&openRate, &openFormat, &openChannels);
  if (Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.string().c_str(), "rb"), 1)) {
    out = toFloat(chunk->abuf, chunk->alen, openFormat, openChannels, openRate, error, [chunk] { Mix_FreeChunk(chunk); });
  } else {
    error = Mix_GetError();
  }
  Mix_CloseAudio();
  if (lent) lent->reclaim();
  return out;
}

// SDL keeps per-thread data (its error text) and frees it only for threads it made itself. The resource
// store decodes on short-lived worker threads, so give that data back when such a thread ends. The main
// thread keeps its own: other SDL state lives there for the whole run.
struct SdlThreadDataRelease {
  ~SdlThreadDataRelease() { SDL_TLSCleanup(); }
};

void releaseSdlThreadDataAtThreadEnd() {
  if (gettid() == getpid()) return;
  thread_local SdlThreadDataRelease release;
}

}  // namespace

std::shared_ptr<AudioClip> decodeClip(const std::filesystem::path& path) {
  releaseSdlThreadDataAtThreadEnd();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    qm::log::warning("[Audio] clip file missing: " + path.string());
    return nullptr;
  }
  std::string error;
  auto decoded = isWav(path) ? decodeWav(path, error) : decodeWithMixer(path, error);
  if (decoded && (decoded->channels < 1 || decoded->frequency < 1)) {
    error = "no channels or no sample rate";
    decoded.reset();
  }
  if (!decoded) {
    qm::log::warning("[Audio] cannot decode " + path.string() + ": " + error);
    return nullptr;
  }
  return AudioClip::fromSamples(path.stem().string(), decoded->channels, decoded->frequency,
                                std::move(decoded->samples));
}

void registerAudioClipType(qm::Resources& store, ClipDecode decode) {
  store.registerType<AudioClip>(
      {".ogg", ".wav", ".mp3", ".flac"},
      [decode = std::move(decode)](const std::filesystem::path& file, const std::string&) -> std::shared_ptr<qm::Asset> {
        return decode(file);
      },
      qm::Resources::Keep::WhileUsed);
}

}  // namespace qm::audio
