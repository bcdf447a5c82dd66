/*
 * Finds TapTap's login SDK among a platform's vendor classes and rejects static calls to it.
 */
#include "platform/taptap_login_sdk.h"

#include "platform/platform.h"

namespace qm::platform {

JavaValue TapTapLoginSdk::callStatic(const std::string& method, const JavaArgs& args) {
  throw JavaException("java.lang.NoSuchMethodError",
                      "no static method " + method + "(" + describe(args) + ") in class " + kJavaName);
}

std::shared_ptr<TapTapLoginSdk> findTapTapLoginSdk(Platform& platform) {
  // The cast gives null both for an absent class and for one registered under this name with
  // another type.
  return std::dynamic_pointer_cast<TapTapLoginSdk>(platform.findClass(TapTapLoginSdk::kJavaName));
}

std::shared_ptr<TapTapLoginSdk> findTapTapLoginSdk() {
  auto platform = currentShared();
  return platform ? findTapTapLoginSdk(*platform) : nullptr;
}

}  // namespace qm::platform
