// Loading, showing and destroying ads through the Android bridge, with the SDK answering from its threads.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "ads/velmora_ad_native.h"
#include "ads_fixture.h"

namespace qm::ads::test {
namespace {

// Drives VelmoraAdNative and the Android bridge against a fake of the Java bridge class. A load
// hands the Java side a listener proxy and gets a handle id back; the tests then invoke onSuccess
// or onError on that proxy from another thread, and the caller sees the answer once frames have
// run on the main thread. Requests refused before the SDK, and load calls that throw or return no
// handle, are answered inside the call itself. Later tests take a loaded ad through showing,
// validity and destruction, and PendingLoadCount shows that answered, failed and destroyed loads
// leave nothing waiting.
const std::string kLoadReward = std::string(kTapAdBridge) + ".loadRewardVideoAd";

VelmoraAdRequest rewardRequest() {
  return VelmoraAdRequest::Builder()
      .WithSpaceId(1058)
      .WithUserId("player")
      .WithRewardName("double")
      .WithRewardAmount(2)
      .Build();
}

// The callbacks of loadReward write here by reference, so an outcome has to outlive any answer
// still to come. Successes and errors share one counter, so a load answered both ways would show
// 2.
struct LoadOutcome {
  std::shared_ptr<VelmoraRewardVideoAd> ad;
  std::optional<VelmoraError> error;
  std::thread::id thread;
  std::atomic<int> calls = 0;
};

// Both callbacks raise calls last, so a wait for calls > 0 finds the ad or error and the thread id
// already filled in.
void loadReward(VelmoraAdNative& loader, const std::optional<VelmoraAdRequest>& request, LoadOutcome& out) {
  loader.LoadRewardVideoAd(
      request,
      [&out](std::shared_ptr<VelmoraRewardVideoAd> ad) {
        out.ad = std::move(ad);
        out.thread = std::this_thread::get_id();
        ++out.calls;
      },
      [&out](VelmoraError e) {
        out.error = e;
        out.thread = std::this_thread::get_id();
        ++out.calls;
      });
}

class AdsLoadTest : public AdsTest {
 protected:
  // Loads a reward ad whose success the SDK reports from another thread after the call returned.
  std::shared_ptr<VelmoraRewardVideoAd> loadedAd(const std::string& handleId = "ad-1") {
    // The handle id is the return value of the Java load call, so it has to be set before loading.
    // The listener can be fetched only afterwards, because the load call is what passes the proxy
    // over.
    answerLoadsWith("loadRewardVideoAd", handleId);
    LoadOutcome out;
    loadReward(*loader, rewardRequest(), out);
    auto proxy = listener();
    onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
    // ASSERT macros return void and cannot be used in a function with a return value. A timeout
    // therefore gives back a null ad, which the callers check before using it.
    EXPECT_TRUE(framesUntil([&] { return out.calls > 0; }));
    return out.ad;
  }

  void SetUp() override {
    AdsTest::SetUp();
    loader.emplace(VelmoraAdManager::CreateAdNative());
  }

  // Optional because the loader is made in SetUp, after the base fixture is ready, and not when
  // the fixture object is constructed.
  std::optional<VelmoraAdNative> loader;
};

TEST_F(AdsLoadTest, SuccessFromAnotherThreadArrivesOnTheMainThreadWithALoadedAd) {
  answerLoadsWith("loadRewardVideoAd", "ad-1");
  LoadOutcome out;
  loadReward(*loader, rewardRequest(), out);
  // The SDK has accepted the load but not answered it, so the caller has heard nothing and one
  // entry is pending.
  EXPECT_EQ(out.calls, 0);
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 1u);

  platform::JsonObject expected;
  expected.value = {{"space_id", 1058}, {"user_id", "player"}, {"reward_name", "double"}, {"reward_amount", 2}};
  EXPECT_EQ(std::get<platform::JsonObject>(lastRequest), expected);
  EXPECT_EQ(listener()->javaInterface(), "com.velmora.bridge.TapAdBridge$LoadListener");

