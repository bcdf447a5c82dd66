#pragma once
// Where mixed sound goes: a sound device, or nowhere while time is driven by the frame loop.
namespace qm::audio {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // True when no device plays the mix and advance() is what moves the voices.
  virtual bool silent() const = 0;
  // Called each frame with the unscaled frame time; a device backend keeps its own time and ignores it.
  virtual void advance(double seconds) = 0;
};

}  // namespace qm::audio
