#pragma once
// Reads the sample rate and channel count from the first header of a compressed sound file, so a decoder
// that converts to a fixed output format can be asked for exactly the file's own format.
#include <istream>
#include <optional>

namespace qm::audio {

enum class StreamKind { Vorbis, Opus, Flac, Mp3 };

struct StreamFormat {
  StreamKind kind;
  int channels;
  int frequency;
};

// None for anything that is not an Ogg Vorbis, Ogg Opus, FLAC or MPEG audio stream, or a damaged header.
std::optional<StreamFormat> readStreamFormat(std::istream& in);

}  // namespace qm::audio
