/*
 * Checks the desktop host that offers the app an Android-like activity with its services,
 * preferences, locales and log. Some tests feed state in on the host's side, such as window focus
 * or the SDK level, and read it back through the activity. Others act through the activity and
 * then look at the host, the files in the data folder, the captured log or the recorded process
 * starts. The hosts of one test share one temporary folder, so a second host plays the app's next
 * run on the same data. Work for the UI thread is queued, so its effects are read only after
 * waiting for that thread.
 */
#include "platform/desktop/desktop_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "platform/log_pieces.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

using namespace platform;
using namespace std::chrono_literals;
using Argv = std::vector<std::string>;

class DesktopPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override { log::addSink(logs); }
  void TearDown() override { log::removeSink(logs); }

  // Each call builds a new host over the same data folder. The environment is copied into the
  // lookup, but the spawn function points back at the fixture, so a host must not outlive the test
  // that made it.
  std::unique_ptr<DesktopPlatform> make(std::map<std::string, std::string> env = {}) {
    DesktopSettings s;
    s.dataDir = dir.path();
    s.getenv = [env](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    // Records the argument list instead of starting a process. The result is read at the time of
    // the call, so a test can change spawnResult after the host is built.
    s.spawn = [this](const Argv& argv) {
      spawned.push_back(argv);
      return spawnResult;
    };
    return std::make_unique<DesktopPlatform>(std::move(s));
  }

  TempFolder dir;
  std::vector<Argv> spawned;
  // A default Status counts as success, so opening an address works until a test puts a failure
  // here.
  Status spawnResult;
  std::shared_ptr<log::CaptureSink> logs = std::make_shared<log::CaptureSink>();
};

TEST_F(DesktopPlatformTest, WindowStateFedByTheRunnerIsWhatTheAppReads) {
  auto host = make();
  auto activity = host->currentActivity();
  auto power = activity->getSystemService<PowerManager>();
  auto am = activity->getSystemService<ActivityManager>();
  // Asks for the process list afresh on each call, because the importance has to follow the window
  // state set just before.
  auto importance = [&] {
    auto procs = am->getRunningAppProcesses();
    EXPECT_TRUE(procs && procs->size() == 1);
    EXPECT_EQ(procs->at(0).pid, host->myPid());
    EXPECT_EQ(procs->at(0).processName, "com.larkwell.app");
    return procs->at(0).importance;
  };
  struct Case {
    bool focused, minimized, locked;
    bool interactive, focus;
    int importance;
  };
  // Every row sets all three inputs, so none depends on the row before. In the last one the window
  // is still marked focused, yet the lock wins: the app reads no focus, a screen that is not
  // interactive, and TOP_SLEEPING.
  const std::vector<Case> cases = {
      {true, false, false, true, true, RunningAppProcessInfo::IMPORTANCE_FOREGROUND},
      {false, false, false, true, false, RunningAppProcessInfo::IMPORTANCE_VISIBLE},
      {false, true, false, true, false, RunningAppProcessInfo::IMPORTANCE_CACHED},
      {true, false, true, false, false, RunningAppProcessInfo::IMPORTANCE_TOP_SLEEPING},
  };
  for (const auto& c : cases) {
    host->setWindowFocused(c.focused);
    host->setMinimized(c.minimized);
    host->setScreenLocked(c.locked);
    EXPECT_EQ(power->isInteractive(), c.interactive);
    EXPECT_EQ(activity->hasWindowFocus(), c.focus);
    EXPECT_EQ(importance(), c.importance);
  }
  // An unknown service name gives a null pointer, not an exception.
  EXPECT_EQ(activity->getSystemService("sensor"), nullptr);
}

