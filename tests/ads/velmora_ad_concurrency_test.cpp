// The facade under load from many SDK threads at once: load answers, ad events and plain dispatches all
// cross to the main thread while it keeps running frames. Built also with the thread sanitizer, which turns
// any unguarded hand-over into a failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <latch>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ads/velmora_ad_native.h"
#include "ads_fixture.h"

namespace qm::ads::test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);

constexpr int kLoads = 200;
constexpr int kSdkThreads = 8;
constexpr int64_t kFirstSpace = 5000;

// Every fifth load is refused by the SDK; the rest succeed and then show, reward and close.
bool sdkRefuses(int load) { return load % 5 == 0; }
// For every third load the SDK answers before its load call has returned the handle.
bool sdkAnswersFirst(int load) { return load % 3 == 1; }
std::string handleOf(int load) { return "ad-" + std::to_string(load); }
const std::vector<std::string> kEventsPerAd = {"show", "reward", "close"};

// A load the SDK still has to answer; `answered` is kept when the load call waits for the answer.
struct SdkLoad {
  int load = 0;
  std::shared_ptr<platform::JavaProxy> listener;
  std::shared_ptr<std::promise<void>> answered;
};

// Listeners the SDK got from load calls, waiting for one of its threads to answer them.
class SdkWork {
 public:
  void push(SdkLoad item) {
    {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(item));
    }
    ready_.notify_one();
  }
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
  }
  // None once closed and drained, or when nothing came in time.
  std::optional<SdkLoad> pop() {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, kPatience, [&] { return closed_ || !work_.empty(); }) || work_.empty()) {
      return std::nullopt;
    }
    auto item = std::move(work_.front());
    work_.pop_front();
    return item;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<SdkLoad> work_;
  bool closed_ = false;
};

// What reached the game, per load. Only the main thread should write here; the lock keeps a stray
// callback from another thread a plain test failure instead of a crash.
struct LoadOutcome {
  int successes = 0;
  int failures = 0;
  std::string errorCode;
  std::string errorMessage;
  std::vector<std::string> events;
};

class AdsConcurrencyTest : public AdsTest {
 protected:
  void record(int load, const std::function<void(LoadOutcome&)>& change) {
    std::lock_guard lock(recordMutex);
    change(outcomes[load]);
    if (std::this_thread::get_id() != mainThread) ++offMainThread;
  }
  int answeredLoads() {
    std::lock_guard lock(recordMutex);
    int n = 0;
    for (const auto& [load, o] : outcomes) n += o.successes + o.failures;
    return n;
  }
  int deliveredEvents() {
    std::lock_guard lock(recordMutex);
    int n = 0;
    for (const auto& [load, o] : outcomes) n += static_cast<int>(o.events.size());
    return n;
  }

  std::mutex recordMutex;
  std::map<int, LoadOutcome> outcomes;
  int offMainThread = 0;
};

void sendEvent(const std::string& handle, const std::string& name) {
  nlohmann::json j = {{"handle", handle}, {"eventName", name}, {"adType", "reward_video"}};
  if (name == "reward") {
    j["data"] = {{"rewardVerify", true}, {"rewardAmount", 2}, {"rewardName", "double"}, {"code", 0}, {"message", "ok"}};
  }
  platform::current().sendMessage(VelmoraAdEventRouter::kReceiverObjectName, VelmoraAdEventRouter::kEventMethod,
                                  j.dump());
}

