#pragma once
// A decoded sound: interleaved float samples at the clip's own rate and channel count. Immutable once made,
// so the mixing thread can read it without a lock while game code shares it freely.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace qm::audio {

class AudioClip : public qm::Asset {
 public:
  // Throws std::invalid_argument for channels < 1, frequency < 1 or a sample count that is not a whole
  // number of frames: those are mistakes of the generating code, not of outside data.
  static std::shared_ptr<AudioClip> fromSamples(std::string name, int channels, int frequency,
                                                std::vector<float> interleaved);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Samples per channel.
  std::size_t frames() const { return frames_; }
  double length() const { return static_cast<double>(frames_) / frequency_; }
  std::span<const float> samples() const { return samples_; }

  // Copies out.size() interleaved samples starting at frame offsetFrames; a read that runs past the end
  // wraps to the start of the clip. False (and nothing written) for an empty clip.
  bool getData(std::size_t offsetFrames, std::span<float> out) const;

 private:
  AudioClip(std::string name, int channels, int frequency, std::vector<float> samples);

  std::string name_;
  int channels_;
  int frequency_;
  std::size_t frames_;
  std::vector<float> samples_;
};

}  // namespace qm::audio
