/*
 * Drives an ad bridge through callStatic, by Java method name and argument list, and checks what
 * comes back on two paths: load answers through a listener proxy, and screen events as JSON
 * messages to the platform's sink. Both arrive on the bridge's SDK thread, so the tests keep their
 * records under mutexes and wait by running frames. An ad goes from initialize through load and
 * onSuccess to showAd, and ends with close or destroyAd, while load delay and countdown follow the
 * game clock. The last tests cover how settings are read from JSON or a file and reach the desktop
 * platform.
 */
#include "platform/desktop/tap_ad_bridge.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/input.h"
#include "engine/ui/ui.h"
#include "platform/desktop/ad_screen.h"
#include "platform/desktop/desktop_platform.h"
#include "platform/fake/fake_platform.h"
#include "platform/test_temp_folder.h"
#include "support/engine_fixture.h"

namespace qm::platform {
namespace {

using nlohmann::json;

// A load listener as the Java side would get it; records each call and the thread it came on.
class RecordingListener : public JavaProxy {
 public:
  RecordingListener() : JavaProxy(TapAdBridge::kListenerInterface) {}
  JavaValue invoke(const std::string& method, const JavaArgs& args) override {
    // Calls come in on the SDK thread while the test thread polls, so both sides take the lock.
    std::lock_guard lock(mutex_);
    // The call is kept as one string, such as "onError(40025, no fill)", so a test checks the
    // method, its arguments and their order in one comparison.
    calls_.push_back(method + "(" + describe(args) + ")");
    thread_ = std::this_thread::get_id();
    return {};
  }
  // Hands out a copy made under the lock; a reference could change under the caller when another
  // answer comes in.
  std::vector<std::string> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  // Takes the lock through calls(). The mutex is not recursive, so this must not be called with it
  // held.
  bool answered() const { return !calls().empty(); }
  std::thread::id thread() const {
    std::lock_guard lock(mutex_);
    return thread_;
  }

 private:
  // Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::vector<std::string> calls_;
  std::thread::id thread_;
};

// Eleven arguments in the order initialize expects, the last one null. The signature test relies
// on this layout: it drops the last entry and replaces the boolean at index 3.
JavaArgs initArgs() {
  return {std::string("1010"), std::string("taptap2"), std::string("release"), true, std::string("Vorrelin"),
          std::string("key"),  std::string("client"),  std::string(""),        true, std::string("1"),
          JavaValue{}};
}

// The reward name and amount return in the reward event's data, where the watched-to-the-end test
// compares them with these values.
JsonObject rewardRequest() {
  return JsonObject{json{{"space_id", int64_t{1001}}, {"user_id", "u1"}, {"reward_name", "专注双倍"}, {"reward_amount", 1}}};
}

class TapAdBridgeTest : public test::EngineTest {
 protected:
  void SetUp() override {
    // Must come first: the base class provides the engine that attachToEngine needs below.
    EngineTest::SetUp();
    platform = std::make_shared<FakePlatform>();
    // The sink runs on the thread that sends the message, which is why it notes the thread id. It
    // holds a bare this, so the bridge has to stop sending before the fixture goes away.
    platform->setMessageSink([this](std::string object, std::string method, std::string text) {
      std::lock_guard lock(sentMutex);
      sent.push_back({std::move(object), std::move(method), std::move(text), std::this_thread::get_id()});
    });
    TapAdBridgeSettings settings;
    // 300 ms is the 0.3 s that the load delay test measures on the game clock.
    settings.loadDelayMs = 300;
    bridge = TapAdBridge::create(*platform, settings);
    bridge->attachToEngine(*engine);
  }
  void TearDown() override {
    bridge.reset();  // joins the SDK thread before the clock and the engine go
    // The bridge was created from a reference to this platform, so the platform is let go after
    // it.
    platform.reset();
    EngineTest::TearDown();
  }

