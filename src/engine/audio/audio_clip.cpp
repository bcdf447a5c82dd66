/*
 * Holds decoded samples and copies them out with wrap-around. The factory checks its input before
 * it builds a clip, so the private constructor can divide by the channel count without a check.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <stdexcept>

namespace qm::audio {

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(samples.size() / static_cast<std::size_t>(channels)),
      samples_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, int channels, int frequency,
                                                  std::vector<float> interleaved) {
  // This check has to precede the modulo below, which would otherwise divide by zero. An empty
  // sample list passes and gives a clip of zero frames.
  if (channels < 1) throw std::invalid_argument("audio clip needs at least one channel");
  if (frequency < 1) throw std::invalid_argument("audio clip needs a positive frequency");
  if (interleaved.size() % static_cast<std::size_t>(channels) != 0)
    throw std::invalid_argument("audio clip samples are not a whole number of frames");
  return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), channels, frequency, std::move(interleaved)));
}

bool AudioClip::getData(std::size_t offsetFrames, std::span<float> out) const {
  // Leaving here also keeps the modulo below from dividing by a zero frames_.
  if (samples_.empty()) return false;
  const std::size_t total = samples_.size();
  // With 5 stereo frames, offset 7 wraps to frame 2, sample index 4.
  std::size_t at = (offsetFrames % frames_) * static_cast<std::size_t>(channels_);
  std::size_t written = 0;
  while (written < out.size()) {
    const std::size_t n = std::min(out.size() - written, total - at);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(at), n, out.begin() + static_cast<std::ptrdiff_t>(written));
    written += n;
    // Later rounds start at the first sample, so a request longer than the clip repeats it.
    at = 0;
  }
  return true;
}

}  // namespace qm::audio
