/*
 * Checks the bookkeeping of a wake lock without a device: counted and non-counted holding, time
 * limits, and the arguments for a new lock. The current time is a plain number of seconds passed
 * into the calls, so a limit runs out without waiting.
 */
#include "platform/wake_lock_state.h"

#include <gtest/gtest.h>

#include "platform/java.h"

namespace qm::test {
namespace {

using platform::WakeLockState;

TEST(WakeLockState, ReferenceCountedLockNeedsAsManyReleasesAsAcquires) {
  WakeLockState w;
  EXPECT_FALSE(w.isHeld(0));
  w.acquire(std::nullopt, 0);
  w.acquire(std::nullopt, 0);
  w.release(1, "Focus:BGM");
  EXPECT_TRUE(w.isHeld(1));
  w.release(2, "Focus:BGM");
  EXPECT_FALSE(w.isHeld(2));
  try {
    // Two acquires have had their two releases, so this one throws. It must not leave a negative
    // count, or the acquire at 4 would fail to hold the lock.
    w.release(3, "Focus:BGM");
    FAIL() << "under-locked";
  } catch (const platform::JavaException& e) {
    EXPECT_EQ(e.message(), "WakeLock under-locked Focus:BGM");
  }
  w.acquire(std::nullopt, 4);
  EXPECT_TRUE(w.isHeld(4)) << "still usable after the error";
}

TEST(WakeLockState, NotReferenceCountedAcquiresTwiceAndReleasesOnceHarmlessly) {
  WakeLockState w;
  w.setReferenceCounted(false);
  w.acquire(std::nullopt, 0);
  w.acquire(std::nullopt, 0);
  EXPECT_TRUE(w.isHeld(0));
  w.release(1, "t");
  EXPECT_FALSE(w.isHeld(1));
  // Without counting, a surplus release is ignored instead of throwing.
  EXPECT_NO_THROW(w.release(2, "t"));
  EXPECT_FALSE(w.isHeld(2));
}

TEST(WakeLockState, TimeLimitsRunOut) {
  WakeLockState w;
  w.acquire(5.0, 10);
  EXPECT_TRUE(w.isHeld(14.9));
  // The end is exclusive: 5 seconds from 10 hold at 14.9 but no longer at 15.
  EXPECT_FALSE(w.isHeld(15));

  WakeLockState counted;  // one timed and one open acquisition: the open one keeps it held
  counted.acquire(1.0, 0);
  counted.acquire(std::nullopt, 0);
  EXPECT_TRUE(counted.isHeld(2));
  // The timed acquisition ended by itself at 1, so a single release is enough to drop the open
  // one.
  counted.release(3, "t");
  EXPECT_FALSE(counted.isHeld(3));

  WakeLockState renewed;  // a later open acquire cancels the pending limit of a non-counted lock
  renewed.setReferenceCounted(false);
  renewed.acquire(1.0, 0);
  renewed.acquire(std::nullopt, 0.5);
  // The limit set at 0 would have ended the hold at 1.
  EXPECT_TRUE(renewed.isHeld(100));
}

TEST(WakeLockState, NewWakeLockChecksLevelAndTag) {
  EXPECT_NO_THROW(platform::checkNewWakeLock(1, "Focus:BGM"));
  // Extra high bits may be combined with a level; 0 and 3 are refused as levels and an empty tag
  // is refused too.
  EXPECT_NO_THROW(platform::checkNewWakeLock(0x1a | 0x10000000, "full"));
  EXPECT_THROW(platform::checkNewWakeLock(0, "x"), platform::JavaException);
  EXPECT_THROW(platform::checkNewWakeLock(3, "x"), platform::JavaException);
  EXPECT_THROW(platform::checkNewWakeLock(1, ""), platform::JavaException);
}

}  // namespace
}  // namespace qm::test