  // A failed ASSERT leaves just this helper, not the test that called it; the test then goes on
  // with a bridge that is not initialized.
  void initialize() { ASSERT_TRUE(asBool(bridge->callStatic("initialize", initArgs()))); }

  // Returns the ad's handle at once, or "" when the call gave no string. Whether the load worked
  // is told later, through the listener.
  std::string load(const std::shared_ptr<RecordingListener>& listener, JavaValue request = rewardRequest(),
                   const std::string& method = "loadRewardVideoAd") {
    return asString(bridge->callStatic(method, {request, std::shared_ptr<JavaProxy>(listener)})).value_or("");
  }
  // A loaded ad, answered through its listener.
  std::string loaded(const std::string& method = "loadRewardVideoAd") {
    auto listener = std::make_shared<RecordingListener>();
    std::string id = load(listener, rewardRequest(), method);
    // EXPECT instead of ASSERT, because gtest's fatal checks need a function that returns void.
    // After a failure the caller still gets the handle.
    EXPECT_TRUE(framesUntil([&] { return listener->answered(); }));
    EXPECT_EQ(listener->calls(), std::vector<std::string>{"onSuccess()"});
    return id;
  }
  bool show(const std::string& id) { return asBool(bridge->callStatic("showAd", {id, JavaValue{}})); }

  struct Sent {
    std::string object, method, text;
    std::thread::id thread;
  };
  // Copied under the lock, so tests can walk the messages while the SDK thread adds more.
  std::vector<Sent> sentMessages() {
    std::lock_guard lock(sentMutex);
    return sent;
  }
  std::vector<std::string> eventNames() {
    std::vector<std::string> names;
    // A message without an eventName gives an empty name and so still takes its place in the list.
    for (const auto& m : sentMessages()) names.push_back(json::parse(m.text).value("eventName", ""));
    return names;
  }
  // The countdowns are checked to the tenth of a second: waiting for the SDK thread takes no game time.
  bool waitForEvents(size_t n) {
    // At least n events are enough here, so one too many passes. The comparisons of the full event
    // list afterwards are what catch it.
    return framesUntil([&] { return sentMessages().size() >= n; }, std::chrono::seconds(20), 0.0);
  }
  // Null until the ad has come up on a frame and again once it is gone, so tests wait for the
  // "show" event before they use it.
  AdScreen* screen() { return bridge->currentScreen(); }
  // A null button counts as hidden, so a check that a button is not visible also passes when there
  // is no such button.
  static bool visible(Button* b) { return b && b->gameObject().activeInHierarchy(); }

