/*
 * Drives a Mixer by hand, with no sound device, and checks the samples and playback positions that
 * result. Tests start voices through the fixture, call pull() where a device would ask for sound,
 * then look at the stereo buffer and the voice's state. In the single-threaded tests time passes
 * only with a pull, so the number of frames pulled fixes the expected position. Clips of one
 * constant value make sums easy to predict, while short ramps show which clip frames were read.
 * The last test mixes on a second thread while voices come and go.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qm::audio {
namespace {

constexpr int kRate = 48000;

// The length is given in frames, so a stereo clip holds twice as many samples and still lasts as
// long as a mono one.
std::shared_ptr<AudioClip> constantClip(float value, std::size_t frames, int channels = 1, int rate = kRate) {
  return AudioClip::fromSamples("constant", channels, rate, std::vector<float>(frames * static_cast<std::size_t>(channels), value));
}

// One pull of the device: frames of interleaved stereo.
std::vector<float> pull(Mixer& mixer, std::size_t frames, int rate = kRate) {
  std::vector<float> out(frames * 2, 123.0f);  // garbage that mixing must overwrite
  mixer.mix(out, rate);
  return out;
}

std::size_t soundingFrames(const std::vector<float>& out) {
  std::size_t n = 0;
  // A frame counts once if either side is non-zero. Silent clip content is not counted, so length
  // checks need clips with a non-zero value.
  for (std::size_t f = 0; f < out.size() / 2; ++f) n += out[2 * f] != 0.0f || out[2 * f + 1] != 0.0f;
  return n;
}

class MixerTest : public ::testing::Test {
 protected:
  // The clip goes in before play() because setClip() stops the voice. No pull runs between these
  // calls in the single-threaded tests, so volume and loop already hold for the first sample.
  VoiceId playing(std::shared_ptr<const AudioClip> clip, float volume = 1, bool loop = false) {
    const VoiceId v = mixer.createVoice();
    mixer.setClip(v, std::move(clip));
    mixer.setVolume(v, volume);
    mixer.setLoop(v, loop);
    mixer.play(v);
    return v;
  }
  Mixer mixer;
};

TEST_F(MixerTest, SilenceWithoutVoices) {
  for (float s : pull(mixer, 64)) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, VolumeScalesAndMonoGoesToBothSides) {
  // 0.8 * 0.5 gives 0.4 on left and right alike: a mono clip is not halved when spread over two
  // sides.
  playing(constantClip(0.8f, 1000), 0.5f);
  const auto out = pull(mixer, 100);
  for (float s : out) ASSERT_FLOAT_EQ(s, 0.4f);
}

TEST_F(MixerTest, StereoKeepsItsSides) {
  playing(AudioClip::fromSamples("lr", 2, kRate, {0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f, 0.25f, -0.5f}));
  const auto out = pull(mixer, 3);
  for (std::size_t f = 0; f < 3; ++f) {
    EXPECT_FLOAT_EQ(out[2 * f], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * f + 1], -0.5f);
  }
}

TEST_F(MixerTest, ListenerVolumeAndMuteScaleTheOutput) {
  const VoiceId v = playing(constantClip(0.8f, 1000));
  mixer.setListenerVolume(0.25f);
  EXPECT_FLOAT_EQ(pull(mixer, 4)[0], 0.2f);
  mixer.setMute(v, true);
  // Four frames have been mixed by now, but the check is relative to this reading, so pulls added
  // above would not upset it.
  const double before = mixer.positionFrames(v);
  EXPECT_EQ(soundingFrames(pull(mixer, 10)), 0u);
  EXPECT_DOUBLE_EQ(mixer.positionFrames(v), before + 10) << "a muted voice goes on moving";
}

TEST_F(MixerTest, VoicesAddUpAndTheSumIsClipped) {
  playing(constantClip(0.3f, 1000));
  playing(constantClip(0.2f, 1000));
  EXPECT_FLOAT_EQ(pull(mixer, 1)[0], 0.5f);
  // The three voices sum to 0.3 + 0.2 + 0.9 = 1.4, which must come out as 1.0.
  playing(constantClip(0.9f, 1000));
  EXPECT_FLOAT_EQ(pull(mixer, 1)[0], 1.0f);
}

// A clip at another rate plays for the same time, not the same number of output frames.
struct RateCase {
  int clipRate;
  int outputRate;
};

class MixerRateTest : public MixerTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(MixerRateTest, ConversionKeepsLength) {
  const auto [clipRate, outputRate] = GetParam();
  const std::size_t frames = static_cast<std::size_t>(clipRate) / 10;  // 100 ms
  const VoiceId v = playing(constantClip(0.5f, frames, 1, clipRate));
  // The pull is twice as long as the clip, so the output holds the clip's end and the silence
  // after it. For 44100 to 48000, 4410 clip frames must sound for 4800 of the 9600 output frames;
  // one frame of slack allows for rounding of the fractional position.
  const auto out = pull(mixer, static_cast<std::size_t>(outputRate) / 5, outputRate);  // 200 ms
  const double expected = static_cast<double>(outputRate) / 10;
  EXPECT_NEAR(static_cast<double>(soundingFrames(out)), expected, 1.0);
  EXPECT_FALSE(mixer.isPlaying(v));
}

// Covers equal rates, doubling, a fractional ratio, halving, and an output rate other than 48000.
INSTANTIATE_TEST_SUITE_P(Rates, MixerRateTest,
                         ::testing::Values(RateCase{48000, 48000}, RateCase{24000, 48000}, RateCase{44100, 48000},
                                           RateCase{96000, 48000}, RateCase{22050, 44100}));

TEST_F(MixerTest, UpsamplingInterpolatesBetweenFrames) {
  // At half the output rate the clip advances 0.5 frame per output frame, so positions 0, 0.5, 1
  // and 1.5 are read; 0.5 lies between 0.0 and 0.5 and gives 0.25. Even indices of the buffer are
  // the left side.
  playing(AudioClip::fromSamples("ramp", 1, kRate / 2, {0.0f, 0.5f, 1.0f, 1.0f}));
  const auto out = pull(mixer, 4);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 0.25f);
  EXPECT_FLOAT_EQ(out[4], 0.5f);
  EXPECT_FLOAT_EQ(out[6], 0.75f);
}

TEST_F(MixerTest, LoopRunsOnWithoutAGap) {
  const VoiceId v = playing(AudioClip::fromSamples("abc", 1, kRate, {0.1f, 0.2f, 0.3f}), 1, true);
  const auto out = pull(mixer, 7);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
  for (std::size_t f = 0; f < 7; ++f) EXPECT_FLOAT_EQ(out[2 * f], expected[f]) << f;
  EXPECT_TRUE(mixer.isPlaying(v));
  // Seven frames over a clip of three wrap twice and leave the position at 7 - 2 * 3 = 1.
  EXPECT_DOUBLE_EQ(mixer.positionFrames(v), 1.0);
}

TEST_F(MixerTest, OneShotEndsStoppedAndRewound) {
  const VoiceId v = playing(constantClip(0.5f, 10));
  // The pull runs past the end on purpose: the ten frames left over must be silent, and the voice
  // must stop within this same pull.
  const auto out = pull(mixer, 20);
  EXPECT_EQ(soundingFrames(out), 10u);
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_EQ(mixer.positionFrames(v), 0.0);
}

TEST_F(MixerTest, ListenerPauseHoldsAllButThoseThatIgnoreIt) {
  const VoiceId held = playing(constantClip(0.25f, 1000));
  const VoiceId through = playing(constantClip(0.5f, 1000));
  mixer.setIgnoreListenerPause(through, true);
  mixer.setListenerPaused(true);

  const auto out = pull(mixer, 10);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_EQ(mixer.positionFrames(held), 0.0);
  EXPECT_EQ(mixer.positionFrames(through), 10.0);
  EXPECT_TRUE(mixer.isPlaying(held)) << "the global pause is not the voice's own pause";

  mixer.setListenerPaused(false);
  // The held voice joins in again without a new play(): 0.25 + 0.5 = 0.75.
  EXPECT_FLOAT_EQ(pull(mixer, 1)[0], 0.75f);
}

TEST_F(MixerTest, PitchChangesSpeed) {
  const VoiceId v = playing(constantClip(0.5f, 1000));
  mixer.setPitch(v, 2);
  pull(mixer, 100);
  EXPECT_DOUBLE_EQ(mixer.positionFrames(v), 200.0);
  // Pitch 0 freezes the position at 200 without stopping the mix, where pitch 2 had covered 200
  // clip frames in 100 output frames.
  mixer.setPitch(v, 0);
  pull(mixer, 100);
  EXPECT_DOUBLE_EQ(mixer.positionFrames(v), 200.0);
}

TEST_F(MixerTest, NewClipStopsAndRewinds) {
  const VoiceId v = playing(constantClip(0.5f, 1000));
  pull(mixer, 100);
  mixer.setClip(v, constantClip(0.1f, 1000));
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_EQ(mixer.positionFrames(v), 0.0);
  EXPECT_EQ(soundingFrames(pull(mixer, 10)), 0u);
}

TEST_F(MixerTest, EmptyClipEndsAtOnceEvenLooping) {
  // Looping is the hard case: wrapping around a clip of no frames never makes progress, so the
  // voice has to end instead.
  const VoiceId v = playing(constantClip(0.5f, 0), 1, true);
  EXPECT_EQ(soundingFrames(pull(mixer, 10)), 0u);
  EXPECT_FALSE(mixer.isPlaying(v));
}

TEST_F(MixerTest, UnknownAndDestroyedVoicesAreInert) {
  const VoiceId v = playing(constantClip(0.5f, 1000));
  mixer.destroyVoice(v);
  EXPECT_FALSE(mixer.hasVoice(v));
  // Calls with a dead id must neither fail nor bring the voice back; the count of zero below
  // confirms it.
  mixer.play(v);
  mixer.setVolume(v, 1);
  EXPECT_FALSE(mixer.isPlaying(v));
  EXPECT_EQ(mixer.clip(v), nullptr);
  EXPECT_EQ(soundingFrames(pull(mixer, 10)), 0u);
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

TEST_F(MixerTest, ValuesAreClamped) {
  const VoiceId v = playing(constantClip(0.5f, 1000));
  mixer.setVolume(v, 1.5f);
  EXPECT_EQ(mixer.volume(v), 1.0f);
  mixer.setVolume(v, -1);
  EXPECT_EQ(mixer.volume(v), 0.0f);
  mixer.setListenerVolume(7);
  EXPECT_EQ(mixer.listenerVolume(), 1.0f);
  mixer.setTime(v, 99);
  // Times are in seconds, so 99 is held to the clip's length, 1000 / 48000 or about 0.021.
  EXPECT_DOUBLE_EQ(mixer.time(v), 1000.0 / kRate);
  mixer.setTime(v, -3);
  EXPECT_EQ(mixer.time(v), 0.0);
}

// The device thread mixes while game code creates, changes and destroys voices.
TEST_F(MixerTest, MixingOnAnotherThreadWhileVoicesChange) {
  std::atomic<bool> done{false};
  std::atomic<int> pulls{0};
  std::thread device([&] {
    std::vector<float> out(2 * 256);
    while (!done) {
      mixer.mix(out, kRate);
      ++pulls;
      std::this_thread::sleep_for(std::chrono::microseconds(50));  // a device pulls now and then
    }
  });
  // The changes start once the device mixes: on a busy machine the thread may otherwise start only after them.
  while (pulls.load() == 0) std::this_thread::yield();
  std::vector<VoiceId> kept;
  for (int i = 0; i < 500; ++i) {
    // Half of the voices loop. Clips of 64 and 32 frames are shorter than the 256-frame pull, so
    // wraps and endings can happen inside a single mix.
    const VoiceId v = playing(constantClip(0.1f, 64), 1, i % 2 == 0);
    mixer.setClip(v, constantClip(0.2f, 32));  // the old clip is freed on this thread, not the device's
    mixer.play(v);
    if (i % 50 == 0) kept.push_back(v);
    else mixer.destroyVoice(v);
  }
  done = true;
  // The join must come before the buffer's owner and the counters go out of scope, and a thread
  // still joinable at its destruction would end the program.
  device.join();
  EXPECT_GT(pulls.load(), 0);
  // Voices 0, 50, up to 450 are kept, so ten must remain.
  EXPECT_EQ(mixer.voiceCount(), kept.size());
}

}  // namespace
}  // namespace qm::audio
