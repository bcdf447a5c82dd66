// Focus music in the one music player: the village music saved and restored around a period, the WAV copy
// of each song, and the hand-over to the native media service while the screen is dark, with the calls the
// recording fake sees in both screen modes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "focus/focus_android_audio_wake_lock.h"
#include "focus/focus_bgm_wav_export.h"
#include "focus/focus_media_bridge_support.h"
#include "focus/focus_media_foreground_service_android.h"
#include "focus/music_mgr.h"
#include "focus/music_test_support.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using Bridge = FocusMediaForegroundServiceAndroid;
using Strings = std::vector<std::string>;

// Puts one village track, two focus songs and recording fakes of the launcher and service classes
// in place. The tests drive the music player through the calls a focus period makes, then compare
// its own state with the ordered list of service calls.
class MusicFocusTest : public MusicTest {
 protected:
  void SetUp() override {
    MusicTest::SetUp();
    // The only village track these tests add, so a random pick is expected to give it. Its 120 s
    // length sets the upper bound in the clamping test.
    addClip("Music/BK/Morning.wav", 120.0);
    addClip("Music/Focus/RainyDesk.wav", 30.0);
    addClip("Music/Focus/MorningTea.wav", 30.0);
    platform::FakeVendorClass::install(*fake, Bridge::LauncherClassName);
    // The service answers that no completion is waiting, so a return to the app counts as an
    // ordinary resume in the middle of a period.
    platform::FakeVendorClass::install(*fake, Bridge::ServiceClassName)->setResult("consumeCompletionPending", false);
    fake->setPermission(Bridge::kPostNotificationsPermission, true);
    // This is the volume the village music must come back to after a period, whatever the focus
    // volume was. Zero would mean that no village music resumes.
    mgr().playerData.gameMusic = 0.5f;
  }
  void TearDown() override {
    // The lock sits in static storage and would otherwise carry over into the next test.
    FocusAndroidAudioWakeLock::_wakeLock.reset();
    MusicTest::TearDown();
  }
  MusicMgr& music() { return MusicMgr::GetInstance(); }
  // Dereferences the player without a check, so call it only once some music has been played.
  // playingName() checks both the player and its clip and can be called earlier.
  audio::AudioSource& player() { return *music().bkMusic; }
  std::string playingName() { return music().bkMusic && player().clip() ? player().clip()->name() : "(none)"; }
  // The song's resource path becomes a flat file name, with underscores for the slashes: RainyDesk
  // gives Music_Focus_RainyDesk.wav in the cache folder.
  std::string wav(const std::string& song) const {
    return (root / FocusBgmWavExport::kCacheFolder / ("Music_Focus_" + song + ".wav")).string();
  }
  // The media-service calls and the test's marks, in order.
  Strings trace() const {
    // Calls that match neither class prefix nor a mark are left out, so wake-lock and permission
    // traffic does not disturb the expected lists. The recorded order is kept, which lets those
    // lists check sequence as well as content.
    Strings out;
    for (const auto& c : fake->calls()) {
      if (c.starts_with(kLauncher)) out.push_back("Launcher." + c.substr(kLauncher.size()));
      else if (c.starts_with(kService)) out.push_back("Service." + c.substr(kService.size()));
      else if (c.starts_with("# ")) out.push_back(c);
    }
    return out;
  }
  void mark(const std::string& phase) { fake->mark("# " + phase); }
  // The focus panel's completion, then the reward taken, as they reach the music and the media service.
  void completeAndTakeReward() {
    // Stopping the music cancels the scheduled end by itself, so the completion phase shows that
    // call twice. Ending the session then stops the service once more, which is why the reward
    // phase repeats the stop calls.
    mark("completion");
    Bridge::CancelScheduledFocusEnd();
    music().StopBKMusic();
    mark("reward taken");
    music().EndFocusSessionAndResumeGameBgm();
  }
};