  std::shared_ptr<FakePlatform> platform;
  std::shared_ptr<TapAdBridge> bridge;
  std::mutex sentMutex;
  std::vector<Sent> sent;
};

TEST_F(TapAdBridgeTest, InitializeIsAcceptedOrRefusedByTheSettings) {
  // Accepting comes first on purpose: the second round then shows that a refused initialize also
  // takes back the earlier acceptance.
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    TapAdBridgeSettings s;
    s.acceptInitialize = accept;
    bridge->setSettings(s);
    EXPECT_EQ(asBool(bridge->callStatic("initialize", initArgs())), accept);
    EXPECT_EQ(bridge->initialized(), accept);
  }
}

TEST_F(TapAdBridgeTest, CallsThatMatchNoJavaSignatureThrowNoSuchMethod) {
  JavaArgs shortInit = initArgs();
  shortInit.pop_back();
  JavaArgs flagAsText = initArgs();
  flagAsText[3] = std::string("true");
  // A call must fit in number and type of arguments as well as in name. The first case is one
  // argument short, the second has text where a boolean belongs, showAd lacks its second argument
  // and getSdkVersion gets one it does not take.
  const std::vector<std::pair<std::string, JavaArgs>> cases = {
      {"initialize", shortInit},
      {"initialize", flagAsText},
      {"loadRewardVideoAd", {std::string("not json"), JavaValue{}}},
      {"showAd", {std::string("tapad-1")}},
      {"isAdValid", {int32_t{1}}},
      {"getSdkVersion", {true}},
      {"loadNativeFeedAd", {JavaValue{}, JavaValue{}}},
  };
  for (const auto& [method, args] : cases) {
    SCOPED_TRACE(method + "(" + describe(args) + ")");
    try {
      bridge->callStatic(method, args);
      // ADD_FAILURE records the miss and lets the loop go on to the remaining cases, where FAIL
      // would end the test.
      ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
      EXPECT_EQ(e.javaClass(), "java.lang.NoSuchMethodError");
    }
  }
}

TEST_F(TapAdBridgeTest, LoadIsAnsweredOnTheSdkThreadAfterTheDelay) {
  initialize();
  auto listener = std::make_shared<RecordingListener>();
  // Read before the load is posted, so the time measured below covers the whole delay.
  const double start = clockPtr->monotonicSeconds();
  const std::string id = load(listener);
  EXPECT_FALSE(id.empty());
  EXPECT_FALSE(asBool(bridge->callStatic("isAdValid", {id})));  // still loading

  // 0.25 s of game time stays just short of the 0.3 s delay.
  runFor(0.25);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // give an early answer its chance to show
  EXPECT_FALSE(listener->answered()) << "answered before the delay";

  ASSERT_TRUE(framesUntil([&] { return listener->answered(); }));
  // The small tolerance covers rounding when many frame steps are added up.
  EXPECT_GE(clockPtr->monotonicSeconds() - start, 0.3 - 1e-9);
  EXPECT_EQ(listener->calls(), std::vector<std::string>{"onSuccess()"});
  // The answer must not come on the thread that called load; callers have to be ready for that.
  EXPECT_NE(listener->thread(), std::this_thread::get_id());
  EXPECT_TRUE(asBool(bridge->callStatic("isAdValid", {id})));
}

TEST_F(TapAdBridgeTest, LoadsGetDistinctHandles) {
  initialize();
  auto a = std::make_shared<RecordingListener>();
  auto b = std::make_shared<RecordingListener>();
  // Handles must differ across ad kinds too, since showAd, isAdValid and destroyAd are given the
  // handle without the kind.
  EXPECT_NE(load(a), load(b, rewardRequest(), "loadInterstitialAd"));
}

TEST_F(TapAdBridgeTest, LoadFailuresReachTheListenerAsError) {
  // One way for a load to fail. The initialize field decides whether the call is accepted, forced
  // is the failure set in the settings, and rate is the chance of a random one.
  struct Case {
    const char* name;
    bool initialize;
    std::optional<TapAdLoadFailure> forced;
    double rate;
    bool withRequest;
    std::string expected;
  };
  // The rate is either 0 or 1, so no outcome depends on chance. The other cases keep it at 0 so
  // that just the cause they name can produce the error.
  const std::vector<Case> cases = {
      {"forced always", true, TapAdLoadFailure{"load_failed", "Forced load failure (ads_standin.json)"}, 0, true,
       "onError(load_failed, Forced load failure (ads_standin.json))"},
      {"forced code", true, TapAdLoadFailure{"40025", "no fill"}, 0, true, "onError(40025, no fill)"},
      {"rate 1", true, std::nullopt, 1.0, true, "onError(load_failed, Random load failure (ads_standin.json))"},
      {"not initialized", false, std::nullopt, 0, true, "onError(not_initialized, initialize has not been accepted)"},
      {"no request", true, std::nullopt, 0, false, "onError(invalid_request, no request)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TapAdBridgeSettings s;
    s.loadDelayMs = 100;
    s.acceptInitialize = c.initialize;
    s.loadFailure = c.forced;
    s.loadFailureRate = c.rate;
    // The bridge is the same for each case, so the "not initialized" case also depends on a
    // refused initialize undoing the acceptance of the cases before it.
    bridge->setSettings(s);
    bridge->callStatic("initialize", initArgs());
    auto listener = std::make_shared<RecordingListener>();
    // Even with a null request the call itself does not throw; the error comes through the
    // listener like the others.
    const std::string id = load(listener, c.withRequest ? JavaValue(rewardRequest()) : JavaValue{});
    ASSERT_TRUE(framesUntil([&] { return listener->answered(); }));
    EXPECT_EQ(listener->calls(), std::vector<std::string>{c.expected});
    // A failed load still handed out a handle, but that handle is neither valid nor showable.
    EXPECT_FALSE(asBool(bridge->callStatic("isAdValid", {id})));
    EXPECT_FALSE(show(id));
  }
}

TEST_F(TapAdBridgeTest, AnAdDestroyedWhileLoadingIsNeverAnswered) {
  initialize();
  auto destroyed = std::make_shared<RecordingListener>();
  auto kept = std::make_shared<RecordingListener>();
  // Both loads have the same delay and no time passes before destroyAd, so the first is still
  // pending when it is destroyed.
  const std::string id = load(destroyed);
  load(kept);  // posted after, answered after: when it is in, the destroyed one's turn has passed
  bridge->callStatic("destroyAd", {id});
  ASSERT_TRUE(framesUntil([&] { return kept->answered(); }));
  EXPECT_FALSE(destroyed->answered());
  EXPECT_FALSE(asBool(bridge->callStatic("isAdValid", {id})));
}

TEST_F(TapAdBridgeTest, ShowAdRefusesWhatIsNotALoadedUnshownAd) {
  initialize();
  // A handle that was never given out, and on the next line a null one, are refused with false and
  // not with an exception.
  EXPECT_FALSE(show("tapad-999"));
  EXPECT_FALSE(asBool(bridge->callStatic("showAd", {JavaValue{}, JavaValue{}})));

  const std::string destroyed = loaded();
  bridge->callStatic("destroyAd", {destroyed});
  EXPECT_FALSE(asBool(bridge->callStatic("isAdValid", {destroyed})));
  EXPECT_FALSE(show(destroyed));

  const std::string shown = loaded();
  EXPECT_TRUE(show(shown));
  // The ad stops being valid as soon as showAd accepts it, before a frame has run.
  EXPECT_FALSE(asBool(bridge->callStatic("isAdValid", {shown})));
  EXPECT_FALSE(show(shown)) << "an ad shows once";
  bridge->callStatic("destroyAd", {std::string("tapad-unknown")});  // harmless
}

TEST_F(TapAdBridgeTest, ShowAdWithoutAnEngineToShowItInIsRefused) {
  // This second bridge never gets attachToEngine. Its load is still answered, because the
  // fixture's engine goes on moving the shared clock.
  auto detached = TapAdBridge::create(*platform, {});
  detached->callStatic("initialize", initArgs());
  auto listener = std::make_shared<RecordingListener>();
  const std::string id =
      asString(detached->callStatic("loadRewardVideoAd", {rewardRequest(), std::shared_ptr<JavaProxy>(listener)}))
          .value_or("");
  ASSERT_TRUE(framesUntil([&] { return listener->answered(); }));
  EXPECT_FALSE(asBool(detached->callStatic("showAd", {id, JavaValue{}})));
  // A refused show does not use the ad up, unlike an accepted one, so the handle stays valid.
  EXPECT_TRUE(asBool(detached->callStatic("isAdValid", {id})));
}

TEST_F(TapAdBridgeTest, WatchedToTheEndRewardsVerifiedThenCloses) {
  initialize();
  const std::string id = loaded();
  ASSERT_TRUE(show(id));
  // showAd just accepts the ad and the screen comes up on a later frame. The "show" event marks
  // that point, so the screen is not touched before it.
  ASSERT_TRUE(waitForEvents(1));
  ASSERT_NE(screen(), nullptr);
  EXPECT_EQ(screen()->secondsLeft(), 5);
  EXPECT_FALSE(visible(screen()->skipButton()));
  EXPECT_FALSE(visible(screen()->closeButton()));

  // 4.5 s lies between the 3 s after which skipping is offered and the 5 s at which the countdown
  // ends: skip is up, close is not, and no reward has been sent.
  runFor(4.5);
  EXPECT_TRUE(visible(screen()->skipButton()));
  EXPECT_FALSE(visible(screen()->closeButton()));
  EXPECT_EQ(eventNames(), std::vector<std::string>{"show"});

  // Brings the total to 5.1 s, just past the end. The reward goes out now, without waiting for the
  // close button.
  runFor(0.6);
  ASSERT_TRUE(waitForEvents(2));
  EXPECT_TRUE(screen()->finished());
  EXPECT_FALSE(visible(screen()->skipButton()));
  ASSERT_TRUE(visible(screen()->closeButton()));
  ASSERT_TRUE(screen()->closeButton()->press());
  ASSERT_TRUE(waitForEvents(3));
  // The screen is taken down by a frame, not within the press itself.
  frames(1);
  EXPECT_EQ(screen(), nullptr);

  EXPECT_EQ(eventNames(), (std::vector<std::string>{"show", "reward", "close"}));
  for (const auto& m : sentMessages()) {
    EXPECT_EQ(m.object, "VelmoraAdEventReceiver");
    EXPECT_EQ(m.method, "OnNativeEvent");
    EXPECT_NE(m.thread, std::this_thread::get_id());
  }
  // Index 1 is the reward in the order checked above; the wait for three events makes the index
  // valid.
  const json reward = json::parse(sentMessages()[1].text);
  EXPECT_EQ(reward["handle"], id);
  EXPECT_EQ(reward["adType"], "reward_video");
  EXPECT_EQ(reward["data"]["rewardVerify"], true);
  EXPECT_EQ(reward["data"]["rewardAmount"], 1);
  EXPECT_EQ(reward["data"]["rewardName"], "专注双倍");
  EXPECT_EQ(reward["data"]["code"], 0);
  EXPECT_EQ(reward["data"]["message"], "");
}

TEST_F(TapAdBridgeTest, AnAdOnScreenKeepsFramesComingForItsCountdown) {
  initialize();
  ASSERT_TRUE(show(loaded()));
  ASSERT_TRUE(waitForEvents(1));
  runFor(1.0);
  // A result of 0 leaves no pause before the next frame, so the countdown runs on for a player who
  // touches nothing.
  EXPECT_EQ(engine->idleSeconds(1.0), 0) << "the countdown must not wait for input";
}

TEST_F(TapAdBridgeTest, SkipSendsSkipARefusedRewardThenClose) {
  initialize();
  const std::string id = loaded();
  ASSERT_TRUE(show(id));
  ASSERT_TRUE(waitForEvents(1));
  // 2.9 s and then 3.1 s bracket the 3 s after which the skip button appears.
  runFor(2.9);
  EXPECT_FALSE(visible(screen()->skipButton()));
  runFor(0.2);
  ASSERT_TRUE(visible(screen()->skipButton()));
  ASSERT_TRUE(screen()->skipButton()->press());
  // A single press brings three more events after "show": skip, reward and close. The reward event
  // is sent even here, with rewardVerify false, so its arrival alone does not mean that a reward
  // was earned.
  ASSERT_TRUE(waitForEvents(4));
  runFor(3);  // the countdown's end passes with the screen gone
  EXPECT_EQ(screen(), nullptr);
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"show", "skip", "reward", "close"}));
  for (const auto& m : sentMessages()) EXPECT_EQ(json::parse(m.text)["data"]["rewardVerify"], false);
}