TEST_F(DesktopPlatformTest, WindowFlagsChangeOnlyOnTheUiThreadAndTheRunnerSeesThem) {
  auto host = make();
  auto activity = host->currentActivity();
  // The test's own thread is not the UI thread, so the change is refused, and the next line checks
  // that the refused flag left no trace.
  EXPECT_THROW(activity->getWindow().addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON), JavaException);
  EXPECT_FALSE(host->wantsScreenOn());

  std::atomic<bool> ranOnUi{false};
  activity->runOnUiThread([activity, &ranOnUi] {
    activity->getWindow().addFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
    activity->getWindow().getDecorView().setKeepScreenOn(true);
    activity->runOnUiThread([&] { ranOnUi = true; });  // already on the UI thread: runs at once
  });
  // The flags are set on another thread. Without this wait the checks below could read them before
  // the task has run.
  ASSERT_TRUE(host->waitForUiIdle(10s));
  EXPECT_TRUE(ranOnUi);
  EXPECT_EQ(host->windowFlags(), LayoutParams::FLAG_KEEP_SCREEN_ON);
  EXPECT_TRUE(host->decorViewKeepsScreenOn());
  EXPECT_TRUE(host->wantsScreenOn());
  EXPECT_EQ(activity->getWindow().getAttributes().flags, LayoutParams::FLAG_KEEP_SCREEN_ON);

  // Both the window flag and the decor view's setting are withdrawn; with neither left the host
  // stops asking for the screen.
  activity->runOnUiThread([activity] {
    activity->getWindow().clearFlags(LayoutParams::FLAG_KEEP_SCREEN_ON);
    activity->getWindow().getDecorView().setKeepScreenOn(false);
  });
  ASSERT_TRUE(host->waitForUiIdle(10s));
  EXPECT_FALSE(host->wantsScreenOn());
}

TEST_F(DesktopPlatformTest, WakeLocksAreTrackedAndOnlyScreenLevelsKeepTheScreenOn) {
  auto clockPtr = std::make_shared<VirtualClock>();
  // Set before any lock is taken, so that the time limit below runs on virtual time and the test
  // need not sleep.
  setClock(clockPtr);
  auto host = make();
  auto power = host->currentActivity()->getSystemService<PowerManager>();
  auto partial = power->newWakeLock(PowerManager::PARTIAL_WAKE_LOCK, "Focus:BGM");
  // Without reference counting, two acquires are undone by one release. The host counts locks, not
  // acquires, so it reports 1 here.
  partial->setReferenceCounted(false);
  partial->acquire();
  partial->acquire();
  EXPECT_EQ(host->heldWakeLocks(), 1);
  EXPECT_FALSE(host->wantsScreenOn()) << "a partial lock keeps the CPU, not the screen";
  {
    auto bright = power->newWakeLock(PowerManager::SCREEN_BRIGHT_WAKE_LOCK, "bright");
    bright->acquire(2000);
    EXPECT_TRUE(host->wantsScreenOn());
    // The limit is in milliseconds and the clock moves in seconds: 2.5 s is past the 2000 ms, so
    // the lock lapses without a release.
    clockPtr->advance(2.5);
    EXPECT_FALSE(host->wantsScreenOn()) << "its time limit ran out";
    // A lapsed lock can be taken again, this time without a limit. Together with the partial lock
    // that makes two, and the second is still held when its last pointer goes at the end of the
    // block.
    bright->acquire();
    EXPECT_EQ(host->heldWakeLocks(), 2);
  }
  EXPECT_EQ(host->heldWakeLocks(), 1) << "a lock the app dropped is released";
  partial->release();
  // A second release must not throw, since this lock does not count its acquires.
  EXPECT_NO_THROW(partial->release());
  EXPECT_FALSE(partial->isHeld());
  EXPECT_THROW(power->newWakeLock(PowerManager::PARTIAL_WAKE_LOCK, ""), JavaException);
  // The clock is shared by the whole process, so the virtual one must not stay behind for later
  // tests.
  setClock(nullptr);
}

