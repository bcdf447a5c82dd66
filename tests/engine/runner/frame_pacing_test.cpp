// How the window runner waits between frames: the first at once, then at the frame pace after work, and for
// input on an idle screen.
#include <gtest/gtest.h>

#include "engine/runner/frame_pacing.h"

namespace qm::test {
namespace {

struct Case {
  const char* what;
  FramePace pace;
  FrameWait expected;
};

FramePace pace(double sinceLast, double idle) {
  FramePace p;
  p.interval = 0.02;
  p.sinceLast = sinceLast;
  p.idle = idle;
  return p;
}
FramePace with(FramePace p, bool FramePace::*flag) {
  p.*flag = true;
  return p;
}

TEST(FramePacing, WaitsAsTheLastFrameAndTheAppAsk) {
  const Case cases[] = {
      {"the first frame", with(pace(0, 0.5), &FramePace::first), {0, false}},
      {"after work: the rest of the interval", pace(0.005, 0), {0.015, false}},
      {"after a slow frame: at once", pace(0.03, 0), {0, false}},
      {"idle: for input, until the due work", pace(0.005, 0.5), {0.5, true}},
      {"idle, but due sooner than the pace", pace(0.005, 0.01), {0.015, false}},
      {"idle under a script: at the pace", with(pace(0.005, 0.5), &FramePace::scripted), {0.015, false}},
      {"paused: for the window system", with(pace(0.05, 0), &FramePace::paused), {kPausedWake - 0.05, true}},
  };
  for (const auto& c : cases) {
    const FrameWait got = nextFrameWait(c.pace);
    EXPECT_NEAR(got.seconds, c.expected.seconds, 1e-12) << c.what;
    EXPECT_EQ(got.untilInput, c.expected.untilInput) << c.what;
  }
}

}  // namespace
}  // namespace qm::test