TEST_F(TapAdBridgeTest, ClickingTheAdBodySendsClickAndKeepsTheAdUp) {
  initialize();
  ASSERT_TRUE(show(loaded()));
  ASSERT_TRUE(waitForEvents(1));
  ASSERT_TRUE(screen()->bodyButton()->press());
  ASSERT_TRUE(waitForEvents(2));
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"show", "click"}));
  frames(1);
  EXPECT_NE(screen(), nullptr);
}

TEST_F(TapAdBridgeTest, AnInterstitialWatchedToTheEndClosesWithoutReward) {
  initialize();
  ASSERT_TRUE(show(loaded("loadInterstitialAd")));
  ASSERT_TRUE(waitForEvents(1));
  // Past the 5 s countdown, the moment at which a reward video would send its reward.
  runFor(5.1);
  ASSERT_TRUE(visible(screen()->closeButton()));
  screen()->closeButton()->press();
  ASSERT_TRUE(waitForEvents(2));
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"show", "close"}));
  EXPECT_EQ(json::parse(sentMessages()[0].text)["adType"], "interstitial");
}

TEST_F(TapAdBridgeTest, DestroyingAShownAdTakesItOffScreenAndSilencesIt) {
  initialize();
  const std::string id = loaded();
  ASSERT_TRUE(show(id));
  ASSERT_TRUE(waitForEvents(1));
  bridge->callStatic("destroyAd", {id});
  // Lets the engine take the screen down, since destroyAd may be called between frames.
  frames(2);
  EXPECT_EQ(screen(), nullptr);
  // Past the countdown, then one more ad's full life: its events come after anything the first could send.
  runFor(6);
  const std::string other = loaded();
  ASSERT_TRUE(show(other));
  ASSERT_TRUE(waitForEvents(2));
  auto messages = sentMessages();
  // Just one "show" from each ad. A late event from the destroyed one would make it three, or
  // would take index 1 from the other ad.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(json::parse(messages[1].text)["handle"], other);
}