TEST_F(MusicFocusTest, ScreenKeptOnThePeriodTouchesTheServiceOnlyWhileTheScreenIsDark) {
  mark("begin");
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  EXPECT_EQ(playingName(), "RainyDesk");
  EXPECT_TRUE(player().ignoreListenerPause()) << "focus songs play through the global pause";
  EXPECT_TRUE(fs::exists(wav("RainyDesk"))) << "the copy is written when the song starts";
  runFor(2.0);

  mark("screen off");
  // Read before the hand-over, since this is the position the native player has to start from. No
  // time runs between here and the second screen-off, so the same value is expected in both play
  // calls.
  const std::string seek = std::to_string(static_cast<int>(player().time() * 1000));
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  EXPECT_TRUE(music()._androidFocusSleepNative);
  EXPECT_FLOAT_EQ(player().volume(), 0.0f) << "the app's player goes on unheard";
  EXPECT_TRUE(player().isPlaying());

  mark("screen on");
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());
  music().OnFocusAppResumedFromScreenOff();
  EXPECT_FALSE(music()._androidFocusSleepNative);
  EXPECT_FLOAT_EQ(player().volume(), music().bkValue);

  mark("screen off, then the user leaves");
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  // Leaving while the native player has the song must do both halves: park the service, and pause
  // the app's player with its volume restored, so that it is not left muted for later.
  music().OnFocusAppMovedToBackground();
  EXPECT_FALSE(player().isPlaying()) << "leaving pauses the music";
  EXPECT_FLOAT_EQ(player().volume(), music().bkValue);

  completeAndTakeReward();
  // Nothing follows "# begin", because with the screen kept on the service is first started at
  // screen-off. Each later phase lists only what its own step caused.
  EXPECT_EQ(trace(), (Strings{"# begin",
                              "# screen off",
                              "Launcher.startForegroundOnly()",
                              "Launcher.prepare(" + wav("RainyDesk") + ")",
                              "Service.setNativeBgmVolume(1)",
                              "Launcher.play(" + wav("RainyDesk") + ", " + seek + ")",
                              "# screen on",
                              "Service.consumeCompletionPending()",
                              "Launcher.park()",
                              "# screen off, then the user leaves",
                              "Launcher.startForegroundOnly()",
                              "Launcher.prepare(" + wav("RainyDesk") + ")",
                              "Service.setNativeBgmVolume(1)",
                              "Launcher.play(" + wav("RainyDesk") + ", " + seek + ")",
                              "Launcher.park()",
                              "# completion",
                              "Service.cancelFocusEndSchedule()",
                              "Service.cancelFocusEndSchedule()",
                              "Service.forceStopPlayback()",
                              "Launcher.forceStop()",
                              "# reward taken",
                              "Service.cancelFocusEndSchedule()",
                              "Service.forceStopPlayback()",
                              "Launcher.forceStop()"}));
}

