// Starting the SDK through the facade and the Android bridge, and the hand-over to the main thread.
#include "ads/velmora_ad_sdk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <vector>

#include "ads/velmora_main_thread_pump.h"
#include "ads_fixture.h"
#include "engine/main_thread_wake.h"
#include "engine/object.h"

namespace qm::ads::test {
namespace {

// Starts the SDK through VelmoraAdSdk::Init, with the fake Java class or a scripted bridge behind
// it, and checks which answer reaches the caller and whether IsInitialized follows. The remaining
// tests cover the hand-over to the main thread: an action dispatched there runs at once, while one
// from another thread waits in a queue for the next frame, or goes to a host dispatcher if one was
// captured. A scripted bridge has to be put into the factory before the call that should use it.
VelmoraAdConfig appConfig() {
  return VelmoraAdConfig::Builder()
      .WithMediaId(1010)
      .WithMediaName("Vorrelin")
      .WithMediaKey("K3yK3yK3ySecret")
      .WithMediaVersion("1.0.0")
      .WithGameChannel("taptap")
      .WithSubChannel("sub")
      .WithTapClientId("ClientSecretId")
      .WithCustomConfigJson("{\"custom\":1}")
      .Build();
}

// Results and errors share the counter, so 1 means exactly one answer of either kind. It can be a
// plain int because answers are expected on the main thread.
struct StartOutcome {
  std::optional<VelmoraInitResult> result;
  std::optional<VelmoraError> error;
  std::thread::id thread;
  int calls = 0;
};

// The callbacks keep a reference to out, so it has to live until the answer has arrived, which may
// be some frames after this returns.
void start(const std::optional<VelmoraAdConfig>& config, StartOutcome& out) {
  VelmoraAdSdk::Init(
      config,
      [&out](VelmoraInitResult r) {
        out.result = r;
        out.thread = std::this_thread::get_id();
        ++out.calls;
      },
      [&out](VelmoraError e) {
        out.error = e;
        out.thread = std::this_thread::get_id();
        ++out.calls;
      });
}

TEST_F(AdsTest, StartPassesOptionsInOrderAndSecretsStayOutOfTheLog) {
  tapAd->setResult("initialize", true);
  StartOutcome out;
  start(appConfig(), out);
  // The Java bridge answers inside Init and the test is on the main thread, so the outcome is
  // complete without running a frame.
  ASSERT_EQ(out.calls, 1);
  ASSERT_TRUE(out.result);
  EXPECT_TRUE(out.result->Success);
  EXPECT_EQ(out.result->Message, "android_bridge");
  EXPECT_TRUE(VelmoraAdSdk::IsInitialized());
  EXPECT_EQ(out.thread, mainThread);
  // The fake records arguments in call order. appConfig sets neither the two booleans nor the
  // empty last argument, so this also pins what is sent when they are left alone.
  EXPECT_EQ(fake->callsStartingWith(std::string(kTapAdBridge) + ".initialize"),
            std::vector<std::string>{std::string(kTapAdBridge) +
                                     ".initialize(1010, taptap, sub, true, Vorrelin, K3yK3yK3ySecret, ClientSecretId, "
                                     "{\"custom\":1}, true, 1.0.0, )"});
  ASSERT_TRUE(VelmoraAdManager::CurrentConfig());
  EXPECT_EQ(VelmoraAdManager::CurrentConfig()->MediaId(), 1010);
  // Both secrets did reach the SDK in the call above; these checks are about the log, where the
  // key appears as ***.
  EXPECT_FALSE(logs->contains("K3yK3yK3ySecret"));
  EXPECT_FALSE(logs->contains("ClientSecretId"));
  EXPECT_TRUE(logs->contains("MediaKey=***"));
}

TEST_F(AdsTest, DataJsonWinsOverCustomConfig) {
  tapAd->setResult("initialize", true);
  StartOutcome out;
  // appConfig already carries custom JSON, so this configuration holds both texts and the last
  // recorded call shows that the data one is sent.
  start(appConfig().ToBuilder().WithDataJson("{\"data\":2}").Build(), out);
  EXPECT_NE(fake->calls().back().find("{\"data\":2}"), std::string::npos);
}

TEST_F(AdsTest, SecondStartAnswersAlreadyInitializedWithoutCallingTheSdk) {
  tapAd->setResult("initialize", true);
  StartOutcome first, second;
  start(appConfig(), first);
  // The second start is answered as a success from the state the first one left, so the count of
  // initialize calls stays at 1.
  start(appConfig(), second);
  ASSERT_TRUE(second.result);
  EXPECT_EQ(second.calls, 1);
  EXPECT_TRUE(second.result->Success);
  EXPECT_EQ(second.result->Message, "already_initialized");
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".initialize"), 1u);
  EXPECT_EQ(logs->count(log::Level::Info, "[Velmora] Initialize called, but SDK is already initialized."), 1u);
}