  auto proxy = listener();
  onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
  ASSERT_TRUE(framesUntil([&] { return out.calls > 0; }));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.thread, mainThread);
  ASSERT_TRUE(out.ad);
  EXPECT_TRUE(out.ad->IsLoaded());
  EXPECT_EQ(out.ad->PlatformHandle().DebugId(), "ad-1");
  EXPECT_EQ(out.ad->SlotId(), "1058");
  EXPECT_TRUE(VelmoraAdEventRouter::IsRegistered("ad-1"));
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u);

  // The same proxy answers twice. The two frames give a second delivery the chance to arrive
  // before the count is compared with 1.
  onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
  frames(2);
  EXPECT_EQ(out.calls, 1) << "a repeated answer is not a second load";
}

TEST_F(AdsLoadTest, SuccessBeforeTheLoadCallReturnedStillReachesTheCaller) {
  // The listener fires from inside the Java call, before "early-ad" has been returned. The bridge
  // does not know the handle at that moment, so it has to keep the success and deliver it once the
  // id is there.
  tapAd->setHandler("loadRewardVideoAd", [](const platform::JavaArgs& args) -> platform::JavaValue {
    auto proxy = std::get<std::shared_ptr<platform::JavaProxy>>(args.at(1));
    onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
    return std::string("early-ad");
  });
  LoadOutcome out;
  loadReward(*loader, rewardRequest(), out);
  ASSERT_TRUE(framesUntil([&] { return out.calls > 0; }));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.thread, mainThread);
  ASSERT_TRUE(out.ad);
  EXPECT_EQ(out.ad->PlatformHandle().DebugId(), "early-ad");
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u) << "an answered load does not wait in the map";
}

TEST_F(AdsLoadTest, ErrorBeforeTheLoadCallReturnedIsTheOnlyAnswer) {
  // Two reasons to fail meet in one load: the SDK's own error arrives during the call, and then
  // the call returns no handle. The caller must get the 40020 answer and no invalid_handle after
  // it.
  tapAd->setHandler("loadRewardVideoAd", [](const platform::JavaArgs& args) -> platform::JavaValue {
    auto proxy = std::get<std::shared_ptr<platform::JavaProxy>>(args.at(1));
    onSdkThread([proxy] { proxy->invoke("onError", {std::string("40020"), std::string("no fill")}); });
    return std::string();  // and no handle either
  });
  LoadOutcome out;
  loadReward(*loader, rewardRequest(), out);
  ASSERT_TRUE(framesUntil([&] { return out.calls > 0; }));
  // Two more frames, so that a second error still in the queue would raise calls to 2.
  frames(2);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.error->Code(), "40020");
  EXPECT_EQ(out.error->Message(), "no fill");
}

TEST_F(AdsLoadTest, SdkErrorFromAnotherThread) {
  struct Case {
    platform::JavaArgs args;
    const char* code;
    const char* message;
  };
  // The first case passes code and message through unchanged. An empty or absent code becomes
  // android_error, and a null or absent message becomes empty text, so an onError without
  // arguments still gives a complete error.
  for (const auto& c : {Case{{std::string("5001"), std::string("timeout")}, "5001", "timeout"},
                        Case{{std::string(), platform::JavaValue{}}, "android_error", ""},
                        Case{{}, "android_error", ""}}) {
    answerLoadsWith("loadRewardVideoAd", "ad-err");
    LoadOutcome out;
    loadReward(*loader, rewardRequest(), out);
    auto proxy = listener();
    auto args = c.args;
    onSdkThread([proxy, args] { proxy->invoke("onError", args); });
    ASSERT_TRUE(framesUntil([&] { return out.calls > 0; }));
    EXPECT_EQ(out.thread, mainThread);
    ASSERT_TRUE(out.error);
    EXPECT_EQ(out.error->Code(), c.code);
    EXPECT_EQ(out.error->Message(), c.message);
    EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u);
  }
}