TEST_F(MusicFocusTest, ScreenMayGoDarkTheServiceHoldsTheSongFromTheStart) {
  // Taken once and used for both schedule calls, so a single millisecond value fits both places in
  // the trace.
  const auto end = dotnet::DateTime::UtcNow().AddMinutes(25);
  mark("begin");
  music().PlayFocusMusicForFocusPanel("RainyDesk", true);
  FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio();
  Bridge::ScheduleFocusEndUtc(end);
  EXPECT_EQ(fake->heldWakeLocks(), Strings{"Focus:BGM"});

  mark("next song");
  // Another song starts and prepares the service again but leaves the schedule alone: the end
  // belongs to the period, not to the song.
  music().PlayFocusMusicForFocusPanel("MorningTea", true);

  mark("screen off");
  // 1.5 s is exact in a float, so the native start position is exactly 1500 ms.
  player().setTime(1.5f);
  music().OnFocusAppPausedForSleepMode("MorningTea");

  mark("volume, pause, play");
  // While the native player has the song, volume, pause and play all go to the service. The app's
  // player stays at 0 and takes over the 0.3 only on resume.
  music().ChangeBKValue(0.3f);
  EXPECT_FLOAT_EQ(player().volume(), 0.0f);
  music().PauseBKMusic();
  music().ReplayBKMusic();

  mark("resume");
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());
  music().OnFocusAppResumedFromScreenOff();
  EXPECT_FLOAT_EQ(player().volume(), 0.3f);

  mark("switch to keeping the screen on");
  // Going back to a lit screen undoes the service side only: lock, schedule and native playback
  // go, while the app's player must keep playing. The schedule is cancelled twice in the trace,
  // once by the direct call and once as part of stopping the native playback.
  FocusAndroidAudioWakeLock::Release();
  Bridge::CancelScheduledFocusEnd();
  music().StopAndroidFocusNativePlaybackOnly();
  music().ExitAndroidFocusSleepNativeMode();
  EXPECT_TRUE(fake->heldWakeLocks().empty());
  EXPECT_EQ(playingName(), "MorningTea") << "the app's player keeps the song";
  EXPECT_TRUE(player().isPlaying());

  mark("switch back");
  // Turning the option on in mid-period starts the service and fills the cached path again, but
  // the trace shows no prepare call. The song is not handed over until the screen goes off.
  music().OnFocusSleepAllowedTurnedOn("MorningTea");
  FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio();
  Bridge::ScheduleFocusEndUtc(end);
  EXPECT_EQ(music()._cachedFocusWavPath, wav("MorningTea"));

  completeAndTakeReward();
  EXPECT_TRUE(fake->heldWakeLocks().empty()) << "stopping the music lets the processor sleep";
  const std::string endMs = std::to_string(Bridge::UnixMilliseconds(end));
  EXPECT_EQ(trace(), (Strings{"# begin",
                              "Launcher.startForegroundOnly()",
                              "Launcher.prepare(" + wav("RainyDesk") + ")",
                              "Service.scheduleFocusEndUtc(" + endMs + ")",
                              "# next song",
                              "Launcher.startForegroundOnly()",
                              "Launcher.prepare(" + wav("MorningTea") + ")",
                              "# screen off",
                              "Launcher.startForegroundOnly()",
                              "Launcher.prepare(" + wav("MorningTea") + ")",
                              "Service.setNativeBgmVolume(1)",
                              "Launcher.play(" + wav("MorningTea") + ", 1500)",
                              "# volume, pause, play",
                              "Service.setNativeBgmVolume(0.3)",
                              "Service.pauseNativeBgm()",
                              "Service.resumeNativeBgm()",
                              "# resume",
                              "Service.consumeCompletionPending()",
                              "Launcher.park()",
                              "# switch to keeping the screen on",
                              "Service.cancelFocusEndSchedule()",
                              "Service.cancelFocusEndSchedule()",
                              "Service.forceStopPlayback()",
                              "Launcher.forceStop()",
                              "# switch back",
                              "Launcher.startForegroundOnly()",
                              "Service.scheduleFocusEndUtc(" + endMs + ")",
                              "# completion",
                              "Service.cancelFocusEndSchedule()",
                              "Service.cancelFocusEndSchedule()",
                              "Service.forceStopPlayback()",
                              "Launcher.forceStop()",
                              "# reward taken",
                              "Service.cancelFocusEndSchedule()",
                              "Service.forceStopPlayback()",
                              "Launcher.forceStop()"}));
}

TEST_F(MusicFocusTest, TheVillageTrackComesBackAtItsPositionAfterThePeriod) {
  music().PlayBkMusic("Morning");
  music().ChangeBKValue(0.5f);
  // This position is what the snapshot must hold. The 6 s of focus music that follow must not move
  // it.
  player().setTime(90.0f);  // 1 min 30 s into the village track
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  runFor(3.0);
  // If this song saved again, the snapshot would hold RainyDesk and the village track would be
  // lost.
  music().PlayFocusMusicForFocusPanel("MorningTea", false);  // a later song keeps the first snapshot
  EXPECT_EQ(playingName(), "MorningTea");
  music().ChangeBKValue(0.8f);  // the focus volume
  runFor(3.0);

  completeAndTakeReward();
  EXPECT_EQ(playingName(), "Morning");
  EXPECT_TRUE(player().isPlaying());
  EXPECT_NEAR(player().time(), 90.0, 0.01);
  // The 0.8 set during the period is dropped; the value comes from the gameMusic setting.
  EXPECT_FLOAT_EQ(player().volume(), 0.5f) << "back at the village music volume";
  EXPECT_FALSE(player().ignoreListenerPause()) << "village music obeys the global pause again";
  EXPECT_FALSE(music()._savedGameBkClip);
  EXPECT_FALSE(music()._inFocusSession);

  // The next period saves afresh.
  runFor(1.0);
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  // The track resumed at 90 s and ran for 1 s, so a fresh snapshot reads about 91. A stale one
  // would still read 90.
  EXPECT_NEAR(music()._savedGameBkTime, 91.0, 0.05);
}