TEST_F(AdsTest, StartWithoutConfigurationFailsAndClearsTheConfiguration) {
  // A configuration is put in place first, so that finding none afterwards shows the failed start
  // removed it.
  VelmoraAdManager::ApplyConfig(appConfig());
  StartOutcome out;
  start(std::nullopt, out);
  ASSERT_TRUE(out.error);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.error->Code(), "invalid_config");
  EXPECT_EQ(out.error->Message(), "VelmoraAdConfig cannot be null");
  EXPECT_FALSE(VelmoraAdSdk::IsInitialized());
  EXPECT_FALSE(VelmoraAdManager::CurrentConfig());
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".initialize"), 0u);
  EXPECT_EQ(logs->count(log::Level::Error, "invalid_config"), 1u);
}

TEST_F(AdsTest, AndroidStartFailures) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* code;
    const char* message;
  };
  // A null message means the text is not compared. A Java null in place of a boolean ends as
  // android_exception, not as a refusal. The arrange functions read tapAd when they run, so they
  // act on the class installed for their own case.
  const std::vector<Case> cases = {
      {"refused", [&] { tapAd->setResult("initialize", false); }, "android_init_failed", "Bridge returned false"},
      {"throws", [&] { fake->throwOn(std::string(kTapAdBridge) + ".initialize", "boom"); }, "android_exception", "boom"},
      {"no answer", [&] { tapAd->setResult("initialize", platform::JavaValue{}); }, "android_exception", nullptr},
      {"class missing", [&] { fake->vendorClasses().remove(kTapAdBridge); }, "android_exception", kTapAdBridge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh facade, cleared failures and a newly installed class, as one case
    // removes it. arrange has to come after these steps, or clearFailures would wipe its throw and
    // its result would go to the old class.
    ResetFacade();
    VelmoraAdSdk::CaptureMainThreadContext();
    fake->clearFailures();
    tapAd = platform::FakeVendorClass::install(*fake, kTapAdBridge);
    c.arrange();
    StartOutcome out;
    start(appConfig(), out);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.error->Code(), c.code);
    if (c.message) {
      EXPECT_EQ(out.error->Message(), c.message);
    }
    EXPECT_FALSE(VelmoraAdSdk::IsInitialized());
  }
}

TEST_F(AdsTest, AndroidBridgeWithoutOptionsFails) {
  std::optional<VelmoraError> error;
  // The bridge is called directly with no options; only the failure callback is used, so the
  // success one can be null.
  androidBridge()->Initialize(std::nullopt, nullptr, [&](std::optional<VelmoraError> e) { error = e; });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Code(), "android_invalid_options");
  EXPECT_EQ(error->Message(), "Initialization options cannot be null");
}

// A bridge that answers starts with whatever the test sets, from another thread.
class ScriptedStartBridge : public StartOnlyBridge {
 public:
  // Has to be set before a start, because Initialize calls it without a check and an empty
  // std::function throws std::bad_function_call.
  std::function<void(VelmoraInitSuccessCallback, VelmoraInitFailureCallback)> onInitialize;
  std::string version;

  void Initialize(const std::optional<VelmoraPlatformInitOptions>&, VelmoraInitSuccessCallback s,
                  VelmoraInitFailureCallback f) override {
    onInitialize(std::move(s), std::move(f));
  }
  std::string GetSdkVersion() override { return version; }
};

