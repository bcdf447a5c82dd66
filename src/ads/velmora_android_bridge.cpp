/*
 * Turns the bridge interface into static Java calls and their results back into callbacks. Each
 * method catches the exceptions of its own call, so a Java failure ends as a logged warning and
 * whatever failure answer that method has. A load makes a listener proxy, passes it to Java with
 * the request, and uses the id that Java returns to attach the success callback. Showing, checking
 * and destroying then name the ad by that same id. The pending-load record is shared by all loads
 * and decides whether an error may still be sent from here.
 */
#include "ads/velmora_android_bridge.h"

#include <exception>

#include "ads/android_json_payload.h"
#include "ads/velmora_ad_sdk.h"
#include "engine/log.h"
#include "platform/platform.h"

namespace qm::ads {
namespace {

// A Java exception's own message; what() for anything else.
std::string messageOf(const std::exception& e) {
  if (auto* java = dynamic_cast<const platform::JavaException*>(&e)) return java->message();
  return e.what();
}

const char* loadMethodFor(VelmoraAdType type) {
  switch (type) {
    case VelmoraAdType::RewardVideo: return "loadRewardVideoAd";
    case VelmoraAdType::Interstitial: return "loadInterstitialAd";
    case VelmoraAdType::Banner: return "loadBannerAd";
    case VelmoraAdType::Splash: return "loadSplashAd";
    // Both feed types end up here, and LoadAdInternal answers them with "unsupported_type".
    default: return nullptr;
  }
}

// Everything is captured by value because the action may run later on another thread, after this
// call's arguments are gone.
void fail(const VelmoraErrorCallback& onFailure, VelmoraError error) {
  VelmoraAdSdk::DispatchToMainThread([onFailure, error = std::move(error)] {
    if (onFailure) onFailure(error);
  });
}

// A missing object becomes a default JavaValue instead of being left out, so the Java method gets
// the same number of arguments either way.
platform::JavaValue jsonArg(const std::optional<platform::JsonObject>& json) {
  return json ? platform::JavaValue(*json) : platform::JavaValue();
}

}  // namespace

// Held through a shared_ptr because each load also hands it to its listener proxy.
VelmoraAndroidBridge::VelmoraAndroidBridge() : pending_(std::make_shared<VelmoraPendingLoads>()) {}

platform::VendorClass& VelmoraAndroidBridge::JavaClass() {
  if (!javaClass_) {
    javaClass_ = platform::current().findClass(kJavaClass);
    // A miss caches nothing, so the next call looks the class up again, while a hit is kept for
    // the life of the bridge. The callers of Call catch this exception, so a missing class shows
    // up as their ordinary failure result.
    if (!javaClass_) throw platform::JavaException("java.lang.ClassNotFoundException", kJavaClass);
  }
  return *javaClass_;
}

platform::JavaValue VelmoraAndroidBridge::Call(const std::string& method, const platform::JavaArgs& args) {
  return JavaClass().callStatic(method, args);
}

void VelmoraAndroidBridge::Initialize(const std::optional<VelmoraPlatformInitOptions>& options,
                                      VelmoraInitSuccessCallback onSuccess, VelmoraInitFailureCallback onFailure) {
  // When Initialize runs on the captured main thread this answers before Initialize returns, since
  // dispatching is immediate there.
  auto answerFailure = [onFailure](VelmoraError error) {
    VelmoraAdSdk::DispatchToMainThread([onFailure, error = std::move(error)] {
      if (onFailure) onFailure(error);
    });
  };
  if (!options) {
    answerFailure(VelmoraError("android_invalid_options", "Initialization options cannot be null"));
    return;
  }
  const auto& o = *options;
  // DataJson wins, and CustomConfigJson is used only when DataJson is empty. If both are empty,
  // Java receives an empty string.
  const std::string configJson = !o.DataJson.empty() ? o.DataJson : o.CustomConfigJson;
  bool accepted = false;
  try {
    // The arguments are matched by position, so their order and types have to follow the Java
    // method's parameters; a swap of two strings would still compile.
    accepted = platform::asBool(Call("initialize", {o.GetAppIdString(), o.Channel, o.SubChannel, o.EnableLog,
                                                    o.MediaName, o.MediaKey, o.TapClientId, configJson,
                                                    o.ShakeEnabled, o.MediaVersion, o.AggregationChannel}));
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] Initialize failed: " + messageOf(e));
    answerFailure(VelmoraError("android_exception", messageOf(e)));
    return;
  }
  if (!accepted) {
    answerFailure(VelmoraError("android_init_failed", "Bridge returned false"));
    return;
  }
  // No listener is passed to initialize, so a true return value is already the final answer.
  VelmoraAdSdk::DispatchToMainThread([onSuccess] {
    if (onSuccess) onSuccess(VelmoraInitResult::Ok("android_bridge"));
  });
}

