/*
 * Builds a whole mono WAV file in memory: a 44-byte header, then the dithered samples, with
 * numbers written low byte first. The same samples, rate and seed give the same bytes.
 */
#include "wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "synth.h"

namespace musicgen {
namespace {

void put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

std::string encodeWav16(const std::vector<float>& samples, int sampleRate, std::uint64_t ditherSeed) {
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // This size leaves out the first 8 bytes, the tag and the field itself: 22050 samples give 36 +
  // 44100 = 44136.
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, static_cast<std::uint32_t>(sampleRate));
  put32(out, static_cast<std::uint32_t>(sampleRate * 2));
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  Rng rng(ditherSeed);
  for (float s : samples) {
    double dither = (rng.uniform() - rng.uniform());  // triangular, one step wide either way
    // The clamp must follow the dither: a full-scale 32767 plus 0.6 rounds to 32768, which a
    // 16-bit sample cannot hold.
    double v = std::clamp(std::round(s * 32767.0 + dither), -32768.0, 32767.0);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}


}  // namespace musicgen