TEST_F(MusicFocusTest, ASavedPositionIsClampedIntoTheTrack) {
  struct Case {
    float saved;
    float restored;
  };
  // The allowed range runs from 0 to 0.01 s before the end of the 120 s track. So 500 and 119.999
  // both become 119.99, -3 becomes 0, and 60 passes unchanged.
  const Case cases[] = {{-3.0f, 0.0f}, {0.0f, 0.0f}, {60.0f, 60.0f}, {500.0f, 119.99f}, {119.999f, 119.99f}};
  music().PlayBkMusic("Morning");
  auto village = player().clip();
  for (const Case& c : cases) {
    // The snapshot is written by hand, with no period started, and has to be set in each round
    // because ending the session clears it.
    music()._savedGameBkClip = village;
    music()._savedGameBkTime = c.saved;
    music().EndFocusSessionAndResumeGameBgm();
    EXPECT_EQ(playingName(), "Morning");
    EXPECT_NEAR(player().time(), c.restored, 0.001) << c.saved;
  }
}

TEST_F(MusicFocusTest, WithTheVillageMusicOffThePeriodEndsInSilenceAndForgetsTheTrack) {
  music().PlayBkMusic("Morning");
  player().setTime(30.0f);
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  // Without a snapshot here, the later check that it was forgotten would pass for no reason.
  ASSERT_TRUE(music()._savedGameBkClip);
  mgr().playerData.gameMusic = 0.0f;  // switched off in the settings during the period
  completeAndTakeReward();
  EXPECT_FALSE(player().isPlaying());
  EXPECT_FALSE(music()._savedGameBkClip);
  // Lets a second pass so that a delayed start of the village music would show up.
  runFor(1.0);
  EXPECT_FALSE(player().isPlaying()) << "nothing starts later either";
}

TEST_F(MusicFocusTest, WithoutASavedTrackARandomVillageTrackPlays) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);  // no village music before
  EXPECT_FALSE(music()._savedGameBkClip);
  music().EndFocusSessionAndResumeGameBgm();
  EXPECT_EQ(playingName(), "Morning");
  EXPECT_FLOAT_EQ(player().volume(), 0.5f);
}

TEST_F(MusicFocusTest, TheVolumeWhileTheNativePlayerHasTheSongGoesToItAlone) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", true);
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  // Clears the hand-over calls, which include a volume call of their own, so the trace holds only
  // what the change causes.
  fake->clearCalls();
  music().ChangeBKValue(0.7f);
  EXPECT_FLOAT_EQ(player().volume(), 0.0f);
  EXPECT_EQ(trace(), Strings{"Service.setNativeBgmVolume(0.7)"});

  music().OnFocusAppResumedFromScreenOff();
  EXPECT_FLOAT_EQ(player().volume(), 0.7f) << "the app's player takes the song back at that volume";
  fake->clearCalls();
  music().ChangeBKValue(0.2f);
  EXPECT_EQ(trace(), Strings{}) << "the native player no longer has the song";
}

TEST_F(MusicFocusTest, TheNativePlayerStartsWhereTheAppsPlayerIs) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  // 12.3459 s is 12345.9 ms, and the cut gives 12345 where rounding would give 12346.
  player().setTime(12.3459f);
  fake->clearCalls();
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  EXPECT_EQ(trace().back(), "Launcher.play(" + wav("RainyDesk") + ", 12345)") << "whole milliseconds, cut";

  // A second screen-off while it has the song changes nothing.
  fake->clearCalls();
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  EXPECT_EQ(trace(), Strings{});
}

