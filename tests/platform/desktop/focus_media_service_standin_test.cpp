// The desktop stand-in of the makers' focus media service: the song it plays in the mixer and how each call
// moves it, the end alarm against the app's wall clock, and, with real threads, the whole road from the
// app's calls to the end message arriving on the scene object "FocusAndroidBridge" on the main thread.
#include "platform/desktop/focus_media_service_standin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_files.h"
#include "engine/component.h"
#include "engine/messages.h"
#include "engine/object.h"
#include "core/focus_flow.h"
#include "engine/render/render_assets.h"
#include "engine/resources.h"
#include "focus/focus_android_bridge.h"
#include "focus/focus_media_foreground_service_android.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/fake/fake_platform.h"
#include "platform/platform.h"
#include "platform/test_temp_folder.h"
#include "support/engine_fixture.h"
#include "ui/base_panel.h"
#include "ui/ui_mgr.h"

namespace qm::platform {
namespace {

using namespace std::chrono_literals;
using Standin = FocusMediaServiceStandin;
using audio::testing::WavEncoding;

// Songs are written and pulled at this same rate, so one output frame matches one song frame.
// Three seconds make 24000 frames.
constexpr int kRate = 8000;
constexpr double kSongSeconds = 3.0;

// Waits in real time for what another thread does; a bound, not a measurement.
template <class Pred>
bool eventually(Pred done, std::chrono::milliseconds limit = 20s) {
  // The steady clock is used because the tests move the app's wall clock. The condition is checked
  // before the deadline, so one that already holds succeeds whatever the limit.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(200us);
  }
  return true;
}

std::int64_t utcMs(const Clock& c) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(c.utcNow().time_since_epoch()).count();
}

// The fixture has the same name as the class under test and hides it from here on, so the tests
// reach the real class through the alias Standin, declared above. A fake host and a mixer that
// moves only when told keep sound and time under the test's control.
class FocusMediaServiceStandin : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    host = std::make_shared<FakePlatform>();
    host->setMessageSink([this](std::string object, std::string method, std::string text) {
      // The alarm sends its message from a thread of its own while the test may be reading the
      // list, so both sides take the lock.
      std::lock_guard lock(sentMutex);
      sent.push_back(object + "." + method + "(" + text + ")");
    });
    song = folder / "Music_Focus_RainyDesk.wav";
    audio::testing::writeWav(song, WavEncoding::Pcm16, 2, kRate,
                             audio::testing::testSignal(static_cast<std::size_t>(kSongSeconds * kRate), 2));
    Standin::Options options;
    options.mixer = mixer;
    options.clockPoll = 10s;  // only a wake makes the alarm look again, unless a case says otherwise
    service = Standin::create(*host, options);
    // Two Java classes stand in front of one service: calls through either handle act on the same
    // player and alarm, and status() shows the result of both.
    launcher = service->launcherClass();
    playback = service->serviceClass();
  }
  void TearDown() override {
    // The service goes first, while the host it was created with and the fixture members its
    // messages are written to still exist.
    service.reset();
    launcher.reset();
    playback.reset();
    host.reset();
    EngineTest::TearDown();
  }

  JavaValue callLauncher(const std::string& method, const JavaArgs& args = {}) {
    return launcher->callStatic(method, args);
  }
  JavaValue callService(const std::string& method, const JavaArgs& args = {}) {
    return playback->callStatic(method, args);
  }
  // Player calls are carried out after they return, so a test waits here before it reads what they
  // did. A failed wait is recorded as a failure but leaves only this helper, not the calling test.
  void idle() { ASSERT_TRUE(service->waitUntilIdle(20s)); }
  std::vector<std::string> messages() {
    std::lock_guard lock(sentMutex);
    return sent;
  }
  // Moves the wall clock and waits until the alarm has looked at it.
  void setWallClockMs(std::int64_t ms) {
    // The order matters: the clock is moved first, then the looks are counted, then the alarm is
    // woken. Any look beyond that count has therefore seen the new time.
    clockPtr->setUtc(UtcTime{std::chrono::milliseconds(ms)});
    const auto looks = service->status().alarmLooks;
    service->wakeAlarm();
    // An alarm that fired, or was never set, may not look again, so an empty alarm time ends the
    // wait as well.
    ASSERT_TRUE(eventually([&] { return service->status().alarmLooks > looks || !service->status().alarmUtcMs; }));
  }
  // What the mixer plays next, as a sound device would pull it.
  std::vector<float> pull(std::size_t frames) {
    // Samples are interleaved, so the buffer holds frames times channels values: 80 stereo frames
    // take 160 floats.
    std::vector<float> out(frames * audio::Mixer::kOutputChannels);
    mixer->mix(out, kRate);
    return out;
  }

  test::TempFolder folder;
  std::filesystem::path song;
  std::shared_ptr<audio::Mixer> mixer = std::make_shared<audio::Mixer>();
  std::shared_ptr<FakePlatform> host;
  std::shared_ptr<Standin> service;
  std::shared_ptr<VendorClass> launcher, playback;
  std::mutex sentMutex;
  std::vector<std::string> sent;
};

