#pragma once
// TapTap's login SDK as the app uses it. The SDK ships with the build like a vendor class: the platform
// holds it in its vendor registry under kJavaName (present or missing in a given build), and the app
// reaches it through this interface, not through static Java calls.
//
// Every call is made on the main thread; the awaitable answers may be completed on the SDK's own threads
// and are polled by the main thread once per frame.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async_result.h"
#include "platform/vendor.h"

namespace qm::platform {

class Platform;

struct TapTapAccount {
  std::string unionId;
  std::string openId;
  std::string name;
  bool operator==(const TapTapAccount&) const = default;
};

enum class TapTapRegion { China, Overseas };

struct TapTapLoginOptions {
  std::string clientId;
  std::string clientToken;
  TapTapRegion region = TapTapRegion::China;
  int screenOrientation = 0;  // 0 portrait
  bool enableLog = false;
};

// What start() throws when the SDK refuses to start.
class TapTapLoginException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A login: the account, or none when the SDK completed without one; or cancelled, or failed.
using TapTapAccountResult = AsyncResult<std::optional<TapTapAccount>>;

class TapTapLoginSdk : public VendorClass {
 public:
  static constexpr const char* kJavaName = "com.taptap.sdk.login.TapTapLogin";
  static constexpr const char* kPublicProfileScope = "public_profile";
  // The root object of the SDK's login dialogue.
  static constexpr const char* kLoginPanelName = "LoginPanel";
  // Error type of failed answers.
  static constexpr const char* kErrorType = "TapTapLoginException";
  // Error type of a login that could not be kept on the device (a full disk, an unwritable data folder);
  // the message ends in the system's own words.
  static constexpr const char* kStorageErrorType = "TapTapLoginStorageException";

  TapTapLoginSdk() : VendorClass(kJavaName) {}

  // Not reached through static calls: every method throws java.lang.NoSuchMethodError.
  JavaValue callStatic(const std::string& method, const JavaArgs& args) override;

  // Throws TapTapLoginException (or another std::exception) on failure.
  virtual void start(const TapTapLoginOptions& options) = 0;
  // Shows the SDK's login dialogue; completes with the account, a cancellation when the user backs out,
  // or an error.
  virtual TapTapAccountResult loginWithScopes(const std::vector<std::string>& scopes) = 0;
  // The account remembered on the device, or none.
  virtual TapTapAccountResult currentAccount() = 0;
  // Clears the login state; may throw.
  virtual void logout() = 0;
};

// The login SDK of `platform`; none when this build has none.
std::shared_ptr<TapTapLoginSdk> findTapTapLoginSdk(Platform& platform);
// Of the installed platform.
std::shared_ptr<TapTapLoginSdk> findTapTapLoginSdk();

}  // namespace qm::platform