TEST_F(AdsLoadTest, BadRequestsNeverReachTheSdk) {
  LoadOutcome zero;
  // A default request has no space id. The error is checked with no frame in between, which shows
  // that the callback runs during the load call.
  loadReward(*loader, VelmoraAdRequest{}, zero);
  ASSERT_TRUE(zero.error) << "answered at once";
  EXPECT_EQ(zero.error->Code(), "invalid_space_id");
  EXPECT_EQ(zero.error->Message(), "VelmoraAdRequest.SpaceId must be greater than zero");

  LoadOutcome none;
  loadReward(*loader, std::nullopt, none);
  ASSERT_TRUE(none.error);
  EXPECT_EQ(none.error->Code(), "invalid_request");
  EXPECT_EQ(none.error->Message(), "VelmoraAdRequest cannot be null");

  // The name stops at .load so that it covers the load methods of all ad kinds, not just the
  // reward one.
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".load"), 0u);

  std::optional<VelmoraError> bridgeError;
  // The bridge has a null check of its own, with different wording, reached here by going past the
  // loader. Only the error callback is needed on this path.
  androidBridge()->LoadRewardVideoAd(std::nullopt, nullptr, [&](VelmoraError e) { bridgeError = e; });
  ASSERT_TRUE(bridgeError);
  EXPECT_EQ(bridgeError->Code(), "invalid_request");
  EXPECT_EQ(bridgeError->Message(), "Request cannot be null");
}

TEST_F(AdsLoadTest, EmptyOrFailingLoadCalls) {
  // An empty string and a Java null both count as no handle and end as invalid_handle.
  tapAd->setResult("loadRewardVideoAd", std::string());
  LoadOutcome empty;
  loadReward(*loader, rewardRequest(), empty);
  ASSERT_TRUE(empty.error);
  EXPECT_EQ(empty.error->Code(), "invalid_handle");
  EXPECT_EQ(empty.error->Message(), "Bridge returned null handle");

  tapAd->setResult("loadRewardVideoAd", platform::JavaValue{});
  LoadOutcome null;
  loadReward(*loader, rewardRequest(), null);
  EXPECT_EQ(null.error->Code(), "invalid_handle");

  // An exception from Java becomes android_exception with the Java message and is logged as a
  // warning. The pending count at the end covers all three failures, since none of them may leave
  // an entry behind.
  fake->throwOn(kLoadReward, "sdk not ready");
  LoadOutcome thrown;
  loadReward(*loader, rewardRequest(), thrown);
  ASSERT_TRUE(thrown.error);
  EXPECT_EQ(thrown.error->Code(), "android_exception");
  EXPECT_EQ(thrown.error->Message(), "sdk not ready");
  EXPECT_EQ(logs->count(log::Level::Warning, "[Velmora][Android] LoadAd failed: sdk not ready"), 1u);
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u);
}

TEST_F(AdsLoadTest, EachKindUsesItsOwnLoadMethodAndFeedsAreNotSupported) {
  answerLoadsWith("loadInterstitialAd", "i-1");
  answerLoadsWith("loadBannerAd", "b-1");
  answerLoadsWith("loadSplashAd", "s-1");
  // The listeners are not answered in this test, so the callbacks can be null; what matters is
  // which Java method each kind calls.
  loader->LoadInterstitialAd(rewardRequest(), nullptr, nullptr);
  loader->LoadBannerAd(rewardRequest(), nullptr, nullptr);
  loader->LoadSplashAd(rewardRequest(), nullptr, nullptr);
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".loadInterstitialAd"), 1u);
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".loadBannerAd"), 1u);
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".loadSplashAd"), 1u);

  std::vector<std::string> messages;
  // Feeds are refused inside the call, so both messages can be read without running a frame. Each
  // message names its own kind.
  loader->LoadExpressFeedAd(rewardRequest(), [&](VelmoraError e) {
    EXPECT_EQ(e.Code(), "not_supported");
    messages.push_back(e.Message());
  });
  loader->LoadNativeFeedAd(rewardRequest(), [&](VelmoraError e) {
    EXPECT_EQ(e.Code(), "not_supported");
    messages.push_back(e.Message());
  });
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].find("express_feed"), std::string::npos);
  EXPECT_NE(messages[1].find("native_feed"), std::string::npos);

  EXPECT_THROW(VelmoraAdNative(nullptr), std::invalid_argument);
}

