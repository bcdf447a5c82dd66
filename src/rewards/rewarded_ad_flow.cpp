/*
 * Runs a rewarded advertisement for a screen, from the tap to the grant. Play loads an ad at once
 * when the SDK is initialised, or else starts a routine that waits for it with a time limit.
 * LoadAndShow requests the ad, OnLoaded subscribes to its events and shows it, and
 * OnRewardVerified calls the order's Grant. These steps work on one shared State: the ad callbacks
 * and the routine hold it weakly and check gone() before loading or granting, so a late answer
 * grants nothing for a destroyed screen.
 */
#include "rewards/rewarded_ad_flow.h"

#include <optional>
#include <utility>

#include "ads/velmora_ad.h"
#include "ads/velmora_ad_diagnostics.h"
#include "ads/velmora_ad_game_init.h"
#include "ads/velmora_ad_manager.h"
#include "ads/velmora_ad_native.h"
#include "ads/velmora_ad_sdk.h"
#include "core/dotnet/integer_parse.h"
#include "core/player_data_mgr.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/ref.h"
#include "engine/time.h"
#include "platform/platform.h"

namespace qm::rewards {

using ads::VelmoraAdGameInit;
using ads::VelmoraAdSdk;
using ads::VelmoraRewardVideoAd;

struct RewardedAdFlow::State {
  Ref<Component> screen;  // none once the screen object is destroyed, even when the flow is kept elsewhere
  RewardedAdScreenTable table;
  std::optional<ads::VelmoraAdNative> adNative;
  std::shared_ptr<VelmoraRewardVideoAd> currentRewardAd;
  Event<const ads::VelmoraRewardVerificationEventArgs&>::Id rewardVerifiedId = 0;
  Event<>::Id closedId = 0;
  // True from just before a request until its loaded or failed callback; meanwhile Play and
  // LoadAndShow request no other ad.
  bool isRewardAdLoading = false;
  RoutineHandle waitVelmoraInitCo;
  bool closed = false;
  // Nothing is started or granted for a screen that is gone.
  bool gone() const { return closed || !screen; }
};

namespace {

// A pattern that cannot be formatted with these arguments is used as it stands, so a bad table
// text does not stop the ad.
std::string format(const std::string& composite, std::span<const dotnet::FormatArg> args) {
  auto text = dotnet::TryFormatComposite(composite, args, dotnet::CultureInfo::CurrentCulture());
  return text ? *text : composite;
}

// An empty identifier and one whose reading throws both give the fallback, so failing to identify
// the device does not block the request.
std::string deviceUserId(const std::string& fallback) {
  std::string id;
  try {
    id = platform::current().deviceUniqueIdentifier();
  } catch (const std::exception& e) {
    log::warning(std::string("[广告] 读取设备标识失败: ") + e.what());
  }
  return id.empty() ? fallback : id;
}

}  // namespace

RewardedAdFlow::RewardedAdFlow(Component& screen, RewardedAdScreenTable table) : state_(std::make_shared<State>()) {
  state_->screen = Ref<Component>(&screen);
  state_->table = std::move(table);
}

RewardedAdFlow::~RewardedAdFlow() { OnScreenDestroyed(); }

void RewardedAdFlow::OnScreenDestroyed() {
  State& s = *state_;
  // Set first, so that callbacks arriving during the cleanup see gone(). A second call, as when
  // the destructor follows an explicit one, finds no routine and no ad.
  s.closed = true;
  if (s.waitVelmoraInitCo.valid()) {
    // The routine may already have been stopped with its destroyed object.
    s.waitVelmoraInitCo.stop();
    s.waitVelmoraInitCo = {};
  }
  ReleaseCurrentAd(s);
}

const RewardedAdScreenTable& RewardedAdFlow::Table() const { return state_->table; }
std::string RewardedAdFlow::RewardAdSlotId() const { return VelmoraAdGameInit::RewardVideoSlotId(); }
bool RewardedAdFlow::IsRewardAdLoading() const { return state_->isRewardAdLoading; }
bool RewardedAdFlow::IsWaitingForSdk() const {
  return state_->waitVelmoraInitCo.valid() && !state_->waitVelmoraInitCo.done();
}
const std::shared_ptr<VelmoraRewardVideoAd>& RewardedAdFlow::CurrentRewardAd() const { return state_->currentRewardAd; }

void RewardedAdFlow::Play(RewardedAdOrder order) {
  State& s = *state_;
  if (s.gone()) return;
  std::vector<dotnet::FormatArg> args = order.LogArgs;
  // The SDK state goes after the order's own arguments: with two of them it is {2} in EntryLog.
  // EntryPhase gets the order's arguments alone.
  args.emplace_back(VelmoraAdSdk::IsInitialized());
  log::info(format(s.table.EntryLog, args));
  if (!s.table.EntryPhase.empty()) ads::VelmoraAdDiagnostics::LogPhase(format(s.table.EntryPhase, order.LogArgs));

  if (s.isRewardAdLoading) {
    log::warning(s.table.LogTag + " 广告正在加载中，请稍候");
    return;
  }
  if (VelmoraAdSdk::IsInitialized()) {
    LoadAndShow(state_, std::move(order));
    return;
  }
  // A second tap while waiting starts the 25 s over.
  if (s.waitVelmoraInitCo.valid()) s.screen->stopRoutine(s.waitVelmoraInitCo);
  s.waitVelmoraInitCo = {};
  RoutineHandle handle = s.screen->startRoutine(WaitForSdkThenPlay(state_, std::move(order)));
  // A routine that is already done leaves nothing to stop, so its handle is not kept.
  if (!handle.done()) s.waitVelmoraInitCo = handle;
}

// Locks the state only briefly between frames, so waiting does not keep a discarded flow alive.
// Initialisation is asked for at the start and once more after kRetryAfterSeconds; when
// kWaitSeconds pass without it, the player gets a hint instead of an ad.
Routine RewardedAdFlow::WaitForSdkThenPlay(std::weak_ptr<State> weak, RewardedAdOrder order) {
  VelmoraAdGameInit::RunIfNeeded();
  const double startTime = Time::realtimeSinceStartup();
  bool retried = false;
  while (!VelmoraAdSdk::IsInitialized() && Time::realtimeSinceStartup() - startTime < kWaitSeconds) {
    if (!retried && Time::realtimeSinceStartup() - startTime > kRetryAfterSeconds) {
      retried = true;
      if (auto s = weak.lock()) log::warning(s->table.RetryWarning);
      VelmoraAdGameInit::RunIfNeeded();
    }
    co_await nextFrame();
  }
  std::shared_ptr<State> s = weak.lock();
  if (!s || s->gone()) co_return;
  // Forgotten before loading, so that a screen closed from within LoadAndShow does not stop the
  // routine that is running.
  s->waitVelmoraInitCo = {};
  if (VelmoraAdSdk::IsInitialized()) {
    LoadAndShow(s, std::move(order));
    co_return;
  }
  log::warning(s->table.TimeoutWarning);
  VelmoraAdGameInit::ShowAdUnavailableHint(PlayerDataMgr::GetInstance().GetTranslation(s->table.TimeoutHint));
}

void RewardedAdFlow::PlayAfterSdkReady(RewardedAdOrder order) {
  if (!state_->gone()) LoadAndShow(state_, std::move(order));
}

void RewardedAdFlow::LoadAndShow(const StatePtr& s, RewardedAdOrder order) {
  if (s->isRewardAdLoading) return;
  VelmoraAdGameInit::RequestPermissionBeforeFirstRewardAd();
  if (!s->adNative) s->adNative.emplace(ads::VelmoraAdManager::CreateAdNative());
  ReleaseCurrentAd(*s);

  const std::string slotText = VelmoraAdGameInit::RewardVideoSlotId();
  const std::optional<int64_t> slot = dotnet::TryParseInt64(slotText);
  // A slot of 0 or less parses but no request can carry it: the same configuration fault.
  if (!slot || *slot <= 0) {
    log::error(s->table.LogTag + " 激励广告位 ID 配置错误: " + slotText);
    return;
  }
  // Set before the request, so that a callback arriving within LoadRewardVideoAd itself has the
  // last word; set afterwards, the flag would stay true and block later ads.
  s->isRewardAdLoading = true;
  const ads::VelmoraAdRequest request = ads::VelmoraAdRequest::Builder()
                                            .WithSpaceId(*slot)
                                            .WithUserId(deviceUserId(s->table.RewardAdUserId))
                                            .WithRewardName(s->table.RewardName)
                                            .WithRewardAmount(s->table.RewardAmount)
                                            .WithExtra1(s->table.Extra1)
                                            .WithQuery(s->table.Query)
                                            .Build();
  // The callbacks must not own the state, or a pending request would keep it alive after the flow
  // is gone.
  std::weak_ptr<State> weak = s;
  s->adNative->LoadRewardVideoAd(
      request,
      [weak, order](std::shared_ptr<VelmoraRewardVideoAd> ad) { OnLoaded(weak, std::move(ad), order); },
      [weak](const ads::VelmoraError& error) { OnLoadFailed(weak, error.ToString()); });
}

void RewardedAdFlow::OnLoaded(const std::weak_ptr<State>& weak, std::shared_ptr<VelmoraRewardVideoAd> ad,
                              RewardedAdOrder order) {
  StatePtr s = weak.lock();
  if (!s || s->gone()) {
    // Its screen is gone: nobody could be granted what this ad is watched for.
    if (ad) ad->Destroy();
    return;
  }
  s->isRewardAdLoading = false;
  if (!ad) {
    // An answer without an ad counts as a failure with no error text.
    OnLoadFailed(weak, {});
    return;
  }
  // Stored and subscribed before Show, so that events raised while showing reach the handlers and
  // ReleaseCurrentAd finds the ad.
  s->currentRewardAd = ad;
  s->rewardVerifiedId = ad->RewardVerified.add(
      [weak, order](const ads::VelmoraRewardVerificationEventArgs& args) { OnRewardVerified(weak, args.IsVerified, order); });
  s->closedId = ad->Closed.add([weak] { OnClosed(weak); });
  ad->Show();
}

void RewardedAdFlow::OnLoadFailed(const std::weak_ptr<State>& weak, const std::string& errorText) {
  StatePtr s = weak.lock();
  if (!s || s->gone()) return;
  s->isRewardAdLoading = false;
  log::warning(s->table.LogTag + " 激励广告加载失败: " + errorText);
  if (!s->table.LoadFailedAndroidLog.empty())
    ads::VelmoraAdDiagnostics::TryAndroidSystemLog(s->table.LoadFailedAndroidLog + errorText);
  VelmoraAdGameInit::ShowAdUnavailableHint(PlayerDataMgr::GetInstance().GetTranslation("广告加载失败，请稍后重试。"));
}

void RewardedAdFlow::OnRewardVerified(const std::weak_ptr<State>& weak, bool isVerified, const RewardedAdOrder& order) {
  StatePtr s = weak.lock();
  if (!s || s->gone()) return;
  // An unverified result leaves the ad in place until it closes. After a verified one,
  // GrantBeforeRelease decides whether Grant runs before or after the ad's Destroy.
  if (!isVerified) {
    log::info(s->table.NotVerifiedLog);
    return;
  }
  // The grant may close the screen; the state stays alive through this call.
  if (s->table.GrantBeforeRelease) {
    if (order.Grant) order.Grant();
    ReleaseCurrentAd(*s);
  } else {
    ReleaseCurrentAd(*s);
    if (order.Grant) order.Grant();
  }
}

void RewardedAdFlow::OnClosed(const std::weak_ptr<State>& weak) {
  if (StatePtr s = weak.lock()) ReleaseCurrentAd(*s);
}

void RewardedAdFlow::ReleaseCurrentAd(State& s) {
  // Emptying the field first makes a nested call return at once, and the local pointer keeps the
  // ad alive meanwhile. Removing both handlers before Destroy keeps events it raises from coming
  // back here.
  std::shared_ptr<VelmoraRewardVideoAd> ad = std::exchange(s.currentRewardAd, nullptr);
  if (!ad) return;
  ad->RewardVerified.remove(s.rewardVerifiedId);
  ad->Closed.remove(s.closedId);
  ad->Destroy();
}

}  // namespace qm::rewards
