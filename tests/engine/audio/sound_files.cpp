/*
 * Builds WAV and FLAC files byte by byte, with no encoder library, so decoder tests know exactly
 * which samples a file holds. Each writer assembles the whole file in a byte vector, using
 * little-endian fields for WAV and big-endian ones for FLAC, and hands it to save() at the end.
 * Integer formats quantise the float samples, while float WAV keeps their bits. TempFolder gives
 * the files a place to live, and testSignal() supplies samples that testSample() can recompute for
 * any frame and channel.
 */
#include "sound_files.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

namespace qm::audio::testing {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Lowest byte first: 0x1234 in two bytes becomes 34 12. Higher bytes beyond n are dropped.
void le(Bytes& b, std::uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Highest byte first: 34 in three bytes becomes 00 00 22. The value is 64 bits wide to take the
// packed STREAMINFO field.
void be(Bytes& b, std::uint64_t v, int n) {
  for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void text(Bytes& b, const char* s) {
  for (; *s; ++s) b.push_back(static_cast<std::uint8_t>(*s));
}

void save(const std::filesystem::path& file, const Bytes& b) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  // A failed open also ends up here, since writing to a stream that did not open leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Clamping comes first because a value such as 1.5 would scale to 49151 and not fit in 16 bits.
// The range is symmetric: -1 gives -32767.
std::int16_t toPcm16(float s) { return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767)); }

// Runs from the given index to the current end of the buffer, so it must be called before the
// checksum itself is appended. A single byte 0x01 gives 0x07.
std::uint8_t crc8(const Bytes& b, std::size_t from) {
  std::uint8_t crc = 0;
  for (std::size_t i = from; i < b.size(); ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = static_cast<std::uint8_t>(crc & 0x80 ? (crc << 1) ^ 0x07 : crc << 1);
  }
  return crc;
}

// The same scheme with 16 bits: each byte enters at the top, and a single 0x01 gives 0x8005.
std::uint16_t crc16(const Bytes& b, std::size_t from) {
  std::uint16_t crc = 0;
  for (std::size_t i = from; i < b.size(); ++i) {
    crc ^= static_cast<std::uint16_t>(b[i] << 8);
    for (int k = 0; k < 8; ++k) crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x8005 : crc << 1);
  }
  return crc;
}

// FLAC frame numbers use the UTF-8 length scheme.
void utf8(Bytes& b, std::uint32_t v) {
  // Up to 127 one byte is enough; 128 becomes C2 80.
  if (v < 0x80) {
    b.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 0x800) {
    b.push_back(static_cast<std::uint8_t>(0xC0 | (v >> 6)));
    b.push_back(static_cast<std::uint8_t>(0x80 | (v & 0x3F)));
  } else {
    b.push_back(static_cast<std::uint8_t>(0xE0 | (v >> 12)));
    b.push_back(static_cast<std::uint8_t>(0x80 | ((v >> 6) & 0x3F)));
    b.push_back(static_cast<std::uint8_t>(0x80 | (v & 0x3F)));
  }
}

}  // namespace

void writeWav(const std::filesystem::path& file, WavEncoding encoding, int channels, int rate,
              const std::vector<float>& samples) {
  const int bits = encoding == WavEncoding::Pcm8 ? 8 : encoding == WavEncoding::Pcm16 ? 16 : 32;
  const bool isFloat = encoding == WavEncoding::Float32;
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * static_cast<std::size_t>(bits / 8));
  // Float adds a two-byte extension size to the format chunk and a 12-byte fact chunk: tag, size
  // and frame count.
  const std::uint32_t fmtBytes = isFloat ? 18 : 16;
  const std::uint32_t factBytes = isFloat ? 12 : 0;
  Bytes b;
  text(b, "RIFF");
  // Counts everything after this field. For 100 mono 16-bit samples that is 4 + 24 + 0 + 208 =
  // 236.
  le(b, 4 + (8 + fmtBytes) + factBytes + (8 + dataBytes), 4);
  text(b, "WAVE");
  text(b, "fmt ");
  le(b, fmtBytes, 4);
  le(b, isFloat ? 3 : 1, 2);
  le(b, static_cast<std::uint32_t>(channels), 2);
  le(b, static_cast<std::uint32_t>(rate), 4);
  // Bytes per second, then bytes per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
  le(b, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
  le(b, static_cast<std::uint32_t>(channels * bits / 8), 2);
  le(b, static_cast<std::uint32_t>(bits), 2);
  if (isFloat) {
    le(b, 0, 2);  // no extension
    text(b, "fact");
    le(b, 4, 4);
    le(b, static_cast<std::uint32_t>(samples.size() / static_cast<std::size_t>(channels)), 4);
  }
  text(b, "data");
  le(b, dataBytes, 4);
  for (float s : samples) {
    switch (encoding) {
      case WavEncoding::Pcm8:
        // 8-bit WAV is unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and 255.
        b.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 127) + 128));
        break;
      case WavEncoding::Pcm16:
        le(b, static_cast<std::uint16_t>(toPcm16(s)), 2);
        break;
      case WavEncoding::Float32: {
        std::uint32_t bitsOf = 0;
        // Copies the bit pattern, so le() can write it lowest byte first whatever the host's byte
        // order.
        std::memcpy(&bitsOf, &s, sizeof s);
        le(b, bitsOf, 4);
        break;
      }
    }
  }
  save(file, b);
}

