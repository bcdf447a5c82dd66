/*
 * Wraps the platform's login SDK behind static calls that share one ServiceState. Both login calls
 * go through InitIfNeeded first, which makes a single start attempt and records its outcome; after
 * that they ask the SDK and turn its answer into a result for the caller. Exceptions thrown by the
 * SDK calls are caught here and become failed results, a false answer or log lines. The cached
 * account follows the latest silent answer, successful login or logout, and CurrentAccount reads
 * it without asking the SDK.
 */
#include "account/taptap_login_service.h"

#include <exception>
#include <memory>
#include <string>

#include "account/taptap_login_ui_scaler.h"
#include "account/taptap_sdk_config.h"
#include "engine/log.h"

namespace qm {
namespace {

using platform::TapTapAccount;
using platform::TapTapAccountResult;
using platform::TapTapLoginSdk;

constexpr const char* kNoClientIdMessage =
    "未配置 Client ID。请到 TapTap 开发者中心 → 游戏服务 → 应用配置，复制与 Client Token 成对的 Client ID。";
constexpr const char* kNotStartedMessage =
    "TapTap 登录 SDK 未启动，请检查 ClientId 与 ClientToken 是否匹配（须为同一应用的一对凭据）。";

// The two flags are not opposites: both are false before the first attempt, and at most one is set
// by it. sdk is filled only together with s_initialized.
struct ServiceState {
  bool s_initialized = false;
  bool s_initFailed = false;
  std::optional<TapTapAccount> s_cachedAccount;
  std::shared_ptr<TapTapLoginSdk> sdk;
};

// A function-local static, so the state is built on first use and does not depend on the
// initialisation order of other files.
ServiceState& state() {
  static ServiceState s;
  return s;
}

bool debugBuild() {
#ifdef NDEBUG
  return false;
#else
  return true;
#endif
}

AsyncError loginError(std::string message) { return {"TapTapLoginException", std::move(message)}; }

}  // namespace

// Missing credentials count as a failed start too. Credentials that become available later
// therefore do not lead to another attempt while s_initFailed stays set.
void TapTapLoginService::InitIfNeeded() {
  ServiceState& s = state();
  if (s.s_initialized || s.s_initFailed) return;
  if (!TapTapSdkConfig::HasCredentials()) {
    log::error(std::string("[TapLogin] 游戏服务的 Client ID 未配置：请到 TapTap 开发者中心 → 游戏服务 → 应用配置，复制 Client ID 与 Client Token 到 ") +
               TapTapSdkConfig::SettingsFileName);
    s.s_initFailed = true;
    return;
  }
  try {
    auto sdk = platform::findTapTapLoginSdk();
    // Thrown so that a build without the SDK takes the same path as a start that fails: flag set,
    // reason logged.
    if (!sdk) throw std::runtime_error("this build has no TapTap login SDK");
    platform::TapTapLoginOptions options;
    options.clientId = TapTapSdkConfig::ClientId();
    options.clientToken = TapTapSdkConfig::ClientToken();
    options.region = TapTapSdkConfig::IsOverseas ? platform::TapTapRegion::Overseas : platform::TapTapRegion::China;
    options.screenOrientation = TapTapSdkConfig::ScreenOrientationPortrait;
    options.enableLog = debugBuild();
    sdk->start(options);
    // Stored only after start has returned. If start throws, the local pointer is dropped and the
    // shared state holds no half-started SDK.
    s.sdk = std::move(sdk);
    s.s_initialized = true;
    log::info("[TapLogin] TapTap 登录 SDK 已启动");
  } catch (const std::exception& e) {
    s.s_initFailed = true;
    log::error(std::string("[TapLogin] TapTap 登录 SDK 启动失败: ") + e.what());
  }
}

AsyncResult<bool> TapTapLoginService::TrySilentLoginAsync() {
  InitIfNeeded();
  ServiceState& s = state();
  if (!s.s_initialized || !s.sdk) return AsyncResult<bool>::succeeded(false);
  // The SDK may have been started with credentials that a later reload no longer finds. It is not
  // asked then, and the answer rests on the cached account alone.
  if (!TapTapSdkConfig::HasCredentials()) return AsyncResult<bool>::succeeded(s.s_cachedAccount.has_value());

  TapTapAccountResult current;
  try {
    current = s.sdk->currentAccount();
  } catch (const std::exception& e) {
    // A thrown error becomes a failed answer, so the continuation below handles both kinds in one
    // place and clears the cache for both.
    current = TapTapAccountResult::failed({"", e.what()});
  }
  return current.then<bool>([](const TapTapAccountResult& answer, AsyncResult<bool>& result) {
    ServiceState& st = state();
    if (answer.isFailed()) {
      log::warning("[TapLogin] 获取本地登录态失败: " + answer.error().message);
      st.s_cachedAccount.reset();
      result.resolve(false);
      return;
    }
    // Anything but a success, such as a cancellation, counts as no account here, as does a success
    // that carries none.
    auto account = answer.isSucceeded() ? answer.value().value_or(std::nullopt) : std::nullopt;
    if (!account) {
      st.s_cachedAccount.reset();
      result.resolve(false);
      return;
    }
    st.s_cachedAccount = account;
    log::info("[TapLogin] 静默登录成功 openId=" + account->openId);
    result.resolve(true);
  });
}

TapTapAccountResult TapTapLoginService::LoginAsync() {
  InitIfNeeded();
  ServiceState& s = state();
  // Checked before the started test because missing credentials also prevent the start. In the
  // other order the player would get the mismatch message instead of the one that names the
  // missing Client ID.
  if (!TapTapSdkConfig::HasCredentials()) return TapTapAccountResult::failed(loginError(kNoClientIdMessage));
  if (!s.s_initialized || !s.sdk) return TapTapAccountResult::failed(loginError(kNotStartedMessage));

  // Called before the dialogue is requested: the scaler only starts waiting for it here, and gives
  // up by itself if none appears.
  TapTapLoginUiScaler::BeginEnlarge();
  TapTapAccountResult login;
  try {
    login = s.sdk->loginWithScopes({TapTapLoginSdk::kPublicProfileScope});
  } catch (const std::exception& e) {
    // The type is left empty, unlike the errors made by loginError, so only the message tells the
    // caller what happened.
    return TapTapAccountResult::failed({"", e.what()});
  }
  return login.then<std::optional<TapTapAccount>>([](const TapTapAccountResult& answer, TapTapAccountResult& result) {
    // Cancellation and failure are passed on unchanged and leave the cached account as it was;
    // only a success replaces it.
    if (answer.isCancelled()) {
      result.cancel();
      return;
    }
    if (answer.isFailed()) {
      result.fail(answer.error());
      return;
    }
    auto account = answer.value().value_or(std::nullopt);
    // A success without an account stores an empty optional, which clears an account cached
    // earlier.
    state().s_cachedAccount = account;
    log::info("[TapLogin] 登录成功 unionId=" + (account ? account->unionId : std::string()) +
              " name=" + (account ? account->name : std::string()));
    result.resolve(std::move(account));
  });
}

void TapTapLoginService::Logout() {
  ServiceState& s = state();
  if (TapTapSdkConfig::HasCredentials() && s.s_initialized && s.sdk) {
    try {
      s.sdk->logout();
    } catch (const std::exception& e) {
      log::warning(std::string("[TapLogin] 登出异常: ") + e.what());
    }
  }
  // Runs even when the SDK was not started or its logout threw, so the app no longer reports an
  // account after this call.
  s.s_cachedAccount.reset();
  log::info("[TapLogin] 已登出");
}

const std::optional<TapTapLoginService::Account>& TapTapLoginService::CurrentAccount() { return state().s_cachedAccount; }

bool TapTapLoginService::IsInitialized() { return state().s_initialized; }

void TapTapLoginService::ResetForTests() { state() = ServiceState{}; }

}  // namespace qm