TEST_F(DesktopPlatformTest, SharedPreferencesPersistPerNameInTheDataFolder) {
  {
    auto host = make();
    auto prefs = host->currentActivity()->getSharedPreferences("FocusPrivacy", Context::MODE_PRIVATE);
    // Asking twice for one name gives the same object, so all users of that name see each other's
    // edits.
    EXPECT_EQ(prefs, host->currentActivity()->getSharedPreferences("FocusPrivacy", 0));
    EXPECT_FALSE(prefs->getBoolean("privacy_accepted", false));
    prefs->edit().putBoolean("privacy_accepted", true).apply();
    EXPECT_TRUE(host->currentActivity()->getSharedPreferences("Other", 0)->edit().putLong("l", 5).commit());
  }
  // Read once the first host is gone, so this is what outlives a run. If the file is missing,
  // "null" is parsed instead and the comparison below fails in plain view rather than with a parse
  // error.
  auto onDisk = nlohmann::json::parse(readFile(dir / "shared_prefs/FocusPrivacy.json").value_or("null"));
  // The type is stored beside the value, so a boolean and a long can be told apart on reading.
  EXPECT_EQ(onDisk, nlohmann::json::parse(R"({"privacy_accepted": {"type": "boolean", "value": true}})"));

  // A new host on the same folder has nothing in memory, so these values can come only from the
  // files.
  auto host = make();
  EXPECT_TRUE(host->currentActivity()->getSharedPreferences("FocusPrivacy", 0)->getBoolean("privacy_accepted", false));
  EXPECT_EQ(host->currentActivity()->getSharedPreferences("Other", 0)->getLong("l", 0), 5);
  EXPECT_EQ(host->sharedPreferencesFolder(), dir / "shared_prefs");
}

// Every start sets the consent copy to what it already holds: that leaves the file as it was.
TEST_F(DesktopPlatformTest, AnEditThatChangesNothingLeavesTheFileAlone) {
  const auto file = dir / "shared_prefs/FocusPrivacy.json";
  auto host = make();
  auto prefs = host->currentActivity()->getSharedPreferences("FocusPrivacy", 0);
  ASSERT_TRUE(prefs->edit().putBoolean("privacy_accepted", true).commit());
  // The file's identity is compared rather than its text, because writing the same content again
  // would leave the text equal and go unnoticed.
  const auto written = fileIdentity(file);
  ASSERT_TRUE(written);
  // Only the net result of an edit counts. The last entry clears everything and puts the same
  // value back, which still amounts to no change.
  const std::vector<std::function<bool()>> sameAgain = {
      [&] { return prefs->edit().putBoolean("privacy_accepted", true).commit(); },
      [&] { prefs->edit().putBoolean("privacy_accepted", true).apply(); return true; },
      [&] { return prefs->edit().remove("never_set").commit(); },
      [&] { return prefs->edit().clear().putBoolean("privacy_accepted", true).commit(); },
  };
  for (size_t i = 0; i < sameAgain.size(); ++i) {
    EXPECT_TRUE(sameAgain[i]()) << i;
    EXPECT_EQ(fileIdentity(file), written) << i;
  }
  // The counter-check: an edit that does change a value gives the file a new identity, so the
  // comparison above is able to notice a write.
  EXPECT_TRUE(prefs->edit().putBoolean("privacy_accepted", false).commit());
  EXPECT_NE(fileIdentity(file), written);
}

// A value kept only in memory after a failed write reaches the file with the next edit, even one that
// changes nothing.
TEST_F(DesktopPlatformTest, AValueAFailedWriteLostIsWrittenByTheNextEdit) {
  // A plain file in the place of the folder makes every save fail, since no folder can be created
  // under that name.
  ASSERT_TRUE(writeFileAtomic(dir / "shared_prefs", "a file where the folder should be").ok());
  auto host = make();
  auto prefs = host->currentActivity()->getSharedPreferences("FocusPrivacy", 0);
  EXPECT_FALSE(prefs->edit().putBoolean("privacy_accepted", true).commit());
  std::filesystem::remove(dir / "shared_prefs");
  // Memory already holds true from the failed commit, so comparing with memory alone would find
  // nothing to do and skip the write. The edit must still reach the disk.
  EXPECT_TRUE(prefs->edit().putBoolean("privacy_accepted", true).commit());
  // The first host still holds the value in memory, so a second one is needed to show that it is
  // in the file.
  auto nextRun = make();
  auto kept = nextRun->currentActivity()->getSharedPreferences("FocusPrivacy", 0);
  EXPECT_TRUE(kept->getBoolean("privacy_accepted", false));
}