void writeFlac16(const std::filesystem::path& file, int channels, int rate, const std::vector<float>& samples) {
  constexpr std::size_t kBlock = 1152;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  Bytes b;
  text(b, "fLaC");
  b.push_back(0x80);  // last metadata block, STREAMINFO
  be(b, 34, 3);
  be(b, kBlock, 2);
  be(b, kBlock, 2);
  be(b, 0, 3);  // frame sizes unknown
  be(b, 0, 3);
  // 20 bits rate, 3 bits channels - 1, 5 bits bits-per-sample - 1, 36 bits total frames.
  const std::uint64_t packed = std::uint64_t(rate) << 44 | std::uint64_t(channels - 1) << 41 | std::uint64_t(15) << 36 |
                               std::uint64_t(frames);
  // At 48000 Hz, stereo, 100 frames, the bytes are 0B B8 02 F0 00 00 00 64.
  be(b, packed, 8);
  for (int i = 0; i < 16; ++i) b.push_back(0);  // MD5 unknown

  std::uint32_t number = 0;
  for (std::size_t start = 0; start < frames; start += kBlock, ++number) {
    // The last block may be short: 3000 frames split into 1152, 1152 and 696.
    const std::size_t count = std::min(kBlock, frames - start);
    // Both checksums start here; the 8-bit one covers the header only, the 16-bit one everything
    // up to itself.
    const std::size_t frameStart = b.size();
    b.push_back(0xFF);
    b.push_back(0xF8);  // sync, fixed block size
    b.push_back(0x70);  // block size in 16 bits after the header; rate from STREAMINFO
    b.push_back(static_cast<std::uint8_t>((channels - 1) << 4 | 0x04 << 1));  // independent channels, 16 bit
    utf8(b, number);
    be(b, count - 1, 2);
    b.push_back(crc8(b, frameStart));
    // FLAC stores one channel's whole block after another, so the interleaved input is read with a
    // stride. Subframe headers of 8 bits and samples of 16 keep the data byte-aligned, and no
    // padding is needed before the checksum.
    for (int c = 0; c < channels; ++c) {
      b.push_back(0x02);  // verbatim subframe
      for (std::size_t f = start; f < start + count; ++f)
        be(b, static_cast<std::uint16_t>(toPcm16(samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)])), 2);
    }
    be(b, crc16(b, frameStart), 2);
  }
  save(file, b);
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-audio-XXXXXX").string();
  // mkdtemp() replaces the X characters in place, so the string holds the real folder name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temp folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form reports failure without throwing, which a destructor must not do.
  std::filesystem::remove_all(path_, ec);
}

float testSample(std::size_t frame, int channel) {
  // Different on each side so swapped or duplicated channels show; within -0.8..0.8 to stay clear of clipping.
  return 0.8f * static_cast<float>(std::sin(0.05 * static_cast<double>(frame) * (channel + 1) + channel));
}

// Interleaves the channels frame by frame, the order both writers expect.
std::vector<float> testSignal(std::size_t frames, int channels) {
  std::vector<float> out;
  out.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) out.push_back(testSample(f, c));
  return out;
}

}  // namespace qm::audio::testing