TEST_F(AdsLoadTest, ShowBeforeLoadWarnsWithTheSlotAndStillAsks) {
  auto ad = loadedAd();
  ASSERT_TRUE(ad);
  tapAd->setResult("showAd", true);
  // The first Show uses the ad up. That is how this test reaches the not loaded state: the second
  // Show warns with slot 1058 but still calls showAd, which then answers false.
  EXPECT_TRUE(ad->Show());
  EXPECT_FALSE(ad->IsLoaded()) << "a shown ad is used up";
  EXPECT_EQ(logs->count("Attempted to show ad before load success"), 0u);

  tapAd->setResult("showAd", false);
  EXPECT_FALSE(ad->Show());
  EXPECT_EQ(logs->count(log::Level::Warning, "[Velmora] Attempted to show ad before load success. Slot=1058"), 1u);
  // Two equal entries prove that the warning did not hold back the second call. A reward ad shown
  // without options sends null for them.
  EXPECT_EQ(fake->callsStartingWith(std::string(kTapAdBridge) + ".showAd"),
            (std::vector<std::string>(2, std::string(kTapAdBridge) + ".showAd(ad-1, null)")));

  fake->throwOn(std::string(kTapAdBridge) + ".showAd", "activity gone");
  EXPECT_FALSE(ad->Show());
  EXPECT_TRUE(logs->contains("[Velmora][Android] ShowAd failed: activity gone"));
}

TEST_F(AdsLoadTest, BannerShowsWithOptionsOrTheDefaultOnes) {
  std::vector<platform::JavaValue> optionsSeen;
  answerLoadsWith("loadBannerAd", "banner-1");
  std::shared_ptr<VelmoraBannerAd> banner;
  loader->LoadBannerAd(rewardRequest(), [&](std::shared_ptr<VelmoraBannerAd> ad) { banner = ad; }, nullptr);
  auto proxy = listener();
  onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
  ASSERT_TRUE(framesUntil([&] { return banner != nullptr; }));

  // Options travel as the second argument of showAd, so the handler keeps that one from each call.
  tapAd->setHandler("showAd", [&](const platform::JavaArgs& args) -> platform::JavaValue {
    optionsSeen.push_back(args.at(1));
    return true;
  });
  // A banner shown without options still sends a full object, baseline 1 and offset 0, where a
  // reward ad sends null. Top is sent as baseline 0, with the offset 24 unchanged.
  banner->Show();
  banner->Show(VelmoraAdShowOptions{VelmoraBannerAlignment::Top, 24});
  ASSERT_EQ(optionsSeen.size(), 2u);
  platform::JsonObject defaults, top;
  defaults.value = {{"banner_baseline", 1}, {"banner_offset", 0}};
  top.value = {{"banner_baseline", 0}, {"banner_offset", 24}};
  EXPECT_EQ(std::get<platform::JsonObject>(optionsSeen[0]), defaults);
  EXPECT_EQ(std::get<platform::JsonObject>(optionsSeen[1]), top);
}