// A name becomes a file name, so separators of both kinds, the dot names, an empty name, control
// characters and an overlong name are refused. Dots at the start of a longer name and non-ASCII
// letters are allowed.
TEST_F(DesktopPlatformTest, SharedPreferenceNamesCannotLeaveTheirFolder) {
  auto host = make();
  auto activity = host->currentActivity();
  // The length 5 is given for the name with a NUL inside, because a string built from the bare
  // literal would end at "nul" and test a harmless name.
  for (const std::string& name : std::vector<std::string>{"../escape", "a/b", "..", ".", "", "back\\slash", std::string("nul\0x", 5),
                                 "tab\tname", std::string(121, 'n')}) {
    EXPECT_THROW(activity->getSharedPreferences(name, 0), JavaException) << name;
  }
  // The name is fine here; the mode alone is the reason for the refusal.
  EXPECT_THROW(activity->getSharedPreferences("ok", Context::MODE_WORLD_READABLE), JavaException);
  EXPECT_NO_THROW(activity->getSharedPreferences("..hidden-but-inside", 0));
  EXPECT_NO_THROW(activity->getSharedPreferences("隐私", 0));
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "escape.json"));
}

TEST_F(DesktopPlatformTest, DamagedSharedPreferencesStartEmptyAndAreKept) {
  ASSERT_TRUE(writeFileAtomic(dir / "shared_prefs/FocusPrivacy.json", "{broken").ok());
  auto host = make();
  auto prefs = host->currentActivity()->getSharedPreferences("FocusPrivacy", 0);
  EXPECT_FALSE(prefs->getBoolean("privacy_accepted", false));
  EXPECT_EQ(logs->count(log::Level::Warning, "[SharedPreferences]"), 1u);
  // The damaged text is kept word for word beside the original, so starting empty does not destroy
  // what was there.
  EXPECT_EQ(readFile(dir / "shared_prefs/FocusPrivacy.json.bad"), "{broken");
}

// commit() can report a failed save through its result. apply() returns nothing to the caller, so
// its failure shows only in the log.
TEST_F(DesktopPlatformTest, AFailedSaveMakesCommitAnswerFalseAndApplyLog) {
  ASSERT_TRUE(writeFileAtomic(dir / "shared_prefs", "a file where the folder should be").ok());
  auto host = make();
  auto prefs = host->currentActivity()->getSharedPreferences("FocusPrivacy", 0);
  EXPECT_FALSE(prefs->edit().putBoolean("privacy_accepted", true).commit());
  EXPECT_TRUE(prefs->getBoolean("privacy_accepted", false)) << "memory keeps the value for this run";
  prefs->edit().putBoolean("privacy_accepted", false).apply();
  EXPECT_EQ(logs->count(log::Level::Warning, "[SharedPreferences] commit failed"), 1u);
  EXPECT_EQ(logs->count(log::Level::Warning, "[SharedPreferences] apply failed"), 1u);
}

TEST_F(DesktopPlatformTest, LocalesComeFromTheEnvironmentUnlessSet) {
  auto host = make({{"LANG", "zh_TW.UTF-8"}});
  auto config = host->currentActivity()->getResources().getConfiguration();
  ASSERT_TRUE(config.locales);
  ASSERT_EQ(config.locales->size(), 1u);
  EXPECT_EQ(config.locales->at(0).toLanguageTag(), "zh-TW");
  // The single locale is the first of the list, as the two-entry list below shows again with
  // en-GB.
  EXPECT_EQ(config.locale->toLanguageTag(), "zh-TW");

  host->setLocales(LocaleList{*Locale::forLanguageTag("en-GB"), *Locale::forLanguageTag("zh-Hans-CN")});
  // The configuration is fetched again after the change, since the one held from before need not
  // follow it.
  config = host->currentActivity()->getResources().getConfiguration();
  EXPECT_EQ(config.locales->at(1).toLanguageTag(), "zh-Hans-CN");
  EXPECT_EQ(config.locale->toLanguageTag(), "en-GB");

  // The C locale names no language. The list is then present but empty and the single locale is
  // unset, so a reader has to check both before taking the first entry.
  auto cLocale = make({{"LANG", "C"}});
  config = cLocale->currentActivity()->getResources().getConfiguration();
  EXPECT_TRUE(config.locales && config.locales->empty());
  EXPECT_FALSE(config.locale);
}

