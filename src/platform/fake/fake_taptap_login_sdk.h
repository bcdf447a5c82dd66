#pragma once
// A recording stand-in of TapTap's login SDK for tests. Each operation answers as the test set it: start
// succeeds or throws; login and current account answer at once with an account, none, an error or a
// cancellation, or stay pending for the test to complete (or never). Every call is recorded.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/taptap_login_sdk.h"

namespace qm::platform {

struct FakeTapTapAnswer {
  enum class Kind { Account, NoAccount, Error, Cancel, Never };
  Kind kind = Kind::Never;
  TapTapAccount account;
  std::string message;
  std::string errorType = TapTapLoginSdk::kErrorType;

  static FakeTapTapAnswer withAccount(TapTapAccount a) { return {Kind::Account, std::move(a), {}}; }
  static FakeTapTapAnswer none() { return {Kind::NoAccount, {}, {}}; }
  static FakeTapTapAnswer error(std::string m, std::string type = TapTapLoginSdk::kErrorType) {
    return {Kind::Error, {}, std::move(m), std::move(type)};
  }
  static FakeTapTapAnswer cancel() { return {Kind::Cancel, {}, {}}; }
  static FakeTapTapAnswer never() { return {Kind::Never, {}, {}}; }
};

class FakeTapTapLoginSdk final : public TapTapLoginSdk {
 public:
  // Adds a new fake to `platform`'s vendor classes (replacing any login SDK there).
  static std::shared_ptr<FakeTapTapLoginSdk> install(Platform& platform);

  void start(const TapTapLoginOptions& options) override;
  TapTapAccountResult loginWithScopes(const std::vector<std::string>& scopes) override;
  TapTapAccountResult currentAccount() override;
  void logout() override;

  // --- What the fake answers. Defaults: start succeeds, login never answers, no current account,
  // logout succeeds.
  void failStartWith(std::optional<std::string> message);  // none: start succeeds
  void setLoginAnswer(FakeTapTapAnswer answer);
  void setCurrentAccountAnswer(FakeTapTapAnswer answer);
  void failLogoutWith(std::optional<std::string> message);

  // --- What the app did
  std::vector<TapTapLoginOptions> startCalls() const;
  std::vector<std::vector<std::string>> loginCalls() const;
  int currentAccountCalls() const;
  int logoutCalls() const;
  // The results handed out by loginWithScopes, in order; pending ones can be completed by the test.
  std::vector<TapTapAccountResult> loginResults() const;
  std::vector<TapTapAccountResult> currentAccountResults() const;

 private:
  static TapTapAccountResult answer(const FakeTapTapAnswer& a);

  mutable std::mutex mutex_;
  std::optional<std::string> startFailure_;
  std::optional<std::string> logoutFailure_;
  FakeTapTapAnswer loginAnswer_ = FakeTapTapAnswer::never();
  FakeTapTapAnswer currentAnswer_ = FakeTapTapAnswer::none();
  std::vector<TapTapLoginOptions> starts_;
  std::vector<std::vector<std::string>> logins_;
  std::vector<TapTapAccountResult> loginResults_;
  std::vector<TapTapAccountResult> currentResults_;
  int logouts_ = 0;
};

}  // namespace qm::platform