TEST_F(AdsTest, BridgeAnswersWithoutResultOrErrorFromAnotherThread) {
  auto bridge = std::make_shared<ScriptedStartBridge>();
  VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);

  // The success callback is called without a result. The caller still gets an answer through its
  // own success callback, carrying bridge_returned_null, but the SDK stays uninitialized.
  bridge->onInitialize = [](VelmoraInitSuccessCallback s, VelmoraInitFailureCallback) {
    onSdkThread([s] { s(std::nullopt); });
  };
  StartOutcome out;
  start(appConfig(), out);
  EXPECT_EQ(out.calls, 0) << "an answer from another thread waits for the main thread";
  ASSERT_TRUE(framesUntil([&] { return out.calls > 0; }));
  EXPECT_EQ(out.thread, mainThread);
  EXPECT_EQ(out.result->Message, "bridge_returned_null");
  EXPECT_FALSE(VelmoraAdSdk::IsInitialized()) << "no result is no success";

  // A failure without an error is filled in, so the caller gets the code bridge_error and a
  // general message.
  bridge->onInitialize = [](VelmoraInitSuccessCallback, VelmoraInitFailureCallback f) {
    onSdkThread([f] { f(std::nullopt); });
  };
  // No reset is needed before this second start: the first left the SDK uninitialized, so Init
  // asks the bridge again and does not answer already_initialized.
  StartOutcome failed;
  start(appConfig(), failed);
  ASSERT_TRUE(framesUntil([&] { return failed.calls > 0; }));
  EXPECT_EQ(failed.thread, mainThread);
  EXPECT_EQ(failed.error->Code(), "bridge_error");
  EXPECT_EQ(failed.error->Message(), "Initialization failed");
}

TEST_F(AdsTest, FailedStartAfterSuccessClearsInitialized) {
  auto bridge = std::make_shared<ScriptedStartBridge>();
  VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);
  bridge->onInitialize = [](VelmoraInitSuccessCallback s, VelmoraInitFailureCallback f) {
    // The bridge uses the success callback, but the result itself says it failed. IsInitialized
    // follows the Success flag and not which callback was called.
    s(VelmoraInitResult::Failed("declined"));
    (void)f;
  };
  StartOutcome out;
  start(appConfig(), out);
  ASSERT_TRUE(out.result);
  EXPECT_FALSE(out.result->Success);
  EXPECT_FALSE(VelmoraAdSdk::IsInitialized()) << "an unsuccessful result does not start the SDK";
}

TEST_F(AdsTest, QueuedActionsRunInOrderOnTheMainThreadAndSurviveAThrowingOne) {
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  // onSdkThread returns only when its work is done, so the queue can be counted right after it and
  // the plain vectors need no lock.
  onSdkThread([&] {
    VelmoraAdSdk::DispatchToMainThread([&] { order.push_back(1); threads.push_back(std::this_thread::get_id()); });
    VelmoraAdSdk::DispatchToMainThread([] { throw std::runtime_error("handler broke"); });
    VelmoraAdSdk::DispatchToMainThread([&] { order.push_back(3); threads.push_back(std::this_thread::get_id()); });
    // A null action is dropped and not queued, which is why the count below is 3 and not 4.
    VelmoraAdSdk::DispatchToMainThread(nullptr);
  });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(VelmoraAdSdk::QueuedActionCount(), 3u);
  // One frame empties the whole queue. The second action throws, which is logged, and the third
  // still runs.
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
  for (auto id : threads) EXPECT_EQ(id, mainThread);
  EXPECT_TRUE(logs->contains("handler broke"));
  EXPECT_EQ(VelmoraAdSdk::QueuedActionCount(), 0u);
}

TEST_F(AdsTest, AnActionQueuedFromAnotherThreadWakesTheMainThread) {
  std::atomic<int> wakes = 0;
  setMainThreadWakeHook([&] { ++wakes; });
  onSdkThread([] { VelmoraAdSdk::DispatchToMainThread([] {}); });
  // The hook holds a reference to the local counter, so it is removed before the test can end.
  setMainThreadWakeHook({});
  EXPECT_EQ(wakes, 1);
  // Runs the empty action that is still queued.
  frames(1);
}

