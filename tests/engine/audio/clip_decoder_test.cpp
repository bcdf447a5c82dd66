/*
 * Tests decodeClip, which turns a sound file into an AudioClip, or gives null and one logged
 * warning when it cannot. The tests write a known signal to a temporary WAV or FLAC file, decode
 * it, and compare format and samples with the original. Others decode while a sound device is
 * open, or while another thread opens and closes it, feed in damaged files, and load a clip
 * through the resource store. The fixture's log sink is how warnings are counted.
 */
#include "engine/audio/clip_decoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/log.h"
#include "scoped_env.h"
#include "sound_files.h"

namespace qm::audio {
namespace {

using testing::TempFolder;
using testing::WavEncoding;

class ClipDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override { qm::log::addSink(log); }
  void TearDown() override { qm::log::removeSink(log); }

  // An ASSERT here returns from this helper only, not from the test that called it. The size check
  // comes first so that the loop cannot read past the end of the clip.
  static void expectSamples(const AudioClip& clip, const std::vector<float>& expected, float tolerance) {
    ASSERT_EQ(clip.samples().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      ASSERT_NEAR(clip.samples()[i], expected[i], tolerance) << "sample " << i;
  }

  std::shared_ptr<qm::log::CaptureSink> log = std::make_shared<qm::log::CaptureSink>();
  TempFolder dir;
};

// The label becomes part of the test name, so it must be unique and use only letters and digits.
struct WavCase {
  const char* label;
  WavEncoding encoding;
  int channels;
  int rate;
  float tolerance;  // a step or two of the encoding
};

// Joins the fixture's log and folder with a parameter, so the test body below runs once for each
// WavCase.
class ClipDecoderWavTest : public ClipDecoderTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(ClipDecoderWavTest, KeepsFormatAndSamples) {
  const WavCase& c = GetParam();
  const std::size_t frames = 1000;
  const auto signal = testing::testSignal(frames, c.channels);
  const auto file = dir / "tone.wav";
  testing::writeWav(file, c.encoding, c.channels, c.rate, signal);

  auto clip = decodeClip(file);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "tone");
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), c.rate);
  EXPECT_EQ(clip->frames(), frames);
  // Holds exactly, because the length is expected to be the same division of frames by rate.
  EXPECT_DOUBLE_EQ(clip->length(), static_cast<double>(frames) / c.rate);
  expectSamples(*clip, signal, c.tolerance);
  // A good file must decode without a single log record, not just without warnings.
  EXPECT_TRUE(log->records().empty());
}

// An 8-bit step is 1/128, so 1/50 allows about two and a half; a 16-bit step is 1/32768, so
// 1/20000 allows about one and a half. Float samples are stored as they are and must match
// exactly.
INSTANTIATE_TEST_SUITE_P(Encodings, ClipDecoderWavTest,
                         ::testing::Values(WavCase{"Pcm8Mono", WavEncoding::Pcm8, 1, 22050, 1.0f / 50},
                                           WavCase{"Pcm8Stereo", WavEncoding::Pcm8, 2, 11025, 1.0f / 50},
                                           WavCase{"Pcm16Mono", WavEncoding::Pcm16, 1, 44100, 1.0f / 20000},
                                           WavCase{"Pcm16Stereo", WavEncoding::Pcm16, 2, 48000, 1.0f / 20000},
                                           WavCase{"FloatMono", WavEncoding::Float32, 1, 32000, 0},
                                           WavCase{"FloatStereo", WavEncoding::Float32, 2, 44100, 0}),
                         [](const auto& p) { return std::string(p.param.label); });

// FLAC goes through the library decoders, which need an open device: the clip must still come out at the
// file's own rate and channel count, not the device's.
struct FlacCase {
  const char* label;
  int channels;
  int rate;
};

class ClipDecoderFlacTest : public ClipDecoderTest, public ::testing::WithParamInterface<FlacCase> {};

TEST_P(ClipDecoderFlacTest, KeepsFormatAndSamples) {
  const FlacCase& c = GetParam();
  const std::size_t frames = 3000;  // more than two blocks, the last one short
  const auto signal = testing::testSignal(frames, c.channels);
  const auto file = dir / "song.flac";
  testing::writeFlac16(file, c.channels, c.rate, signal);

  auto clip = decodeClip(file);
  // On failure the first log record is printed, as it should tell why the decoder gave up.
  ASSERT_NE(clip, nullptr) << (log->records().empty() ? "" : log->records().front().text);
  EXPECT_EQ(clip->name(), "song");
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), c.rate);
  EXPECT_EQ(clip->frames(), frames);
  // The file holds 16-bit samples, hence the same tolerance as for 16-bit WAV.
  expectSamples(*clip, signal, 1.0f / 20000);
}

