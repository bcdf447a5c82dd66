// The WAV copy of a focus song: its header for mono and stereo, the sample conversion, the file name made
// from the resource path, and the failures (no samples, a folder that cannot be written, a file that cannot
// be put in place), after which no path is given out.
#include "focus/focus_bgm_wav_export.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "focus/music_test_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using Export = FocusBgmWavExport;
using audio::testing::WavEncoding;

// Writes small source songs, exports them through the resource loader and reads the resulting WAV
// bytes back. A song travels from its source file to a decoded clip of float samples, through the
// conversion to 16 bits, into a file in the cache folder, and the fixture's helpers cover the two
// ends of that path. The conversion and the file naming are also tested alone, without any files.
// The failure tests look at both the path handed back and what is left in the folder, because the
// two can differ.
std::uint32_t u32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}
// The low byte comes first, as RIFF stores numbers: 0x44 0xAC reads as 0xAC44, or 44100. Without
// the unsigned casts a byte from 0x80 up could widen to a negative number and spoil the high bits.
std::uint16_t u16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
// The index counts single samples, not frames. In a stereo file the right channel of frame 3 is
// index 7, at byte 44 + 14 = 58.
std::int16_t sample(const std::string& b, std::size_t index) {
  return static_cast<std::int16_t>(u16(b, Export::kHeaderBytes + 2 * index));
}

class WavExportTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    // Files named Silent* decode to a clip without samples, as a damaged or empty song would.
    audio::registerAudioClipType(resources(), [](const fs::path& file) -> std::shared_ptr<audio::AudioClip> {
      // The list of samples is empty but channels and rate are valid, so a proper header can still
      // be written. The name decides before any decoding, so it does not matter what addSong put
      // into the file.
      if (file.stem().string().starts_with("Silent")) return audio::AudioClip::fromSamples(file.stem().string(), 2, 44100, {});
      return audio::decodeClip(file);
    });
  }
  // A song at Music/Focus/<name> of `frames` frames.
  void addSong(const std::string& name, WavEncoding encoding, int channels, int rate, std::size_t frames) {
    // The extension belongs to the file alone; the resource path used for loading and exporting
    // leaves it out.
    const fs::path file = clips.path() / "Music/Focus" / (name + ".wav");
    fs::create_directories(file.parent_path());
    audio::testing::writeWav(file, encoding, channels, rate, audio::testing::testSignal(frames, channels));
  }
  fs::path cache() const { return root / Export::kCacheFolder; }
  std::string exported(const std::string& resourcePath) {
    std::optional<std::string> path;
    // gtest's ASSERT macros cannot be used in a function that returns a value, so a failed export
    // is recorded and gives an empty string. Callers that index into the bytes must check the size
    // first.
    EXPECT_TRUE(Export::TryExportResourcesClipToWav(resourcePath, path)) << resourcePath;
    EXPECT_TRUE(path.has_value());
    return path ? readFile(*path).value_or("") : "";
  }
};

// One source layout and the header numbers expected from it. byteRate and blockAlign are written
// out instead of computed, so the test does not repeat the encoder's formula: 8000 frames a second
// in stereo at 2 bytes a sample give 32000 and 4.
struct HeaderCase {
  const char* name;
  WavEncoding source;
  int channels;
  int rate;
  std::size_t frames;
  std::uint32_t byteRate;
  std::uint16_t blockAlign;
};