TEST_F(FocusMediaServiceStandin, PlaysThePreparedSongInTheMixerAtTheGivenVolumeAndSeek) {
  callLauncher("startForegroundOnly");
  callLauncher("prepare", {song.string()});
  idle();
  auto s = service->status();
  EXPECT_TRUE(s.foreground);
  EXPECT_EQ(s.songPath, song.string());
  EXPECT_FALSE(s.playing) << "prepared, not yet heard";

  // The volume is set before the song starts and must still apply once it plays.
  callService("setNativeBgmVolume", {0.5f});
  // The seek is in milliseconds, while status() reports seconds: 1500 becomes 1.5.
  callLauncher("play", {std::string(), std::int32_t{1500}});
  idle();
  s = service->status();
  EXPECT_TRUE(s.playing);
  EXPECT_NEAR(s.positionSeconds, 1.5, 1e-6);
  EXPECT_FLOAT_EQ(s.volume, 0.5f);

  // What comes out is the song from 1.5 s at half volume.
  const auto out = pull(80);
  // The seek skips 1.5 * 8000 = 12000 frames, so output frame 0 must be song frame 12000 at half
  // its level.
  const auto expectedAt = [](std::size_t frame, int ch) {
    return 0.5f * audio::testing::testSample(static_cast<std::size_t>(1.5 * kRate) + frame, ch);
  };
  // Checks twelve frames, 0 to 77, in both channels. The tolerance leaves room for the rounding of
  // 16-bit samples, about 3e-5 a step.
  for (std::size_t f = 0; f < 80; f += 7)
    for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(out[f * 2 + static_cast<std::size_t>(ch)], expectedAt(f, ch), 2e-4);
  // Pulling 80 frames at 8000 a second moves the song by 0.01 s.
  EXPECT_NEAR(service->status().positionSeconds, 1.51, 1e-6);

  // 1.51 s plus 2 s is 3.51 s, which in a song of 3 s wraps round to 0.51 s.
  mixer->advance(2.0);  // past the end: the song loops, as the app's player does
  EXPECT_TRUE(service->status().playing);
  EXPECT_NEAR(service->status().positionSeconds, 0.51, 1e-3);
}

