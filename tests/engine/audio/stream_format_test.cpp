/*
 * Feeds hand-built stream headers to readStreamFormat() and checks the kind, channel count and
 * rate it finds. Small builders produce just the leading bytes of Ogg, FLAC and MPEG streams, and
 * the case table combines, cuts or spoils them. Streams that are unknown, truncated or without a
 * usable rate must give no result.
 */
#include "engine/audio/stream_format.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace qm::audio {
namespace {

// Building from a list of chars keeps zero bytes, which a C string would end at.
std::string le32(std::uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
}

// The first Ogg page with one packet in one segment.
std::string oggPage(const std::string& packet) {
  std::string page = "OggS";
  page += std::string(22, '\0');
  page += char(1);  // one segment
  // The segment length is a single byte, so packets here must stay below 255 bytes. The packet
  // itself starts at offset 28.
  page += char(packet.size());
  return page + packet;
}

std::string vorbisHeader(int channels, std::uint32_t rate) {
  std::string p = "\x01vorbis";
  p += le32(0);
  p += char(channels);
  p += le32(rate);
  p += std::string(15, '\0');
  return oggPage(p);
}

std::string opusHeader(int channels) {
  std::string p = "OpusHead";
  p += char(1);
  p += char(channels);
  // The header's own rate field lies in these zeros, so the expected 48000 cannot have been read
  // from it.
  p += std::string(9, '\0');
  return oggPage(p);
}

std::string flacHeader(int channels, std::uint32_t rate) {
  std::string s = "fLaC";
  s += std::string{char(0x80), 0, 0, 34};
  s += std::string(10, '\0');
  // The 20-bit rate spans three bytes, the last shared with the channel count: 44100 (0xAC44) in
  // stereo gives 0A C4 42. With the 10 bytes before and 21 after, the block has its declared 34.
  s += char(rate >> 12);
  s += char((rate >> 4) & 0xFF);
  s += char(((rate & 0x0F) << 4) | ((channels - 1) << 1));
  s += std::string(21, '\0');
  return s;
}

// An MPEG audio frame header: version bits (3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5), layer III, rate index,
// channel mode (3: mono).
std::string mpegHeader(int version, int rateIndex, int mode) {
  // Version 3, rate index 0 and mode 3 give FF FB 90 C0, the pattern that id3Tag() uses as its
  // decoy.
  return std::string{char(0xFF), char(0xE0 | version << 3 | 1 << 1 | 1), char(9 << 4 | rateIndex << 2),
                     char(mode << 6)} +
         std::string(200, '\0');
}

std::string id3Tag(std::uint32_t bodySize) {
  std::string s = "ID3";
  s += std::string{4, 0, 0};
  // ID3 sizes carry seven bits per byte: 5000 becomes 0, 0, 39, 8, as 39 * 128 + 8 = 5000.
  s += std::string{char((bodySize >> 21) & 0x7F), char((bodySize >> 14) & 0x7F), char((bodySize >> 7) & 0x7F),
                   char(bodySize & 0x7F)};
  // A body of valid-looking frame headers (44.1 kHz mono), found only if the tag is not skipped.
  for (std::uint32_t i = 0; i < bodySize; ++i) s += "\xFF\xFB\x90\xC0"[i % 4];
  return s;
}

struct Case {
  const char* label;
  std::string bytes;
  std::optional<StreamFormat> expected;
};

class StreamFormatTest : public ::testing::TestWithParam<Case> {};

TEST_P(StreamFormatTest, ReadsRateAndChannels) {
  std::istringstream in(GetParam().bytes);
  const auto got = readStreamFormat(in);
  const auto& want = GetParam().expected;
  // Must be an ASSERT: going on with only one side filled would dereference an empty optional.
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  EXPECT_EQ(got->kind, want->kind);
  EXPECT_EQ(got->channels, want->channels);
  EXPECT_EQ(got->frequency, want->frequency);
}

// The labels become test names, so they must be unique and alphanumeric. The Vorbis cut at 36
// falls before the channel byte at 39, and the FLAC cut at 14 before the rate at 18. The Wav case
// passes its length because the text contains zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Headers, StreamFormatTest,
    ::testing::Values(Case{"VorbisStereo44k", vorbisHeader(2, 44100), StreamFormat{StreamKind::Vorbis, 2, 44100}},
                      Case{"VorbisMono22k", vorbisHeader(1, 22050), StreamFormat{StreamKind::Vorbis, 1, 22050}},
                      Case{"OpusIsAlways48k", opusHeader(1), StreamFormat{StreamKind::Opus, 1, 48000}},
                      Case{"FlacMono96k", flacHeader(1, 96000), StreamFormat{StreamKind::Flac, 1, 96000}},
                      Case{"FlacStereo44k", flacHeader(2, 44100), StreamFormat{StreamKind::Flac, 2, 44100}},
                      Case{"Mpeg1Stereo44k", mpegHeader(3, 0, 0), StreamFormat{StreamKind::Mp3, 2, 44100}},
                      Case{"Mpeg1Mono48k", mpegHeader(3, 1, 3), StreamFormat{StreamKind::Mp3, 1, 48000}},
                      Case{"Mpeg2Joint22k", mpegHeader(2, 0, 1), StreamFormat{StreamKind::Mp3, 2, 22050}},
                      Case{"Mpeg25Mono8k", mpegHeader(0, 2, 3), StreamFormat{StreamKind::Mp3, 1, 8000}},
                      Case{"Mp3AfterLargeTag", id3Tag(5000) + mpegHeader(3, 2, 0), StreamFormat{StreamKind::Mp3, 2, 32000}},
                      Case{"OggWithUnknownCodec", oggPage("\x80theora" + std::string(40, '\0')), std::nullopt},
                      Case{"VorbisWithZeroRate", vorbisHeader(2, 0), std::nullopt},
                      Case{"TruncatedVorbis", vorbisHeader(2, 44100).substr(0, 36), std::nullopt},
                      Case{"TruncatedFlac", flacHeader(2, 44100).substr(0, 14), std::nullopt},
                      Case{"TagWithoutFrame", id3Tag(100), std::nullopt},
                      Case{"Wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16), std::nullopt},
                      Case{"Empty", "", std::nullopt}),
    [](const auto& p) { return std::string(p.param.label); });

}  // namespace
}  // namespace qm::audio