TEST_F(TapAdBridgeTest, ShowThenDestroyBeforeTheNextFrameNeverComesUp) {
  initialize();
  const std::string id = loaded();
  ASSERT_TRUE(show(id));
  // No frame runs between show and destroy, so the accepted show is still waiting and must be
  // dropped.
  bridge->callStatic("destroyAd", {id});
  frames(3);
  EXPECT_EQ(screen(), nullptr);
  const std::string other = loaded();
  ASSERT_TRUE(show(other));
  ASSERT_TRUE(waitForEvents(1));
  // The first message of all belongs to the second ad, so the first one did not even send "show".
  EXPECT_EQ(json::parse(sentMessages()[0].text)["handle"], other);
}

// Taps by the pointer, through the UI hit test: the ad covers the game and its controls sit where they show.
class TapAdBridgePointerTest : public TapAdBridgeTest {
 protected:
  void SetUp() override {
    TapAdBridgeTest::SetUp();
    // Input is one object shared by all tests in the process, so it is cleared before and after to
    // keep pointer state from leaking between them.
    Input::get().reset();
    installUiInput();
  }
  void TearDown() override {
    Input::get().reset();
    TapAdBridgeTest::TearDown();
  }
  // Down and up follow each other with no frame between them, so a tap is complete when this
  // returns.
  static void tap(float x, float y) {
    Input::get().pointerDown(x, y);
    Input::get().pointerUp(x, y);
  }
};