TEST_F(AdsLoadTest, DestroyReleasesTheAdAndDropsItsPendingLoad) {
  auto ad = loadedAd();
  ASSERT_TRUE(ad);
  ad->Destroy();
  EXPECT_FALSE(ad->IsLoaded());
  EXPECT_FALSE(VelmoraAdEventRouter::IsRegistered("ad-1"));
  EXPECT_EQ(fake->countCalls(std::string(kTapAdBridge) + ".destroyAd(ad-1)"), 1u);

  // A load destroyed while still pending never answers.
  auto bridge = androidBridge();
  answerLoadsWith("loadRewardVideoAd", "ad-2");
  int answers = 0;
  // This load goes straight to the bridge, because the loader hands out an ad only on success and
  // a pending load has no ad object to destroy.
  bridge->LoadRewardVideoAd(rewardRequest(), [&](VelmoraPlatformAdHandle) { ++answers; },
                            [&](VelmoraError) { ++answers; });
  ASSERT_EQ(bridge->PendingLoadCount(), 1u);
  // A new handle made from the same id is enough to drop the pending load, so the match goes by id
  // and not by handle object.
  bridge->DestroyAd(VelmoraPlatformAdHandle::FromNative("ad-2"));
  EXPECT_EQ(bridge->PendingLoadCount(), 0u);
  auto proxy = listener();
  onSdkThread([proxy] { proxy->invoke("onSuccess", {}); });
  frames(2);
  EXPECT_EQ(answers, 0);

  fake->throwOn(std::string(kTapAdBridge) + ".destroyAd", "gone");
  // No load ever returned "ad-3", yet destroyAd is still called for it. The Java exception is
  // caught and logged, so destroying does not throw at the caller.
  EXPECT_NO_THROW(bridge->DestroyAd(VelmoraPlatformAdHandle::FromNative("ad-3")));
  EXPECT_TRUE(logs->contains("[Velmora][Android] DestroyAd failed: gone"));
}

TEST_F(AdsLoadTest, ValidityAsksTheSdk) {
  auto ad = loadedAd();
  ASSERT_TRUE(ad);
  tapAd->setResult("isAdValid", true);
  EXPECT_TRUE(ad->IsValid());
  // When the SDK cannot be asked, the ad counts as not valid.
  fake->throwOn(std::string(kTapAdBridge) + ".isAdValid", "dead");
  EXPECT_FALSE(ad->IsValid());
  EXPECT_TRUE(logs->contains("[Velmora][Android] IsAdValid failed: dead"));
}

TEST_F(AdsLoadTest, ManyLoadsAnsweredAtOnceFromManyThreads) {
  constexpr int kLoads = 16;
  std::vector<std::shared_ptr<platform::JavaProxy>> proxies;
  int next = 0;
  // Each load runs this before it returns, so after the loop proxies[i] belongs to load i, whose
  // handle is "ad-" followed by i.
  tapAd->setHandler("loadRewardVideoAd", [&](const platform::JavaArgs& args) -> platform::JavaValue {
    proxies.push_back(std::get<std::shared_ptr<platform::JavaProxy>>(args.at(1)));
    return "ad-" + std::to_string(next++);
  });
  std::vector<std::string> loaded;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < kLoads; ++i) {
    // The callbacks fill plain vectors without a lock, which works only if they all run on the
    // main thread; the recorded thread ids check exactly that.
    loader->LoadRewardVideoAd(
        rewardRequest(),
        [&](std::shared_ptr<VelmoraRewardVideoAd> ad) {
          loaded.push_back(ad->PlatformHandle().DebugId());
          threads.push_back(std::this_thread::get_id());
        },
        [&](VelmoraError) { threads.push_back(std::this_thread::get_id()); });
  }
  std::vector<std::thread> sdkThreads;
  for (int i = 0; i < kLoads; ++i) {
    auto proxy = proxies[i];
    sdkThreads.emplace_back([proxy, i] {
      // Loads 3, 7, 11 and 15 get an error, so 4 of 16 fail and 12 deliver an ad, the kLoads -
      // kLoads / 4 expected below.
      if (i % 4 == 3) proxy->invoke("onError", {std::string("1"), std::string("no fill")});
      else proxy->invoke("onSuccess", {});
    });
  }
  // Every SDK thread has finished before the first frame runs, so all 16 answers are waiting
  // together.
  for (auto& t : sdkThreads) t.join();
  ASSERT_TRUE(framesUntil([&] { return threads.size() == kLoads; }));
  EXPECT_EQ(loaded.size(), kLoads - kLoads / 4);
  for (auto id : threads) EXPECT_EQ(id, mainThread);
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u);
}

}  // namespace
}  // namespace qm::ads::test
