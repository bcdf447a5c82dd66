#pragma once
// The app's calls into TapTap's login SDK. The SDK is started once per run (after the privacy consent);
// a failed start is not retried. The account of the last successful login is kept in memory only: the
// SDK itself remembers the login on the device. Main thread only; the awaitable answers are polled once
// per frame.
#include <optional>

#include "engine/async_result.h"
#include "platform/taptap_login_sdk.h"

namespace qm {

class TapTapLoginService {
 public:
  using Account = platform::TapTapAccount;

  // Starts the SDK unless it was started or failed before.
  static void InitIfNeeded();
  // True when the SDK holds a logged-in account (which is then cached); false otherwise, errors included.
  static AsyncResult<bool> TrySilentLoginAsync();
  // Interactive login through the SDK's dialogue: the account (none when the SDK gave none), or an error,
  // or a cancellation.
  static platform::TapTapAccountResult LoginAsync();
  static void Logout();

  static const std::optional<Account>& CurrentAccount();
  static bool IsInitialized();

  // Forgets the run's state (started, failed, cached account); for tests.
  static void ResetForTests();
};

}  // namespace qm