TEST_F(MusicFocusTest, TheAppsPlayerTakesTheSongBackFromItsOwnPosition) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  runFor(4.0);  // the app's player runs on, unheard
  music().OnFocusAppResumedFromScreenOff();
  EXPECT_TRUE(player().isPlaying());
  // The song began at 0 and 4 s passed, so the muted player stands at about 4 s. It has to keep
  // running while unheard, or the music would jump back on resume.
  EXPECT_NEAR(player().time(), 4.0, 0.05);
}

TEST_F(MusicFocusTest, WithoutAWavCopyTheSongStaysWithTheAppsPlayer) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", false);
  // The copy cannot be written (a file stands where its folder should be), so there is nothing to hand over.
  fs::remove_all(root / FocusBgmWavExport::kCacheFolder);
  std::ofstream(root / FocusBgmWavExport::kCacheFolder) << "in the way";
  // The first play stored a path to a copy that is now deleted. Clearing it makes the hand-over
  // try a new export, which is the step that fails here.
  music()._cachedFocusWavPath.reset();
  fake->clearCalls();
  logs->clear();
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  EXPECT_EQ(trace(), Strings{});
  EXPECT_FALSE(music()._androidFocusSleepNative);
  EXPECT_FLOAT_EQ(player().volume(), music().bkValue);
  EXPECT_EQ(countLines(log::Level::Warning, "[FocusBgmWavExport] "), 1u);
  EXPECT_EQ(countLines(log::Level::Warning, "[MusicMgr] No WAV copy"), 1u);

  // No song at all: the same, without a copy tried.
  music().OnFocusAppPausedForSleepMode(std::nullopt);
  // The log was not cleared in between, so 2 means one more warning from this call.
  EXPECT_EQ(countLines(log::Level::Warning, "[MusicMgr] No WAV copy"), 2u);
  EXPECT_EQ(trace(), Strings{});
}

TEST_F(MusicFocusTest, AMissingSongWarnsPlaysNothingAndGivesNoCopy) {
  music().PlayFocusMusicForFocusPanel("NoSuchSong", true);
  EXPECT_EQ(countLines(log::Level::Warning, "MusicMgr: clip not found at Resources/Music/Focus/NoSuchSong"), 1u);
  EXPECT_FALSE(music()._cachedFocusWavPath);
  // The service start does not depend on the clip being found, while the prepare call needs a copy
  // and is skipped.
  EXPECT_EQ(trace(), Strings{"Launcher.startForegroundOnly()"}) << "the service starts, with nothing to prepare";
}

TEST_F(MusicFocusTest, StoppingTheMusicStopsTheServiceAndLetsGoOfTheLock) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", true);
  FocusAndroidAudioWakeLock::AcquirePartialForFocusAudio();
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  fake->clearCalls();
  // Called straight from the native state, with no resume first, so this one call has to clear the
  // flag and the path, release the lock, restore the volume and stop the service.
  music().StopBKMusic();
  EXPECT_FALSE(music()._cachedFocusWavPath);
  EXPECT_FALSE(music()._androidFocusSleepNative);
  EXPECT_TRUE(fake->heldWakeLocks().empty());
  EXPECT_FALSE(player().isPlaying());
  EXPECT_FLOAT_EQ(player().volume(), music().bkValue) << "not left muted";
  EXPECT_EQ(trace(), (Strings{"Service.cancelFocusEndSchedule()", "Service.forceStopPlayback()", "Launcher.forceStop()"}));
}

TEST_F(MusicFocusTest, ChoosingASongWhileTheNativePlayerHasOneTakesItBackFirst) {
  music().PlayFocusMusicForFocusPanel("RainyDesk", true);
  music().OnFocusAppPausedForSleepMode("RainyDesk");
  // The new song must end the native state before it plays. Otherwise the app's player would stay
  // at volume 0, and the next screen-off would be ignored as already handed over.
  music().PlayFocusMusicForFocusPanel("MorningTea", true);
  EXPECT_FALSE(music()._androidFocusSleepNative);
  EXPECT_EQ(playingName(), "MorningTea");
  EXPECT_FLOAT_EQ(player().volume(), music().bkValue);
  EXPECT_EQ(music()._cachedFocusWavPath, wav("MorningTea"));
}

}  // namespace
}  // namespace qm::test