TEST_F(TapAdBridgePointerTest, TheAdTakesTapsMeantForTheGameBelowAndClosesFromItsCorner) {
  GameObject* game = GameObject::create("GameCanvas");
  game->addComponent<RectTransform>()->stretchToParent();
  game->addComponent<Canvas>()->setSortOrder(100);
  // The button fills the game's canvas, so a tap that gets past the ad anywhere raises gameClicks.
  GameObject* under = GameObject::create("Button_Watch", game);
  under->addComponent<RectTransform>()->stretchToParent();
  under->addComponent<Image>();
  int gameClicks = 0;
  under->addComponent<Button>()->onClick.add([&] { ++gameClicks; });

  initialize();
  ASSERT_TRUE(show(loaded()));
  ASSERT_TRUE(waitForEvents(1));
  // Of these three taps just the first sends an event: the list below holds a single "click". The
  // other two are swallowed without reaching the game.
  tap(540, 960);   // the ad body
  tap(540, 1850);  // the backdrop below it
  tap(990, 110);   // where the close button will be: not up yet
  runFor(5.1);
  // The same point as before the countdown ended; now the close button is there.
  tap(990, 110);
  ASSERT_TRUE(waitForEvents(4));
  EXPECT_EQ(eventNames(), (std::vector<std::string>{"show", "click", "reward", "close"}));
  EXPECT_EQ(gameClicks, 0);
  // The ad covers the game until this frame has run, so the last tap must come after it.
  frames(1);
  tap(540, 960);
  EXPECT_EQ(gameClicks, 1) << "the game takes taps again once the ad is gone";
}

