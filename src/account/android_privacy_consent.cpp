#include "account/android_privacy_consent.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/log.h"
#include "platform/android.h"
#include "platform/java.h"
#include "platform/platform.h"

namespace qm {

namespace {

std::shared_ptr<platform::SharedPreferences> consentPreferences() {
  auto activity = platform::current().currentActivity();
  // Off the device there is no activity; reached like a failed Java call so both paths log the same way.
  if (!activity) throw std::runtime_error("no current activity");
  auto prefs = activity->getSharedPreferences(AndroidPrivacyConsent::PrefsName, AndroidPrivacyConsent::PrefsMode);
  if (!prefs) throw std::runtime_error("no shared preferences \"" + std::string(AndroidPrivacyConsent::PrefsName) + "\"");
  return prefs;
}

// A Java failure's own message, without its class, as the other native bridges log it.
std::string messageOf(const std::exception& e) {
  if (auto* java = dynamic_cast<const platform::JavaException*>(&e)) return java->message();
  return e.what();
}

}  // namespace

void AndroidPrivacyConsent::SetAcceptedOnNative(bool accepted) {
  try {
    consentPreferences()->edit().putBoolean(AcceptedKey, accepted).apply();
  } catch (const std::exception& e) {
    log::warning("[Privacy] 写入原生同意状态失败: " + messageOf(e));
  }
}

bool AndroidPrivacyConsent::IsAcceptedOnNative() {
  try {
    return consentPreferences()->getBoolean(AcceptedKey, false);
  } catch (const std::exception& e) {
    log::warning("[Privacy] 读取原生同意状态失败: " + messageOf(e));
    return false;
  }
}

}  // namespace qm
