#include "engine/audio/stream_format.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm::audio {

namespace {

// MPEG audio files often start with a large tag (cover art); look this far past it for the first frame.
constexpr std::size_t kMp3SearchBytes = 64 * 1024;

std::vector<std::uint8_t> readAt(std::istream& in, std::streamoff offset, std::size_t count) {
  std::vector<std::uint8_t> bytes(count);
  in.clear();
  in.seekg(offset);
  if (!in) return {};
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool startsWith(const std::vector<std::uint8_t>& b, std::size_t at, const char* text) {
  const std::size_t n = std::strlen(text);
  return b.size() >= at + n && std::memcmp(b.data() + at, text, n) == 0;
}

std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::optional<StreamFormat> valid(StreamKind kind, int channels, int frequency) {
  if (channels < 1 || channels > 8 || frequency < 1000 || frequency > 768000) return std::nullopt;
  return StreamFormat{kind, channels, frequency};
}

// The first Ogg page holds the codec's identification packet alone.
std::optional<StreamFormat> ogg(const std::vector<std::uint8_t>& b) {
  if (b.size() < 27) return std::nullopt;
  const std::size_t packet = 27 + b[26];
  if (startsWith(b, packet, "\x01vorbis") && b.size() >= packet + 16)
    return valid(StreamKind::Vorbis, b[packet + 11], static_cast<int>(le32(&b[packet + 12])));
  // Opus always decodes at 48 kHz whatever rate the encoder was fed.
  if (startsWith(b, packet, "OpusHead") && b.size() >= packet + 10)
    return valid(StreamKind::Opus, b[packet + 9], 48000);
  return std::nullopt;
}

// STREAMINFO is always the first metadata block: 20 bits of rate, then 3 bits of channels - 1.
std::optional<StreamFormat> flac(const std::vector<std::uint8_t>& b) {
  if (b.size() < 8 + 18 || (b[4] & 0x7F) != 0) return std::nullopt;
  const std::uint8_t* info = &b[8];
  const int rate = info[10] << 12 | info[11] << 4 | info[12] >> 4;
  const int channels = ((info[12] >> 1) & 0x07) + 1;
  return valid(StreamKind::Flac, channels, rate);
}

std::optional<StreamFormat> mpegFrame(const std::uint8_t* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
  const int version = (h[1] >> 3) & 0x03;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
  const int layer = (h[1] >> 1) & 0x03;
  const int bitrate = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 0x03;
  if (version == 1 || layer == 0 || bitrate == 0x0F || rateIndex == 3) return std::nullopt;
  static constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};
  const int divisor = version == 3 ? 1 : version == 2 ? 2 : 4;
  const int channels = (h[3] >> 6) == 3 ? 1 : 2;
  return valid(StreamKind::Mp3, channels, kMpeg1Rates[static_cast<std::size_t>(rateIndex)] / divisor);
}

std::optional<StreamFormat> mp3(std::istream& in, const std::vector<std::uint8_t>& head) {
  std::streamoff start = 0;
  if (startsWith(head, 0, "ID3") && head.size() >= 10) {
    // Tag size is stored in 7-bit bytes so it can never look like a frame sync.
    const std::streamoff size = (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
    start = 10 + size + ((head[5] & 0x10) ? 10 : 0);
  }
  const auto b = readAt(in, start, kMp3SearchBytes);
  for (std::size_t i = 0; i + 4 <= b.size(); ++i)
    if (auto f = mpegFrame(&b[i])) return f;
  return std::nullopt;
}

}  // namespace

std::optional<StreamFormat> readStreamFormat(std::istream& in) {
  const auto head = readAt(in, 0, 512);
  if (startsWith(head, 0, "OggS")) return ogg(head);
  if (startsWith(head, 0, "fLaC")) return flac(head);
  if (startsWith(head, 0, "ID3") || (head.size() >= 4 && mpegFrame(head.data()))) return mp3(in, head);
  return std::nullopt;
}

}  // namespace qm::audio