TEST_F(TapAdBridgeTest, VersionAndPermissionRequest) {
  EXPECT_EQ(asString(bridge->callStatic("getSdkVersion", {})), std::string(TapAdBridge::kSdkVersion));
  EXPECT_TRUE(isNull(bridge->callStatic("requestPermissionIfNeeded", {})));
}

TEST_F(TapAdBridgeTest, AfterShutdownEveryCallThrowsAndPendingLoadsStaySilent) {
  initialize();
  auto listener = std::make_shared<RecordingListener>();
  load(listener);
  bridge->shutdown();
  // Shutting down twice must be harmless; TearDown then releases the bridge as well.
  bridge->shutdown();
  // 1 s is well past the 300 ms delay, so a load that was still pending would have answered by
  // now.
  runFor(1);
  EXPECT_FALSE(listener->answered());
  try {
    bridge->callStatic("getSdkVersion", {});
    ADD_FAILURE() << "no exception";
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.IllegalStateException");
  }
}

TEST(TapAdBridgeSettingsTest, ReadsEachKeyAndKeepsDefaultsForBadValues) {
  auto s = TapAdBridgeSettings::fromJson(json::parse(R"({"initialize":"refuse","loadDelayMs":50,
      "loadFailure":{"code":"no_fill","message":"nothing"},"loadFailureRate":0.25,
      "countdownSeconds":8,"skipAfterSeconds":2})"));
  EXPECT_FALSE(s.acceptInitialize);
  EXPECT_EQ(s.loadDelayMs, 50);
  EXPECT_EQ(s.loadFailure, (TapAdLoadFailure{"no_fill", "nothing"}));
  EXPECT_DOUBLE_EQ(s.loadFailureRate, 0.25);
  EXPECT_DOUBLE_EQ(s.countdownSeconds, 8);
  EXPECT_DOUBLE_EQ(s.skipAfterSeconds, 2);

  // The plain text "always" is a short form for a forced failure with a fixed code and message.
  EXPECT_EQ(TapAdBridgeSettings::fromJson(json{{"loadFailure", "always"}}).loadFailure,
            (TapAdLoadFailure{"load_failed", "Forced load failure (ads_standin.json)"}));
  // A numeric code is accepted and turned into text, so 40025 becomes "40025".
  EXPECT_EQ(TapAdBridgeSettings::fromJson(json{{"loadFailure", {{"code", 40025}}}}).loadFailure->code, "40025");

  // A wrong word, a negative delay or a wrong type falls back to that key's default. The rate is
  // limited instead: 7 becomes 1.0.
  auto bad = TapAdBridgeSettings::fromJson(
      json{{"initialize", "maybe"}, {"loadDelayMs", -5}, {"loadFailure", 3}, {"countdownSeconds", "long"}, {"loadFailureRate", 7}});
  EXPECT_TRUE(bad.acceptInitialize);
  EXPECT_EQ(bad.loadDelayMs, 300);
  EXPECT_FALSE(bad.loadFailure);
  EXPECT_DOUBLE_EQ(bad.countdownSeconds, 5);
  EXPECT_DOUBLE_EQ(bad.loadFailureRate, 1.0);

  // Beyond what an answer or an ad can sensibly take: an int that cannot hold it, an ad that never ends.
  auto huge = TapAdBridgeSettings::fromJson(json{{"loadDelayMs", 1e300}, {"skipAfterSeconds", 1e9}, {"countdownSeconds", 1e12},
                                                 {"loadFailure", {{"code", json::array({1, 2})}}}});
  EXPECT_EQ(huge.loadDelayMs, 300);
  EXPECT_DOUBLE_EQ(huge.skipAfterSeconds, 3);
  EXPECT_DOUBLE_EQ(huge.countdownSeconds, 5);
  // A failure object whose code cannot be used still forces the failure, under the general code
  // "load_failed".
  EXPECT_EQ(huge.loadFailure->code, "load_failed");
}