TEST_F(FocusMediaServiceStandin, PauseResumeParkAndStopMoveThePlayerAsTheAppExpects) {
  // The three calls go through both classes with a single wait after them, so they must take
  // effect in the order made: prepared, playing, then paused.
  callLauncher("prepare", {song.string()});
  callLauncher("play", {song.string(), std::int32_t{0}});
  callService("pauseNativeBgm");
  idle();
  auto s = service->status();
  EXPECT_TRUE(s.paused);
  EXPECT_FALSE(s.playing);
  mixer->advance(1.0);
  EXPECT_NEAR(service->status().positionSeconds, 0.0, 1e-9) << "a paused song stands still";

  callService("resumeNativeBgm");
  idle();
  EXPECT_TRUE(service->status().playing);
  // Moves the song off its start, so that the seek to 2 s further down is a real jump from where
  // it was parked.
  mixer->advance(0.25);

  callLauncher("park");
  idle();
  s = service->status();
  EXPECT_TRUE(s.parked);
  EXPECT_FALSE(s.playing);
  callService("resumeNativeBgm");  // the parked song is the app's now: the user's play does not wake it
  idle();
  EXPECT_FALSE(service->status().playing);

  // Play is what ends the parked state, and it starts at the given seek and not where the song was
  // parked.
  callLauncher("play", {song.string(), std::int32_t{2000}});  // the next screen-off plays it again
  idle();
  s = service->status();
  EXPECT_TRUE(s.playing);
  EXPECT_FALSE(s.parked);
  EXPECT_NEAR(s.positionSeconds, 2.0, 1e-6);

  // The service class's stop drops the song but keeps the foreground state; the launcher's
  // forceStop below ends that too.
  callService("forceStopPlayback");
  idle();
  s = service->status();
  EXPECT_FALSE(s.playing);
  EXPECT_TRUE(s.songPath.empty());
  EXPECT_TRUE(s.foreground);
  callLauncher("forceStop");
  idle();
  EXPECT_FALSE(service->status().foreground);
}

TEST_F(FocusMediaServiceStandin, ASongThatCannotBeReadIsSilentAndSaysSo) {
  // Nothing writes this file, so prepare fails and leaves no song for play to use. Each of the two
  // calls logs its own warning once.
  callLauncher("prepare", {(folder / "missing.wav").string()});
  callLauncher("play", {std::string(), std::int32_t{0}});
  idle();
  EXPECT_FALSE(service->status().playing);
  EXPECT_EQ(logs->count(log::Level::Warning, "[FocusMediaService] cannot play"), 1u);
  EXPECT_EQ(logs->count(log::Level::Warning, "[FocusMediaService] play: no song prepared"), 1u);
}

TEST_F(FocusMediaServiceStandin, CallsAreFoundByTheirJavaSignature) {
  struct Case {
    bool launcherClass;
    const char* method;
    JavaArgs args;
  };
  // The count and the exact type of the arguments must both match, with no widening: a 64-bit
  // value is refused for an int, a 32-bit one for a long, and a double for a float. Each method is
  // also found only on its own class.
  const Case wrong[] = {
      {true, "play", {std::string("/a.wav"), std::int64_t{0}}},  // play(String, int)
      {true, "play", {std::string("/a.wav")}},
      {true, "prepare", {JavaValue{}}},
      {false, "scheduleFocusEndUtc", {std::int32_t{5}}},  // scheduleFocusEndUtc(long)
      {false, "setNativeBgmVolume", {0.5}},                // setNativeBgmVolume(float)
      {false, "consumeCompletionPending", {true}},
      {false, "startForegroundOnly", {}},  // a launcher method on the service class
      {true, "pauseNativeBgm", {}},        // and the other way round
      {true, "bind", {}},
  };
  for (const Case& c : wrong) {
    try {
      (c.launcherClass ? launcher : playback)->callStatic(c.method, c.args);
      // Reached only when the wrong call went through. The failure is recorded and the loop goes
      // on, so one run shows each signature that is too lenient.
      ADD_FAILURE() << c.method << "(" << describe(c.args) << ") was accepted";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), "java.lang.NoSuchMethodError") << c.method;
    }
  }
}

