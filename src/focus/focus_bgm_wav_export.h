#pragma once
// The WAV copy of a focus song that the native media service plays while the screen is dark: 16-bit PCM
// with the standard 44-byte RIFF header, one file per song in "focus_bgm_cache" of the private data folder,
// rewritten each time its song starts. A file is replaced whole or not at all, so the service is never
// handed a half-written copy. Main thread.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/status.h"

namespace qm {

class FocusBgmWavExport {
 public:
  static constexpr const char* kCacheFolder = "focus_bgm_cache";
  static constexpr std::size_t kHeaderBytes = 44;
  static constexpr std::size_t kMaxFileNameCharacters = 80;

  // Writes the clip at `resourcesPath` of the resource store and gives its absolute path; false (and no
  // path) for an empty path, a missing clip, a clip without samples or a write that failed.
  static bool TryExportResourcesClipToWav(const std::string& resourcesPath, std::optional<std::string>& absoluteWavPath);
  // Characters that file names may not hold become "_"; the first 80 characters are kept; "" gives "clip".
  static std::string SanitizeFileName(std::string_view name);
  // The clip as a WAV file at `filepath`, replacing what was there.
  static Status WriteWavFromClip(const audio::AudioClip& clip, const std::filesystem::path& filepath);

  // The sizes in the header are 32-bit signed: at most this many bytes of samples (about 3 h 22 min of
  // stereo at 44.1 kHz).
  static constexpr std::uint32_t kMaxDataBytes = 0x7fffffffu - 36;
  static bool FitsInWav(const audio::AudioClip& clip);
  // The whole file: header and samples. Throws std::length_error for a clip that does not fit.
  static std::string EncodeWav(const audio::AudioClip& clip);
  // The same into `file`, which holds WavFileBytes(clip) bytes, for a clip that fits.
  static std::size_t WavFileBytes(const audio::AudioClip& clip);
  static void EncodeWavInto(const audio::AudioClip& clip, char* file);
  // A float sample as the file holds it: clamped to -1..1, times 32767, truncated toward zero.
  static std::int16_t ToPcm16(float sample) {
    // NaN, which no comparison passes, is silence.
    const float clamped = sample > 1.0f ? 1.0f : sample < -1.0f ? -1.0f : sample == sample ? sample : 0.0f;
    return static_cast<std::int16_t>(clamped * 32767.0f);
  }
};

}  // namespace qm
