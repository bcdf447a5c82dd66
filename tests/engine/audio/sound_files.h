#pragma once
// Writes small sound files for decoder tests: WAV in PCM 8/16-bit or float, and FLAC with verbatim frames.
#include <filesystem>
#include <vector>

namespace qm::audio::testing {

enum class WavEncoding { Pcm8, Pcm16, Float32 };

// samples are interleaved, -1..1.
void writeWav(const std::filesystem::path& file, WavEncoding encoding, int channels, int rate,
              const std::vector<float>& samples);
void writeFlac16(const std::filesystem::path& file, int channels, int rate, const std::vector<float>& samples);

// A fresh, empty folder under the system temp folder, removed when the holder goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A recognisable waveform: frame f of channel c.
float testSample(std::size_t frame, int channel);
std::vector<float> testSignal(std::size_t frames, int channels);

}  // namespace qm::audio::testing
