/*
 * Tests that an AudioClip built from raw interleaved samples reports its layout, rejects
 * impossible ones, and copies samples out by frame offset with wrap-around.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm::audio {
namespace {

TEST(AudioClip, DescribesItsSamples) {
  // 8000 samples over 2 channels are 4000 frames, which at 8000 per second last 0.5 seconds.
  auto clip = AudioClip::fromSamples("beep", 2, 8000, std::vector<float>(2 * 4000, 0.1f));
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->frames(), 4000u);
  EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST(AudioClip, RejectsImpossibleLayouts) {
  struct Bad {
    int channels;
    int frequency;
    std::size_t samples;
  };
  // In turn: no channels, no rate, 5 samples that do not divide into stereo frames, and a negative
  // channel count.
  for (const Bad& b : {Bad{0, 8000, 4}, Bad{1, 0, 4}, Bad{2, 8000, 5}, Bad{-1, 8000, 4}}) {
    EXPECT_THROW(AudioClip::fromSamples("bad", b.channels, b.frequency, std::vector<float>(b.samples)),
                 std::invalid_argument);
  }
}

TEST(AudioClip, GetDataReadsFromAFrameOffsetAndWraps) {
  // Stereo frames (0,10) (1,11) (2,12).
  auto clip = AudioClip::fromSamples("lr", 2, 100, {0, 10, 1, 11, 2, 12});
  // Room for 4 stereo frames: from frame 2 the read gives frames 2, 0, 1, 2.
  std::vector<float> out(8);
  ASSERT_TRUE(clip->getData(2, out));
  EXPECT_EQ(out, (std::vector<float>{2, 12, 0, 10, 1, 11, 2, 12}));
  // Offset 4 in a clip of 3 frames means frame 1.
  ASSERT_TRUE(clip->getData(4, std::span<float>(out).first(2)));  // offsets past the end wrap too
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(out[1], 11);
}

TEST(AudioClip, EmptyClipHasNoData) {
  auto clip = AudioClip::fromSamples("silence", 1, 44100, {});
  EXPECT_EQ(clip->frames(), 0u);
  EXPECT_EQ(clip->length(), 0.0);
  // The 7s are a marker: a refused read must leave the buffer untouched.
  std::vector<float> out(4, 7.0f);
  EXPECT_FALSE(clip->getData(0, out));
  EXPECT_EQ(out[0], 7.0f);
}

}  // namespace
}  // namespace qm::audio