// Two different rates and channel counts, so a clip converted to one fixed device format would
// fail at least one case.
INSTANTIATE_TEST_SUITE_P(Layouts, ClipDecoderFlacTest,
                         ::testing::Values(FlacCase{"Mono22k", 1, 22050}, FlacCase{"Stereo44k", 2, 44100}),
                         [](const auto& p) { return std::string(p.param.label); });

TEST_F(ClipDecoderTest, LibraryDecodersWorkWhileTheSoundDeviceIsOpen) {
  testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const auto file = dir / "song.flac";
  testing::writeFlac16(file, 1, 22050, testing::testSignal(500, 1));
  AudioSystem system;
  system.startReal();
  // Without this the system could have fallen back to silence, and the test would pass with no
  // device open.
  ASSERT_FALSE(system.silent());
  auto clip = decodeClip(file);
  ASSERT_NE(clip, nullptr) << (log->records().empty() ? "" : log->records().back().text);
  // The open device must not change the result: the clip keeps the file's rate and its 500 frames.
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->frames(), 500u);
}

// The resource store decodes on a loading thread while the main thread may open or close the device.
TEST_F(ClipDecoderTest, DecodesOnALoadingThreadWhileTheDeviceComesAndGoes) {
  testing::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  const auto file = dir / "song.flac";
  testing::writeFlac16(file, 2, 44100, testing::testSignal(2000, 2));
  // A plain int is enough: only the loader thread writes it, and the main thread reads it after
  // join().
  int decoded = 0;
  std::thread loader([&] {
    // The comparison adds 1 for each clip that was decoded and 0 for a null.
    for (int i = 0; i < 10; ++i) decoded += decodeClip(file) != nullptr;
  });
  AudioSystem system;
  // Opens and closes the device while the loader is decoding, so the two overlap at varying
  // moments. Each of the 10 decodes must still succeed.
  for (int i = 0; i < 10; ++i) {
    system.startReal();
    system.shutdown();
  }
  loader.join();
  EXPECT_EQ(decoded, 10);
}

TEST_F(ClipDecoderTest, MissingFileGivesNoneAndOneWarning) {
  // A missing file is reported through the log and a null result, not through an exception.
  EXPECT_EQ(decodeClip(dir / "nothing.ogg"), nullptr);
  EXPECT_EQ(log->count(qm::log::Level::Warning, "nothing.ogg"), 1u);
  EXPECT_EQ(log->records().size(), 1u);
}

TEST_F(ClipDecoderTest, DamagedFilesGiveNoneAndOneWarningEach) {
  struct Damaged {
    const char* name;
    std::string bytes;
  };
  std::string cutWav;
  {
    // The inner block closes the input stream before the cases run. The cut file starts as a valid
    // one, so the missing bytes are its only fault.
    const auto whole = dir / "whole.wav";
    testing::writeWav(whole, WavEncoding::Pcm16, 1, 8000, testing::testSignal(100, 1));
    std::ifstream in(whole, std::ios::binary);
    cutWav.assign(std::istreambuf_iterator<char>(in), {});
    // In the usual WAV layout the format chunk's 16 bytes of content begin at byte 20, so 30 bytes
    // keep just 10 of them.
    cutWav.resize(30);  // the format chunk is cut off
  }
  // Besides the cut file: a correct Ogg page mark followed by junk, plain text named as MP3, and a
  // file with no bytes at all.
  const Damaged cases[] = {
      {"cut.wav", cutWav},
      {"noise.ogg", std::string("OggS") + std::string(200, '\x5a')},
      {"text.mp3", "this is not a sound file at all"},
      {"empty.wav", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the counts below would include the warnings of earlier cases.
    log->clear();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is decoded.
    std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
    EXPECT_EQ(decodeClip(dir / c.name), nullptr);
    EXPECT_EQ(log->count(qm::log::Level::Warning, c.name), 1u);
    EXPECT_EQ(log->records().size(), 1u);
  }
}

TEST_F(ClipDecoderTest, ResourceStoreLoadsClipsByPathWithoutExtension) {
  std::filesystem::create_directories(dir.path() / "Music" / "Sound");
  testing::writeWav(dir.path() / "Music" / "Sound" / "Coin.wav", WavEncoding::Pcm16, 1, 8000,
                    testing::testSignal(80, 1));
  qm::Resources store(dir.path());
  // Tells the store how to load AudioClip; it has to come before the first load.
  registerAudioClipType(store);

  auto clip = store.load<AudioClip>("Music/Sound/Coin");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "Coin");
  // The 80 frames written above show that the store returned this file's content and not just a
  // clip of that name.
  EXPECT_EQ(clip->frames(), 80u);
  // Only the first letter of the file name differs, and the store must still find nothing.
  EXPECT_EQ(store.load<AudioClip>("Music/Sound/coin"), nullptr) << "names are case-sensitive";
}

}  // namespace
}  // namespace qm::audio