TEST_F(DesktopPlatformTest, OpeningAnAddressSpawnsXdgOpenWithoutAShell) {
  auto host = make();
  auto activity = host->currentActivity();
  activity->startActivity(Intent{Intent::ACTION_VIEW, "https://example.org/privacy?lang=zh"});
  // The whole address is one argument of its own, so characters such as '?' and '&' reach xdg-open
  // untouched by a shell.
  EXPECT_EQ(spawned, (std::vector<Argv>{{"xdg-open", "https://example.org/privacy?lang=zh"}}));

  // The first is refused for its file: scheme, the second for its action, although its address
  // alone would pass.
  for (const Intent& refused : {Intent{Intent::ACTION_VIEW, "file:///etc/passwd"},
                                Intent{"android.intent.action.SEND", "https://example.org"}}) {
    // Caught by hand because EXPECT_THROW checks only the C++ type, while the Java class is a
    // value inside the exception.
    try {
      activity->startActivity(refused);
      FAIL() << refused.data;
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), "android.content.ActivityNotFoundException");
    }
  }
  EXPECT_EQ(spawned.size(), 1u) << "refused addresses never reach a process";

  // The address is acceptable this time, so the exception comes from the failed start of the
  // process.
  spawnResult = Status::failure("cannot start xdg-open: No such file or directory");
  EXPECT_THROW(activity->startActivity(Intent{Intent::ACTION_VIEW, "https://example.org"}), JavaException);
}

TEST_F(DesktopPlatformTest, SystemLogLinesGoToAndroidLogInTheDataFolder) {
  auto host = make();
  EXPECT_EQ(host->androidLogPath(), dir / "android.log");
  // The message is 904 characters long and gets split after 900, so it gives two lines, the second
  // holding just "tail". Each repeats the priority letter and the tag.
  printlnInPieces(host->log(), Log::WARN, "FocusAd", std::string(900, 'a') + "tail");
  // A line break in a message starts a new log line with its own prefix, so no line in the file
  // lacks its tag.
  host->log().i("LocDiag", "line one\nline two");
  EXPECT_THROW(host->log().println(9, "X", "bad priority"), JavaException);

  std::string text = readFile(dir / "android.log").value_or("");
  std::vector<std::string> lines;
  // Only text closed by a line break is collected, so finding four lines also shows that the last
  // one was finished. They are two pieces and two split lines; the refused priority 9 added none.
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  ASSERT_EQ(lines.size(), 4u) << text;
  EXPECT_NE(lines[0].find(" W FocusAd: " + std::string(900, 'a')), std::string::npos);
  EXPECT_TRUE(lines[1].ends_with(" W FocusAd: tail"));
  EXPECT_TRUE(lines[2].ends_with(" I LocDiag: line one"));
  EXPECT_TRUE(lines[3].ends_with(" I LocDiag: line two"));
}

TEST_F(DesktopPlatformTest, SettingsTheAppReads) {
  auto host = make();
  EXPECT_EQ(host->sdkInt(), 34);
  // 32 is the last level before Android 13, which brought in the notification permission. The host
  // reports that permission as granted at this level too.
  host->setSdkInt(32);
  EXPECT_EQ(host->sdkInt(), 32);
  auto activity = host->currentActivity();
  EXPECT_EQ(activity->getPackageName(), "com.larkwell.app");
  EXPECT_EQ(activity->checkSelfPermission("android.permission.POST_NOTIFICATIONS"), PackageManager::PERMISSION_GRANTED);
  EXPECT_NO_THROW(activity->requestPermissions({"android.permission.POST_NOTIFICATIONS"}, 1));
}

// The app can hold on to the activity longer than the host exists. Work queued before the host
// goes still runs, without any wait in the test; work offered afterwards is refused with an
// exception instead of being dropped silently.
TEST_F(DesktopPlatformTest, TheActivityOutlivingItsHostRefusesNewUiTasks) {
  std::shared_ptr<Activity> activity;
  // Declared outside the block because the queued task may still write to it while the host is
  // being destroyed.
  std::atomic<int> ran{0};
  {
    auto host = make();
    activity = host->currentActivity();
    activity->runOnUiThread([&] { ++ran; });
  }
  EXPECT_EQ(ran, 1) << "queued work runs before the host stops";
  EXPECT_THROW(activity->runOnUiThread([&] { ++ran; }), JavaException);
}

}  // namespace
}  // namespace qm::test