class WavExportHeader : public WavExportTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(WavExportHeader, IsTheStandardFortyFourBytesOfSixteenBitPcm) {
  const HeaderCase& c = GetParam();
  addSong(c.name, c.source, c.channels, c.rate, c.frames);
  const std::string file = exported(std::string("Music/Focus/") + c.name);
  // The output has 2 bytes a sample even when the source has 1. Stereo8 gives 801 * 2 * 2 = 3204
  // data bytes, hence a RIFF size of 3240 and a file of 3248 bytes.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(c.frames) * static_cast<std::uint32_t>(c.channels) * 2;
  // This has to stop the test on a mismatch, because the reads below index straight into the
  // string.
  ASSERT_EQ(file.size(), Export::kHeaderBytes + dataBytes);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own field and the tag before it, 8 bytes in all, so 36 of the 44
  // header bytes are counted.
  EXPECT_EQ(u32(file, 4), dataBytes + 36);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  // The length of the format chunk: 16 bytes for plain PCM, with no extension fields.
  EXPECT_EQ(u32(file, 16), 16u);
  EXPECT_EQ(u16(file, 20), 1u) << "PCM";
  EXPECT_EQ(u16(file, 22), c.channels);
  EXPECT_EQ(u32(file, 24), static_cast<std::uint32_t>(c.rate));
  EXPECT_EQ(u32(file, 28), c.byteRate);
  EXPECT_EQ(u16(file, 32), c.blockAlign);
  EXPECT_EQ(u16(file, 34), 16u);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(u32(file, 40), dataBytes);

  // The samples are the clip's, converted one by one and interleaved as the clip holds them.
  auto clip = resources().load<audio::AudioClip>(std::string("Music/Focus/") + c.name);
  ASSERT_TRUE(clip);
  const auto floats = clip->samples();
  ASSERT_EQ(floats.size(), c.frames * static_cast<std::size_t>(c.channels));
  // An exact comparison with the decoded clip catches mistakes in conversion or channel order,
  // apart from any loss in decoding the source.
  for (std::size_t i = 0; i < floats.size(); ++i) ASSERT_EQ(sample(file, i), Export::ToPcm16(floats[i])) << "sample " << i;
  // And they sound as the source did, to within the 8-bit source's step.
  const double step = c.source == WavEncoding::Pcm8 ? 1.0 / 64 : 1.0 / 8192;
  // Takes every 97th frame, which spreads the checks over the whole song: 46 frames out of 4410.
  // The tolerance of 1/64 is two steps of an 8-bit source, and 1/8192 is four steps of a 16-bit
  // one.
  for (std::size_t f = 0; f < c.frames; f += 97)
    for (int ch = 0; ch < c.channels; ++ch)
      EXPECT_NEAR(sample(file, f * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(ch)) / 32767.0,
                  audio::testing::testSample(f, ch), step);
}

