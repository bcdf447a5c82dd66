// The partial wake lock "Focus:BGM": one held lock however often it is taken, a release that always lets
// it go, and failures that leave no lock behind.
#include "focus/focus_android_audio_wake_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "focus/focus_media_bridge_support.h"

namespace qm::test {
namespace {

using WakeLock = FocusAndroidAudioWakeLock;
using Strings = std::vector<std::string>;

// Runs the wake lock against a fake platform that records each call and knows which locks are
// held, so a test can check both what was asked of Android and what is left behind. Acquiring
// passes through four platform calls and ends with the lock stored in the static _wakeLock;
// releasing empties that static again. The later tests take away the activity or the power
// service, or make single calls throw, and check that the static stays empty and that a new
// attempt can succeed.
TEST_F(FocusMediaTest, TheLockIsPartialNotCountedAndHeldWithoutATimeLimit) {
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"});
  // The 1 is Android's PARTIAL_WAKE_LOCK, which keeps the processor running while the screen may
  // still go dark.
  EXPECT_EQ(fake->callsStartingWith("PowerManager.newWakeLock"), Strings{"PowerManager.newWakeLock(1, Focus:BGM)"});
  // Android counts references on a new wake lock by default, so without this call two acquires
  // would need two releases.
  EXPECT_EQ(fake->callsStartingWith("WakeLock.setReferenceCounted"), Strings{"WakeLock.setReferenceCounted(false)"});
  EXPECT_EQ(fake->callsStartingWith("WakeLock.acquire"), Strings{"WakeLock.acquire()"});
  // A lock taken with a timeout would have run out within this day on the test clock.
  clockPtr->advance(24 * 3600);
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"}) << "no time limit";
}

TEST_F(FocusMediaTest, TakingTheLockTwiceKeepsOneAndReleasingTwiceIsHarmless) {
  WakeLock::AcquirePartialForFocusAudio();
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"});
  EXPECT_EQ(fake->countCalls("PowerManager.newWakeLock"), 1u) << "a held lock is kept";

  WakeLock::Release();
  EXPECT_TRUE(fake->heldWakeLocks().empty()) << "not counted: one release lets go of two acquires";
  EXPECT_FALSE(WakeLock::_wakeLock);
  WakeLock::Release();
  EXPECT_TRUE(warnings().empty());
  // The second release finds nothing stored and makes no platform call, so the count stays at 1.
  EXPECT_EQ(fake->countCalls("WakeLock.release"), 1u);
}

TEST_F(FocusMediaTest, ALockNoLongerHeldIsReplacedByANewOne) {
  WakeLock::AcquirePartialForFocusAudio();
  auto first = WakeLock::_wakeLock;
  // The static still points to this lock after the release, so acquiring has to ask whether the
  // lock is held, not merely whether one is stored.
  first->release();  // let go behind the app's back
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_NE(WakeLock::_wakeLock, first);
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"});
}

TEST_F(FocusMediaTest, WithoutActivityOrPowerServiceNoLockIsTaken) {
  // A missing activity or service is an absence and not an exception, so it stays silent, unlike
  // the failures tested below.
  fake->setHasActivity(false);
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_FALSE(WakeLock::_wakeLock);
  fake->setHasActivity(true);
  fake->setPowerServiceAvailable(false);
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_FALSE(WakeLock::_wakeLock);
  EXPECT_TRUE(warnings().empty());
}

struct AcquireFailure {
  const char* method;
};

class FocusWakeLockAcquireFailure : public FocusMediaTest, public ::testing::WithParamInterface<AcquireFailure> {};

TEST_P(FocusWakeLockAcquireFailure, WarnsAndStoresNoLock) {
  // The final 1 limits the failure to a single call, which is why the second attempt below gets
  // through without clearing anything.
  fake->throwOn(GetParam().method, "denied", "java.lang.SecurityException", 1);
  WakeLock::AcquirePartialForFocusAudio();
  EXPECT_EQ(warnings(), Strings{"[FocusAndroidAudioWakeLock] Acquire failed: denied"});
  // When setReferenceCounted or acquire throws, a lock object already exists; it must be dropped
  // and not stored half set up.
  EXPECT_FALSE(WakeLock::_wakeLock);
  EXPECT_TRUE(fake->heldWakeLocks().empty());

  WakeLock::AcquirePartialForFocusAudio();  // the next try starts afresh
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"});
}

INSTANTIATE_TEST_SUITE_P(EachStep, FocusWakeLockAcquireFailure,
                         ::testing::Values(AcquireFailure{"Activity.getSystemService"},
                                           AcquireFailure{"PowerManager.newWakeLock"},
                                           AcquireFailure{"WakeLock.setReferenceCounted"},
                                           AcquireFailure{"WakeLock.acquire"}),
                         [](const auto& info) {
                           // A gtest parameter name may not contain a dot, so only the part after
                           // it is used: "WakeLock.acquire" becomes "acquire".
                           std::string name = info.param.method;
                           return name.substr(name.find('.') + 1);
                         });

TEST_F(FocusMediaTest, AReleaseThatFailsWarnsAndForgetsTheLock) {
  WakeLock::AcquirePartialForFocusAudio();
  fake->throwOn("WakeLock.release", "binder died", "android.os.DeadObjectException", 1);
  WakeLock::Release();
  EXPECT_EQ(warnings(), Strings{"[FocusAndroidAudioWakeLock] Release failed: binder died"});
  // The static is emptied even though the platform call threw, so a dead lock is not kept for
  // later calls.
  EXPECT_FALSE(WakeLock::_wakeLock);
}

}  // namespace
}  // namespace qm::test