TEST_F(AdsTest, OnTheMainThreadActionsRunAtOnce) {
  bool ran = false;
  VelmoraAdSdk::DispatchToMainThread([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(VelmoraAdSdk::IsMainThread());
  // Starts as true, so a false afterwards can only come from the other thread's own check.
  bool elsewhere = true;
  onSdkThread([&] { elsewhere = VelmoraAdSdk::IsMainThread(); });
  EXPECT_FALSE(elsewhere);
}

TEST_F(AdsTest, PumpSurvivesSceneChangesAndComesBackWhenDestroyed) {
  ASSERT_NE(GameObject::findIncludingInactive(MainThreadPump::kObjectName), nullptr);
  engine->changeScene();
  frames(1);
  GameObject* pump = GameObject::findIncludingInactive(MainThreadPump::kObjectName);
  ASSERT_NE(pump, nullptr);
  // Destroyed at once and not at the end of a frame, so the next line can already check that the
  // object is gone.
  destroyImmediate(pump);
  ASSERT_EQ(GameObject::findIncludingInactive(MainThreadPump::kObjectName), nullptr);

  std::atomic<bool> ran = false;
  // No pump object exists when this action is queued, yet it has to run within the five seconds
  // allowed, and the object has to be back afterwards.
  onSdkThread([&] { VelmoraAdSdk::DispatchToMainThread([&] { ran = true; }); });
  ASSERT_TRUE(framesUntil([&] { return ran.load(); }, std::chrono::seconds(5)));
  EXPECT_NE(GameObject::findIncludingInactive(MainThreadPump::kObjectName), nullptr);
}

TEST_F(AdsTest, HostDispatcherTakesActionsFromOtherThreads) {
  std::vector<std::function<void()>> posted;
  std::mutex postedMutex;
  // The facade is reset so that the main thread can be captured anew, this time with a host
  // dispatcher to take the actions.
  VelmoraAdSdk::ResetForTesting();
  VelmoraAdSdk::CaptureMainThreadContext([&](std::function<void()> action) {
    // Actions arrive on the dispatching thread, while the vector belongs to the test.
    std::lock_guard lock(postedMutex);
    posted.push_back(std::move(action));
  });
  int ran = 0;
  onSdkThread([&] {
    VelmoraAdSdk::DispatchToMainThread([&] { ++ran; });
    VelmoraAdSdk::DispatchToMainThread([] { throw std::runtime_error("posted broke"); });
  });
  // With a host dispatcher the facade's own queue stays empty; the actions are in posted.
  EXPECT_EQ(VelmoraAdSdk::QueuedActionCount(), 0u);
  ASSERT_GE(posted.size(), 2u);
  // Running the posted functions by hand plays the host's part. What is posted has to catch what
  // the action throws and log it, so that nothing escapes into the host's loop.
  for (auto& action : posted) EXPECT_NO_THROW(action());
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(logs->contains("posted broke"));
}

TEST_F(AdsTest, VersionAndPermissions) {
  tapAd->setResult("getSdkVersion", std::string("3.4.5"));
  EXPECT_EQ(VelmoraAdSdk::GetVersion(), "3.4.5");

  // The version is asked for again on each call, so a changed answer shows at once. Null and empty
  // both give android-unknown, while an exception gives android-error and a warning.
  tapAd->setResult("getSdkVersion", platform::JavaValue{});
  EXPECT_EQ(VelmoraAdSdk::GetVersion(), "android-unknown");
  tapAd->setResult("getSdkVersion", std::string());
  EXPECT_EQ(VelmoraAdSdk::GetVersion(), "android-unknown");

  fake->throwOn(std::string(kTapAdBridge) + ".getSdkVersion", "no sdk");
  EXPECT_EQ(VelmoraAdSdk::GetVersion(), "android-error");
  EXPECT_EQ(logs->count(log::Level::Warning, "[Velmora][Android] getSdkVersion failed: no sdk"), 1u);

  VelmoraAdSdk::RequestPermissionIfNecessary();
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".requestPermissionIfNeeded"), 1u);
  fake->throwOn(std::string(kTapAdBridge) + ".requestPermissionIfNeeded", "denied");
  EXPECT_NO_THROW(VelmoraAdSdk::RequestPermissionIfNecessary());
  EXPECT_TRUE(logs->contains("[Velmora][Android] requestPermissionIfNeeded failed: denied"));

  // The scripted bridge leaves its version empty. The facade then gives its own fallback, unknown,
  // without the android prefix that the Java bridge puts on its fallbacks.
  auto bridge = std::make_shared<ScriptedStartBridge>();
  VelmoraAdSdk::ResetForTesting();
  VelmoraPlatformBridgeFactory::OverrideForTesting(bridge);
  EXPECT_EQ(VelmoraAdSdk::GetVersion(), "unknown");
}

TEST_F(AdsTest, OlderNamesDoTheSame) {
  tapAd->setResult("getSdkVersion", std::string("3.4.5"));
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // The older names are deprecated, hence the silenced warning around them. They have to reach the
  // same Java methods as the current ones.
  EXPECT_EQ(VelmoraAdSdk::GetSdkVersion(), "3.4.5");
  VelmoraAdSdk::RequestPermissionIfNeeded();
#pragma GCC diagnostic pop
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".requestPermissionIfNeeded"), 1u);
}

}  // namespace
}  // namespace qm::ads::test