// The 8-bit rows prove that the header describes the output and not the source: Mono8 has a byte
// rate of 22050 * 1 * 2 = 44100.
INSTANTIATE_TEST_SUITE_P(Layouts, WavExportHeader,
                         ::testing::Values(HeaderCase{"Mono16", WavEncoding::Pcm16, 1, 44100, 4410, 88200, 2},
                                           HeaderCase{"Stereo16", WavEncoding::Pcm16, 2, 44100, 4410, 176400, 4},
                                           HeaderCase{"Mono8", WavEncoding::Pcm8, 1, 22050, 2205, 44100, 2},
                                           HeaderCase{"Stereo8", WavEncoding::Pcm8, 2, 8000, 801, 32000, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WavExportSamples, AreClampedScaledBy32767AndTruncatedTowardZero) {
  struct Case {
    float in;
    std::int16_t out;
  };
  // 0.5 scales to 16383.5 and must give 16383, where rounding would give 16384. The scale is the
  // same on both sides, so -1 and everything below it give -32767, not -32768. NaN needs its own
  // rule, since it slips through comparisons and converting it to an integer is undefined in C++.
  const Case cases[] = {{1.0f, 32767},   {-1.0f, -32767}, {0.5f, 16383},  {-0.5f, -16383}, {0.0f, 0},
                        {1.5f, 32767},   {-7.0f, -32767}, {1e-5f, 0},     {-1e-5f, 0},     {0.99999f, 32766},
                        {std::numeric_limits<float>::infinity(), 32767},
                        {-std::numeric_limits<float>::infinity(), -32767},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  std::vector<float> in;
  for (const Case& c : cases) {
    EXPECT_EQ(Export::ToPcm16(c.in), c.out) << c.in;
    in.push_back(c.in);
  }
  // The same through the whole file, as one mono clip.
  const std::string file = Export::EncodeWav(*audio::AudioClip::fromSamples("edge", 1, 8000, in));
  // The clip is mono, so sample i in the file belongs to case i.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(sample(file, i), cases[i].out) << cases[i].in;
}

TEST_F(WavExportTest, TheFileIsNamedAfterTheResourcePathInTheCacheFolder) {
  addSong("Rainy Desk", WavEncoding::Pcm16, 1, 8000, 80);
  std::optional<std::string> path;
  ASSERT_TRUE(Export::TryExportResourcesClipToWav("Music/Focus/Rainy Desk", path));
  ASSERT_TRUE(path);
  EXPECT_TRUE(fs::path(*path).is_absolute());
  EXPECT_EQ(fs::path(*path), cache() / "Music_Focus_Rainy Desk.wav");

  // Each start writes the copy anew, whole: no temporary file stays beside it.
  fs::resize_file(*path, 10);
  // The copy was just cut to 10 bytes, less than a header. An export that kept a file already
  // there would leave it that short.
  ASSERT_TRUE(Export::TryExportResourcesClipToWav("Music/Focus/Rainy Desk", path));
  // 80 mono frames at 2 bytes each make the 160.
  EXPECT_EQ(fs::file_size(*path), Export::kHeaderBytes + 160);
  std::vector<std::string> names;
  // The iterator also returns names that begin with a dot, so a hidden temporary file would appear
  // in the list.
  for (const auto& e : fs::directory_iterator(cache())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Music_Focus_Rainy Desk.wav"});
}

TEST_F(WavExportTest, ALongResourcePathGivesEightyCharactersAndTheExtension) {
  const std::string name(80, 'x');  // "Music/Focus/" and this: 92 characters
  addSong(name, WavEncoding::Pcm16, 1, 8000, 8);
  std::optional<std::string> path;
  ASSERT_TRUE(Export::TryExportResourcesClipToWav("Music/Focus/" + name, path));
  const std::string fileName = fs::path(*path).filename().string();
  // The limit applies to the whole name built from the path. The prefix uses 12 of the 80
  // characters and leaves 68 for the song, and the 4 of ".wav" are added after the cut.
  EXPECT_EQ(fileName, "Music_Focus_" + std::string(68, 'x') + ".wav");
  EXPECT_EQ(fileName.size(), 84u);
}

TEST(WavExportNames, ForbiddenCharactersBecomeUnderscoresAndLongNamesAreCut) {
  struct Case {
    std::string in;
    std::string out;
  };
  const std::string han = "雨";  // three bytes, one character
  std::string eightyHan, eightyOneHan;
  // Eighty of these take 240 bytes. A limit counted in bytes would stop at byte 80, inside the
  // 27th character.
  for (int i = 0; i < 80; ++i) eightyHan += han;
  eightyOneHan = eightyHan + han;
  // The name with a zero byte needs its explicit length, or the string would end after "a". The
  // fallback "clip" is for an empty name only: a lone slash still becomes an underscore.
  const Case cases[] = {
      {"Music_Focus_RainyDesk", "Music_Focus_RainyDesk"},
      {"a/b", "a_b"},
      {std::string("a\0b", 3), "a_b"},
      {"", "clip"},
      {"Rainy Desk (v2).mix", "Rainy Desk (v2).mix"},
      {std::string(80, 'k'), std::string(80, 'k')},
      {std::string(81, 'k'), std::string(80, 'k')},
      {eightyOneHan, eightyHan},  // characters are counted, not bytes, and none is cut in half
      {"/", "_"},
  };
  for (const Case& c : cases) EXPECT_EQ(Export::SanitizeFileName(c.in), c.out) << c.in;
}

TEST_F(WavExportTest, AClipWithoutSamplesGivesAHeaderOnlyFileAndCountsAsFailed) {
  addSong("SilentNight", WavEncoding::Pcm16, 2, 44100, 10);  // decoded as empty, see SetUp
  // Starting from a value shows that a failed call empties the path and does not merely leave it
  // alone.
  std::optional<std::string> path = "stale";
  EXPECT_FALSE(Export::TryExportResourcesClipToWav("Music/Focus/SilentNight", path));
  EXPECT_FALSE(path) << "no path is used";
  // The file is looked up by its expected name, because the failed call gives no path to it.
  const auto written = readFile(cache() / "Music_Focus_SilentNight.wav");
  ASSERT_TRUE(written);
  EXPECT_EQ(written->size(), Export::kHeaderBytes);
  EXPECT_EQ(u32(*written, 4), 36u);
  EXPECT_EQ(u32(*written, 40), 0u);
}

TEST_F(WavExportTest, NothingToExportIsAQuietFailure) {
  std::optional<std::string> path = "stale";
  // Both an empty path and an unknown song end before the cache folder is made, and neither logs a
  // warning, unlike the folder and write failures below.
  EXPECT_FALSE(Export::TryExportResourcesClipToWav("", path));
  EXPECT_FALSE(path);
  EXPECT_FALSE(Export::TryExportResourcesClipToWav("Music/Focus/NoSuchSong", path));
  EXPECT_FALSE(path);
  EXPECT_EQ(countLines(log::Level::Warning, "[FocusBgmWavExport]"), 0u);
  EXPECT_FALSE(fs::exists(cache())) << "nothing was written";
}

TEST_F(WavExportTest, AFolderThatCannotBeMadeIsAWarningAndNoPath) {
  addSong("RainyDesk", WavEncoding::Pcm16, 1, 8000, 80);
  // The temporary stream is closed at the end of this statement, so the file is in place before
  // the export starts. A blocked name also stops a user with full rights, which a read-only folder
  // would not.
  std::ofstream(cache()) << "a file where the folder should be";
  std::optional<std::string> path;
  EXPECT_FALSE(Export::TryExportResourcesClipToWav("Music/Focus/RainyDesk", path));
  EXPECT_FALSE(path);
  EXPECT_EQ(countLines(log::Level::Warning, "[FocusBgmWavExport] "), 1u);
}

TEST_F(WavExportTest, AWriteThatFailsLeavesNoHalfFileAndNoPath) {
  addSong("RainyDesk", WavEncoding::Pcm16, 1, 8000, 80);
  // Something that is not a file holds the copy's name, so the finished copy cannot be put in its place.
  fs::create_directories(cache() / "Music_Focus_RainyDesk.wav" / "inside");
  std::optional<std::string> path;
  EXPECT_FALSE(Export::TryExportResourcesClipToWav("Music/Focus/RainyDesk", path));
  EXPECT_FALSE(path);
  EXPECT_EQ(countLines(log::Level::Warning, "[FocusBgmWavExport] "), 1u);
  // The one name expected is the blocking folder itself, not a finished copy.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(cache())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Music_Focus_RainyDesk.wav"}) << "the temporary copy is gone";
}

TEST_F(WavExportTest, ACopyAKilledWriterLeftHalfDoneIsClearedAway) {
  addSong("RainyDesk", WavEncoding::Pcm16, 1, 8000, 80);
  // No export has run yet in this test, so the folder for the leftover has to be made by hand.
  fs::create_directories(cache());
  // A writer that no longer runs: pid 1 is init, so take a number above the system's pid limit.
  const fs::path leftover = cache() / ".Music_Focus_RainyDesk.wav.tmp-99999999-0";
  std::ofstream(leftover) << "RIFF half";
  // Exporting the same song does the clearing. The helper also checks that the export succeeds,
  // and its bytes are not needed here.
  exported("Music/Focus/RainyDesk");
  EXPECT_FALSE(fs::exists(leftover));
}

}  // namespace
}  // namespace qm::test