void VelmoraAndroidBridge::LoadAdInternal(VelmoraAdType type, const std::optional<VelmoraAdRequest>& request,
                                          VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure) {
  if (!request) {
    // Refused before a proxy exists, so there is nothing to abandon.
    fail(onFailure, VelmoraError("invalid_request", "Request cannot be null"));
    return;
  }
  // The proxy starts with the failure callback only. The success callback needs a handle, which
  // does not exist until the Java call has returned.
  auto proxy = std::make_shared<VelmoraLoadListenerProxy>(pending_, onFailure);
  try {
    const VelmoraPayload payload = request->ToBridgePayload();
    const char* method = loadMethodFor(type);
    if (!method) {
      // The result is not tested here because the proxy has not been given to Java yet, so the
      // listener cannot have answered.
      pending_->Abandon(proxy);
      fail(onFailure, VelmoraError("unsupported_type", "Unsupported ad type: " + std::string(VelmoraAdTypeName(type))));
      return;
    }
    // A null Java string is turned into an empty one, so both take the missing-handle path below.
    const std::string handleId =
        platform::asString(Call(method, {jsonArg(ToJsonObject(payload)), proxy})).value_or(std::string());
    if (handleId.empty()) {
      // From here on the listener may have answered already, and it holds the same onFailure.
      // Sending the error only when Abandon returns true keeps the caller from being answered
      // twice.
      if (pending_->Abandon(proxy)) fail(onFailure, VelmoraError("invalid_handle", "Bridge returned null handle"));
      return;
    }
    // The id is not empty at this point, so FromNative keeps it instead of making a random one,
    // and DebugId later sends Java the very string it returned.
    const VelmoraPlatformAdHandle handle = VelmoraPlatformAdHandle::FromNative(handleId);
    pending_->Attach(proxy, handleId, [onSuccess, handle] {
      if (onSuccess) onSuccess(handle);
    });
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] LoadAd failed: " + messageOf(e));
    // The exception may come from building the payload or from the Java call itself, before or
    // after the listener was used, hence the same Abandon test.
    if (pending_->Abandon(proxy)) fail(onFailure, VelmoraError("android_exception", messageOf(e)));
  }
}

void VelmoraAndroidBridge::LoadRewardVideoAd(const std::optional<VelmoraAdRequest>& request,
                                             VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure) {
  LoadAdInternal(VelmoraAdType::RewardVideo, request, std::move(onSuccess), std::move(onFailure));
}
void VelmoraAndroidBridge::LoadInterstitialAd(const std::optional<VelmoraAdRequest>& request,
                                              VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure) {
  LoadAdInternal(VelmoraAdType::Interstitial, request, std::move(onSuccess), std::move(onFailure));
}
void VelmoraAndroidBridge::LoadBannerAd(const std::optional<VelmoraAdRequest>& request,
                                        VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure) {
  LoadAdInternal(VelmoraAdType::Banner, request, std::move(onSuccess), std::move(onFailure));
}
void VelmoraAndroidBridge::LoadSplashAd(const std::optional<VelmoraAdRequest>& request,
                                        VelmoraLoadSuccessCallback onSuccess, VelmoraErrorCallback onFailure) {
  LoadAdInternal(VelmoraAdType::Splash, request, std::move(onSuccess), std::move(onFailure));
}

// Reward video and interstitial ads come without options, banner and splash ads with them. An
// exception counts as not shown, so false can mean either a refusal by Java or a failed call.
bool VelmoraAndroidBridge::ShowAd(const VelmoraPlatformAdHandle& handle,
                                  const std::optional<VelmoraAdShowOptions>& options) {
  try {
    std::optional<platform::JsonObject> json;
    if (options) json = ToJsonObject(options->ToBridgePayload());
    return platform::asBool(Call("showAd", {handle.DebugId(), jsonArg(json)}));
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] ShowAd failed: " + messageOf(e));
    return false;
  }
}

bool VelmoraAndroidBridge::ShowRewardVideoAd(const VelmoraPlatformAdHandle& handle) {
  return ShowAd(handle, std::nullopt);
}
bool VelmoraAndroidBridge::ShowInterstitialAd(const VelmoraPlatformAdHandle& handle) {
  return ShowAd(handle, std::nullopt);
}
bool VelmoraAndroidBridge::ShowBannerAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) {
  return ShowAd(handle, options);
}
bool VelmoraAndroidBridge::ShowSplashAd(const VelmoraPlatformAdHandle& handle, const VelmoraAdShowOptions& options) {
  return ShowAd(handle, options);
}

void VelmoraAndroidBridge::DestroyAd(const VelmoraPlatformAdHandle& handle) {
  // Done first and outside the try block, so the pending entry is dropped even when the Java call
  // fails.
  pending_->Remove(handle.DebugId());
  try {
    Call("destroyAd", {handle.DebugId()});
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] DestroyAd failed: " + messageOf(e));
  }
}

bool VelmoraAndroidBridge::IsAdValid(const VelmoraPlatformAdHandle& handle) {
  // FromNative never leaves an id empty, but a handle that was moved from may have lost its own.
  // That case is answered without a Java call.
  if (handle.DebugId().empty()) return false;
  try {
    return platform::asBool(Call("isAdValid", {handle.DebugId()}));
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] IsAdValid failed: " + messageOf(e));
    return false;
  }
}

void VelmoraAndroidBridge::RequestPermissionIfNeeded() {
  try {
    Call("requestPermissionIfNeeded");
  } catch (const std::exception& e) {
    // The caller gets no result, so this warning is the only trace of a failed request.
    log::warning("[Velmora][Android] requestPermissionIfNeeded failed: " + messageOf(e));
  }
}

std::string VelmoraAndroidBridge::GetSdkVersion() {
  try {
    auto version = platform::asString(Call("getSdkVersion"));
    // Neither fallback is empty, so VelmoraAdSdk::GetVersion passes them on unchanged:
    // "android-unknown" means that Java answered with nothing, "android-error" that the call
    // itself failed.
    return version && !version->empty() ? *version : "android-unknown";
  } catch (const std::exception& e) {
    log::warning("[Velmora][Android] getSdkVersion failed: " + messageOf(e));
    return "android-error";
  }
}

}  // namespace qm::ads
