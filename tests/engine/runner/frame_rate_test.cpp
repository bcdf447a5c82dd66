// The frame rate the game asks for paces the runners: never faster than asked, within sane bounds.
#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/runner/session.h"

namespace qm {
namespace {

TEST(FrameRate, TheRunnersStepAtTheRateTheGameAsksFor) {
  setClock(std::make_shared<VirtualClock>());  // the session's clock starts from it, not from the real one
  RunnerConfig config;
  RunSession session(config, true);
  EXPECT_DOUBLE_EQ(session.frameInterval(), 1.0 / 60) << "the default";
  struct Case {
    int asked;
    double interval;
  } cases[] = {{120, 1.0 / 120}, {60, 1.0 / 60}, {30, 1.0 / 30}, {0, 1.0 / 60}, {-1, 1.0 / 60}, {100000, 1.0 / 240}};
  for (const auto& c : cases) {
    session.engine().setTargetFrameRate(c.asked);
    EXPECT_DOUBLE_EQ(session.frameInterval(), c.interval) << c.asked;
  }
  session.engine().setTargetFrameRate(120);
  const double before = session.clock().monotonicSeconds();
  session.step(session.frameInterval());
  EXPECT_NEAR(session.engine().time().deltaTime, 1.0 / 120, 1e-9) << "a headless frame is one interval";
  EXPECT_NEAR(session.clock().monotonicSeconds() - before, 1.0 / 120, 1e-9);
}

}  // namespace
}  // namespace qm