TEST(TapAdBridgeSettingsTest, MissingOrBrokenFileGivesTheDefaults) {
  test::TempFolder folder;
  auto missing = TapAdBridgeSettings::loadFrom(folder.path());
  EXPECT_TRUE(missing.acceptInitialize);
  EXPECT_FALSE(missing.loadFailure);
  // The text breaks off after the key, so it is not valid JSON.
  std::ofstream(folder / TapAdBridgeSettings::kFileName) << "{\"initialize\": ";
  auto broken = TapAdBridgeSettings::loadFrom(folder.path());
  EXPECT_TRUE(broken.acceptInitialize);
  EXPECT_EQ(broken.loadDelayMs, 300);
}

TEST(TapAdBridgeSettingsTest, AHostileFileGivesTheDefaultsAndAWarningNamingIt) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // Each entry puts something at the settings path that a plain read handles badly: nesting deep
  // enough to exhaust a recursive parser's stack, a pipe whose opening waits for a writer, a
  // folder, and over 2 MiB of text. The last is valid JSON that says "refuse", so ending up with
  // acceptInitialize true shows that its content was not used.
  const std::vector<Case> cases{
      {"nested a million levels deep",
       [](const auto& file) { std::ofstream(file) << std::string(1'000'000, '[') << std::string(1'000'000, ']'); }},
      {"a pipe", [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [](const auto& file) { std::filesystem::create_directory(file); }},
      {"larger than a settings file can be",
       [](const auto& file) { std::ofstream(file) << R"({"initialize":"refuse","pad":")" << std::string(2 << 20, 'x') << "\"}"; }},
  };
  for (const auto& c : cases) {
    // A new folder for each case, since each one creates its entry under the same name.
    test::TempFolder folder;
    const auto file = folder / TapAdBridgeSettings::kFileName;
    c.make(file);
    auto logs = std::make_shared<log::CaptureSink>();
    log::addSink(logs);
    auto s = TapAdBridgeSettings::loadFrom(folder.path());
    // Taken out before the checks, so that it captures the messages of this one load and does not
    // stay behind for later tests.
    log::removeSink(logs);
    EXPECT_TRUE(s.acceptInitialize) << c.what;
    EXPECT_EQ(s.loadDelayMs, 300) << c.what;
    EXPECT_TRUE(logs->contains(file.string())) << c.what;
  }
}

TEST(TapAdBridgeRegistrationTest, TheDesktopPlatformHoldsTheBridgeWithTheFolderSettings) {
  test::TempFolder folder;
  std::ofstream(folder / TapAdBridgeSettings::kFileName) << R"({"initialize":"refuse"})";
  DesktopSettings settings;
  settings.dataDir = folder.path();
  // Answers each lookup with nothing, so the environment of the machine running the test has no
  // influence.
  settings.getenv = [](const char*) -> std::optional<std::string> { return std::nullopt; };
  DesktopPlatform desktop(settings);
  auto cls = desktop.findClass(TapAdBridge::kJavaName);
  ASSERT_NE(std::dynamic_pointer_cast<TapAdBridge>(cls), nullptr);
  // Initialize is accepted by default, so a refusal shows that the file in the data folder was
  // read.
  EXPECT_FALSE(asBool(cls->callStatic("initialize", initArgs())));
}

}  // namespace
}  // namespace qm::platform