// Loads are issued on the main thread while eight SDK threads answer them as they come in, a third of them
// before the load call has returned its handle; each thread then sends the events of the ads it loaded,
// once the game holds them, while other threads are still answering loads.
TEST_F(AdsConcurrencyTest, ManyLoadsAndEventsFromManySdkThreadsArriveOnceOnTheMainThread) {
  SdkWork work;
  std::atomic<int> nextLoad{0};
  std::atomic<int> sdkGaveUp{0};
  tapAd->setHandler("loadRewardVideoAd", [&](const platform::JavaArgs& args) -> platform::JavaValue {
    const int load = nextLoad++;
    SdkLoad item{load, std::get<std::shared_ptr<platform::JavaProxy>>(args.at(1)), nullptr};
    if (!sdkAnswersFirst(load)) {
      work.push(std::move(item));
      return handleOf(load);
    }
    item.answered = std::make_shared<std::promise<void>>();
    auto answered = item.answered->get_future();
    work.push(std::move(item));
    if (answered.wait_for(kPatience) != std::future_status::ready) ++sdkGaveUp;
    return handleOf(load);
  });

  // Set on the main thread once the game holds the ad and listens to it; the SDK thread waits for it
  // before sending events, as the SDK only shows an ad the game asked for.
  std::vector<std::atomic<bool>> held(kLoads);
  std::map<std::string, std::shared_ptr<VelmoraRewardVideoAd>> ads;

  std::vector<std::thread> sdkThreads;
  for (int t = 0; t < kSdkThreads; ++t) {
    sdkThreads.emplace_back([&] {
      std::vector<int> loaded;
      while (auto item = work.pop()) {
        const int load = item->load;
        if (sdkRefuses(load)) {
          item->listener->invoke("onError", {std::string("no_fill"), "load " + std::to_string(load)});
        } else {
          item->listener->invoke("onSuccess", {});
          loaded.push_back(load);
        }
        if (item->answered) item->answered->set_value();
      }
      for (int load : loaded) {
        const auto deadline = Clock::now() + kPatience;
        while (!held[load].load()) {
          if (Clock::now() > deadline) {
            ++sdkGaveUp;
            return;
          }
          std::this_thread::yield();
        }
        for (const auto& name : kEventsPerAd) sendEvent(handleOf(load), name);
      }
    });
  }

  auto loader = VelmoraAdManager::CreateAdNative();
  for (int i = 0; i < kLoads; ++i) {
    // The loads go out in space order, so the SDK's handle for load i is handleOf(i).
    loader.LoadRewardVideoAd(
        VelmoraAdRequest::Builder().WithSpaceId(kFirstSpace + i).Build(),
        [&, i](std::shared_ptr<VelmoraRewardVideoAd> ad) {
          record(i, [](LoadOutcome& o) { ++o.successes; });
          ASSERT_TRUE(ad);
          ASSERT_EQ(ad->PlatformHandle().DebugId(), handleOf(i));
          ad->Shown.add([&, i] { record(i, [](LoadOutcome& o) { o.events.push_back("show"); }); });
          ad->RewardVerified.add([&, i](const VelmoraRewardVerificationEventArgs& args) {
            record(i, [&](LoadOutcome& o) { o.events.push_back(args.IsVerified ? "reward" : "reward refused"); });
          });
          ad->Closed.add([&, i] { record(i, [](LoadOutcome& o) { o.events.push_back("close"); }); });
          ads[ad->PlatformHandle().DebugId()] = ad;
          held[i] = true;
        },
        [&, i](VelmoraError error) {
          record(i, [&](LoadOutcome& o) {
            ++o.failures;
            o.errorCode = error.Code();
            o.errorMessage = error.Message();
          });
        });
    if (i % 10 == 9) frames(1);
  }
  work.close();

  const int expectedEvents = (kLoads - kLoads / 5) * static_cast<int>(kEventsPerAd.size());
  const bool arrived =
      framesUntil([&] { return answeredLoads() >= kLoads && deliveredEvents() >= expectedEvents; }, kPatience);
  for (auto& thread : sdkThreads) thread.join();
  // A few more frames would show a late duplicate.
  frames(3);

  ASSERT_TRUE(arrived) << answeredLoads() << " loads answered, " << deliveredEvents() << " events delivered";
  EXPECT_EQ(sdkGaveUp.load(), 0);
  EXPECT_EQ(nextLoad.load(), kLoads);
  std::lock_guard lock(recordMutex);
  EXPECT_EQ(offMainThread, 0) << "callbacks or event handlers ran off the main thread";
  ASSERT_EQ(outcomes.size(), static_cast<std::size_t>(kLoads));
  for (const auto& [load, o] : outcomes) {
    SCOPED_TRACE("load " + std::to_string(load));
    if (sdkRefuses(load)) {
      EXPECT_EQ(o.successes, 0);
      EXPECT_EQ(o.failures, 1);
      EXPECT_EQ(o.errorCode, "no_fill");
      EXPECT_EQ(o.errorMessage, "load " + std::to_string(load));
      EXPECT_TRUE(o.events.empty());
    } else {
      EXPECT_EQ(o.successes, 1);
      EXPECT_EQ(o.failures, 0);
      EXPECT_EQ(o.events, kEventsPerAd);
    }
  }
  EXPECT_EQ(ads.size(), static_cast<std::size_t>(kLoads - kLoads / 5));
  EXPECT_EQ(androidBridge()->PendingLoadCount(), 0u) << "answered loads stay filed as pending";
}

// Producers on many threads hand actions over while the pump drains the queue each frame; every action
// runs once, on the main thread, in the order its producer dispatched it.
TEST_F(AdsConcurrencyTest, DispatchFromManyThreadsKeepsEachProducersOrder) {
  constexpr int kProducers = 8;
  constexpr int kActionsEach = 2000;
  std::vector<std::vector<int>> ran(kProducers);  // main thread only
  std::atomic<int> offMain{0};
  std::atomic<bool> producing{true};
  std::latch start(kProducers + 1);

  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      start.arrive_and_wait();
      for (int n = 0; n < kActionsEach; ++n) {
        VelmoraAdSdk::DispatchToMainThread([&, p, n] {
          if (std::this_thread::get_id() != mainThread) {
            ++offMain;
            return;
          }
          ran[p].push_back(n);
        });
        if (n % 64 == 0) std::this_thread::yield();
      }
    });
  }
  start.arrive_and_wait();
  std::thread joiner([&] {
    for (auto& producer : producers) producer.join();
    producing = false;
  });

  const bool drained = framesUntil(
      [&] {
        if (producing.load()) return false;
        std::size_t total = 0;
        for (const auto& r : ran) total += r.size();
        return total >= static_cast<std::size_t>(kProducers * kActionsEach);
      },
      kPatience);
  joiner.join();
  frames(2);

  ASSERT_TRUE(drained);
  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(VelmoraAdSdk::QueuedActionCount(), 0u);
  for (int p = 0; p < kProducers; ++p) {
    SCOPED_TRACE("producer " + std::to_string(p));
    ASSERT_EQ(ran[p].size(), static_cast<std::size_t>(kActionsEach));
    for (int n = 0; n < kActionsEach; ++n) {
      if (ran[p][n] != n) {
        ADD_FAILURE() << "action " << ran[p][n] << " ran in place " << n;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace qm::ads::test