TEST_F(FocusMediaServiceStandin, TheAlarmFiresOnceAtTheInstantAndItsCompletionIsReadOnce) {
  const std::int64_t now = utcMs(*clockPtr);
  // 25 minutes are 1,500,000 ms.
  const std::int64_t due = now + 25 * 60 * 1000;
  callService("scheduleFocusEndUtc", {due});
  // The schedule is in place when the call returns, so no idle() is needed before reading it.
  EXPECT_EQ(service->status().alarmUtcMs, due);

  // Tests both sides of the boundary: at due - 1 nothing may happen, and at due itself the alarm
  // must fire.
  setWallClockMs(due - 1);
  EXPECT_EQ(service->status().alarmsFired, 0) << "a millisecond early";
  EXPECT_FALSE(asBool(callService("consumeCompletionPending")));

  setWallClockMs(due);
  // The helper returns as soon as the alarm has looked or is gone, which may be before its message
  // has reached the sink, so the message is waited for separately.
  ASSERT_TRUE(eventually([&] { return messages().size() == 1; }));
  // The message carries the scheduled instant in milliseconds as its text.
  EXPECT_EQ(messages(), std::vector<std::string>{"FocusAndroidBridge.OnFocusTimerCompletedFromNative(" +
                                                 std::to_string(due) + ")"});
  EXPECT_FALSE(service->status().alarmUtcMs);
  EXPECT_TRUE(asBool(callService("consumeCompletionPending")));
  EXPECT_FALSE(asBool(callService("consumeCompletionPending"))) << "once, then cleared";

  // With no alarm set, the helper's wait ends at once; what is checked is that the count stays at
  // 1.
  setWallClockMs(due + 60'000);
  EXPECT_EQ(service->status().alarmsFired, 1) << "a fired alarm does not fire again";
}

TEST_F(FocusMediaServiceStandin, ANewScheduleReplacesTheOldOneAndACancelDropsIt) {
  const std::int64_t now = utcMs(*clockPtr);
  callService("scheduleFocusEndUtc", {now + 10'000});
  callService("scheduleFocusEndUtc", {now + 20'000});  // the welcome-back gives a later end
  // At 15 s the first end, at 10 s, has passed and the second, at 20 s, has not. An alarm fired
  // here would mean the first was still standing.
  setWallClockMs(now + 15'000);
  EXPECT_EQ(service->status().alarmsFired, 0);
  setWallClockMs(now + 20'000);
  ASSERT_TRUE(eventually([&] { return service->status().alarmsFired == 1; }));

  callService("scheduleFocusEndUtc", {now + 30'000});
  callService("cancelFocusEndSchedule");
  EXPECT_FALSE(service->status().alarmUtcMs);
  // The clock passes the cancelled end at 30 s while no alarm is set at all.
  clockPtr->setUtc(UtcTime{std::chrono::milliseconds(now + 40'000)});
  service->wakeAlarm();
  callService("scheduleFocusEndUtc", {now + 50'000});  // a later schedule is a fresh one
  // 45 s lies past the cancelled end and before the new one at 50 s, so the count must stay at the
  // 1 from the first half.
  setWallClockMs(now + 45'000);
  EXPECT_EQ(service->status().alarmsFired, 1) << "the cancelled end never came";
}

TEST_F(FocusMediaServiceStandin, AnEndAlreadyPastFiresAtOnce) {
  // The end lies 5 s in the past when it is scheduled, and the test neither moves the clock nor
  // wakes the alarm.
  callService("scheduleFocusEndUtc", {utcMs(*clockPtr) - 5000});
  ASSERT_TRUE(eventually([&] { return service->status().alarmsFired == 1; }));
  EXPECT_TRUE(asBool(callService("consumeCompletionPending")));
}

TEST_F(FocusMediaServiceStandin, AWallClockThatJumpsIsNoticedWithoutBeingTold) {
  // The fixture's service looks at the clock by itself only every 10 s, so it is replaced by one
  // that polls each millisecond. Only the playback handle is fetched again, as this case makes no
  // launcher calls.
  service.reset();
  Standin::Options options;
  options.mixer = mixer;
  options.clockPoll = 1ms;
  service = Standin::create(*host, options);
  playback = service->serviceClass();
  // An hour ahead, so the alarm can fire within the wait only by noticing that the wall clock has
  // jumped.
  const std::int64_t due = utcMs(*clockPtr) + 3'600'000;
  callService("scheduleFocusEndUtc", {due});
  clockPtr->setUtc(UtcTime{std::chrono::milliseconds(due + 1)});  // no wake: the user set the clock
  ASSERT_TRUE(eventually([&] { return service->status().alarmsFired == 1; }));
}

TEST_F(FocusMediaServiceStandin, ShutdownSilencesTheSongDropsTheAlarmAndRefusesLaterCalls) {
  callLauncher("play", {song.string(), std::int32_t{0}});
  const std::int64_t due = utcMs(*clockPtr) + 1000;
  callService("scheduleFocusEndUtc", {due});
  idle();
  ASSERT_TRUE(service->status().playing);
  // Shutdown takes effect before it returns: the song is checked straight afterwards, without
  // idle().
  service->shutdown();
  EXPECT_FALSE(service->status().playing);
  EXPECT_FALSE(mixer->active());
  // The clock goes a second past the scheduled end, so an alarm that had survived the shutdown
  // would now be due. The empty message list at the end shows that none was sent.
  clockPtr->setUtc(UtcTime{std::chrono::milliseconds(due + 1000)});
  // Both calls are valid ones with the right arguments, so the exception comes from the shutdown
  // and not from their signature.
  EXPECT_THROW(callService("consumeCompletionPending"), JavaException);
  EXPECT_THROW(callLauncher("park"), JavaException);
  service->shutdown();  // again: nothing happens
  EXPECT_TRUE(messages().empty());
}

// --- On the desktop host, with the engine's own mixer and message delivery -------------------------------

// An open focus panel, noting when and on which thread the native end reached it.
struct EndRecordingPanel : BasePanel, FocusFlow {
  // This and the other plain overrides only make the panel a complete class; the test reads just
  // the two fields at the end.
  void EnterFocusMode(dotnet::TimeSpan, const Product&, std::int32_t) override {}
  void InitInfo() override {}
  void DeleteTodoData(const TodoData&) override {}
  bool AllowScreenSleepDuringFocus() const override { return true; }
  std::optional<songData> GetCurrentSong() const override { return std::nullopt; }
  void SetCurrentSong(const songData&) override {}
  void OnNativeFocusTimerCompleted() override {
    ++completions;
    thread = std::this_thread::get_id();
  }
  int completions = 0;
  std::thread::id thread;
};

// Runs the service inside a real DesktopPlatform. The song plays in the engine's audio system,
// which the frames move, and the service's messages are queued with sendMessage until a frame
// delivers them.
class FocusMediaServiceStandinOnDesktop : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    audio::audioSystem().startSilent();
    // Without a sound device nothing else pulls the mixer, so each frame moves it by its own
    // unscaled length.
    engine->addFrameStartHook([](const TimeState& t) { audio::audioSystem().advance(t.unscaledDeltaTime); });
    DesktopSettings settings;
    settings.dataDir = folder.path();
    desktop = std::make_shared<DesktopPlatform>(settings);
    desktop->setMessageSink([](std::string object, std::string method, std::string text) {
      // Called on the alarm's thread, so it only queues the message; the receiving object is
      // called later, during a frame.
      sendMessage(std::move(object), std::move(method), std::move(text));
    });
    install(desktop);
    song = folder / "Music_Focus_RainyDesk.wav";
    audio::testing::writeWav(song, WavEncoding::Pcm16, 2, kRate,
                             audio::testing::testSignal(static_cast<std::size_t>(kSongSeconds * kRate), 2));
  }
  void TearDown() override {
    // The host is uninstalled first, so that nothing new reaches it. Its threads must have ended
    // before the audio system they play into is shut down.
    install(nullptr);
    desktop.reset();  // joins the service's threads
    audio::audioSystem().shutdown();
    EngineTest::TearDown();
  }
  Standin& service() { return desktop->focusMediaService(); }

  test::TempFolder folder;
  std::filesystem::path song;
  std::shared_ptr<DesktopPlatform> desktop;
};

TEST_F(FocusMediaServiceStandinOnDesktop, TheHostOffersBothClassesBackedByOneService) {
  auto launcher = desktop->findClass(Standin::kLauncherJavaName);
  auto playback = desktop->findClass(Standin::kServiceJavaName);
  ASSERT_TRUE(launcher);
  ASSERT_TRUE(playback);
  launcher->callStatic("startForegroundOnly", {});
  ASSERT_TRUE(service().waitUntilIdle(20s));
  // One millisecond after the epoch is long past, so the alarm fires without the clock being
  // moved. The foreground state set through the launcher and this alarm show up in the same
  // status.
  playback->callStatic("scheduleFocusEndUtc", {std::int64_t{1}});
  EXPECT_TRUE(service().status().foreground);
  EXPECT_TRUE(eventually([&] { return service().status().alarmsFired == 1; }));
}

TEST_F(FocusMediaServiceStandinOnDesktop, TheSongPlaysWithTheFramesAndTheEndReachesTheBridgeObjectOnTheMainThread) {
  using Bridge = FocusMediaForegroundServiceAndroid;
  // Messages are addressed by object name, so the bridge object has to be in the scene before the
  // alarm goes off.
  FocusAndroidBridge::EnsureExists();
  auto store = std::make_shared<qm::Resources>(QUILLMERE_TEST_FIXTURES "/ui");
  registerRenderAssets(*store);
  setResources(store);
  UIMgr& ui = UIMgr::GetInstance();
  auto* panel = GameObject::create(FocusFlow::kPanelName, ui.GetLayerFather(E_UI_Layer::Mid))
                    ->addComponent<EndRecordingPanel>();
  // The panel is built by hand, so it is also entered by hand in the manager's table of panels,
  // under the name its object has.
  ui.panelDic[FocusFlow::kPanelName] = Ref<BasePanel>(panel);
  frames(1);

  // The app's calls of a period that may go dark, the screen going dark 0.25 s into the song.
  const auto end = dotnet::DateTime::UtcNow().AddMinutes(25);
  Bridge::StartForFocusSleepMode(song.string());
  Bridge::ScheduleFocusEndUtc(end);
  Bridge::SetNativeBgmVolume(0.5f);
  Bridge::PlayNativeBgmAtSeek(song.string(), 250);
  ASSERT_TRUE(service().waitUntilIdle(20s));
  ASSERT_TRUE(service().status().playing);
  frames(30);  // half a second of frames: headless, the frames move the silent mixer
  // 0.25 s of seek and 0.5 s of frames make 0.75 s; the tolerance is a little more than one frame.
  EXPECT_NEAR(service().status().positionSeconds, 0.75, 0.02);
  EXPECT_TRUE(logs->count("[FocusMediaService] playing Music_Focus_RainyDesk.wav") > 0);

  // 25 minutes later by the wall clock the alarm goes off on its own thread.
  clockPtr->setUtc(UtcTime{std::chrono::milliseconds(Bridge::UnixMilliseconds(end))});
  service().wakeAlarm();
  // Waiting alone would not do: the queued message is delivered only while frames run.
  ASSERT_TRUE(framesUntil([&] { return panel->completions > 0; }));
  EXPECT_EQ(panel->completions, 1);
  EXPECT_EQ(panel->thread, std::this_thread::get_id()) << "delivered on the main thread";
  // The message does not use up the pending completion: the app can still ask for it, once.
  EXPECT_TRUE(Bridge::ConsumeCompletionPending());
  EXPECT_FALSE(Bridge::ConsumeCompletionPending());

  Bridge::ForceStopAll();
  ASSERT_TRUE(service().waitUntilIdle(20s));
  EXPECT_FALSE(service().status().playing);
  EXPECT_FALSE(service().status().foreground);
  // Counts over the whole test, so none of the app's calls above may have logged a warning on its
  // side.
  EXPECT_EQ(logs->count(log::Level::Warning, "[FocusMediaForeground]"), 0u);
}

TEST_F(FocusMediaServiceStandinOnDesktop, AnEndThatComesAfterTheAppQuitIsHarmless) {
  const std::int64_t due = std::chrono::duration_cast<std::chrono::milliseconds>(
                               clockPtr->utcNow().time_since_epoch()).count() + 1000;
  desktop->findClass(Standin::kServiceJavaName)->callStatic("scheduleFocusEndUtc", {due});
  // The alarm is still pending when the engine goes, so it fires with no scene left to receive its
  // message.
  engine.reset();  // the app has quit; the platform and its service are still there
  clockPtr->setUtc(UtcTime{std::chrono::milliseconds(due)});
  service().wakeAlarm();
  // Queued for a frame that never comes.
  std::size_t queued = 0;
  // Taking the messages empties the queue, so the sizes are added up over the polls; the total
  // must come to exactly one.
  ASSERT_TRUE(eventually([&] { return (queued += takeMessages().size()) > 0; }));
  EXPECT_EQ(queued, 1u);
  EXPECT_EQ(service().status().alarmsFired, 1);
}

}  // namespace
}  // namespace qm::platform
