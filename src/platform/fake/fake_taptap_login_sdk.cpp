/*
 * Lets a test script how TapTap login behaves and then inspect what the app asked for. Setters
 * store an answer or failure, the SDK operations record the call and act on what is stored at that
 * moment, and the getters hand the record back as copies. One mutex guards all of that state, so
 * the app and the test may use the fake from different threads.
 */
#include "platform/fake/fake_taptap_login_sdk.h"

#include "platform/platform.h"

namespace qm::platform {

// The vendor class registry and the returned pointer share ownership, so the test can keep
// scripting the same object the app calls.
std::shared_ptr<FakeTapTapLoginSdk> FakeTapTapLoginSdk::install(Platform& platform) {
  auto sdk = std::make_shared<FakeTapTapLoginSdk>();
  platform.vendorClasses().add(sdk);
  return sdk;
}

TapTapAccountResult FakeTapTapLoginSdk::answer(const FakeTapTapAnswer& a) {
  switch (a.kind) {
    case FakeTapTapAnswer::Kind::Account: return TapTapAccountResult::succeeded(a.account);
    case FakeTapTapAnswer::Kind::NoAccount: return TapTapAccountResult::succeeded(std::nullopt);
    case FakeTapTapAnswer::Kind::Error: return TapTapAccountResult::failed({a.errorType, a.message});
    case FakeTapTapAnswer::Kind::Cancel: return TapTapAccountResult::cancelledResult();
    case FakeTapTapAnswer::Kind::Never: break;
  }
  // Reached only for Never: a default-constructed result, with no outcome filled in here.
  return TapTapAccountResult{};
}

void FakeTapTapLoginSdk::start(const TapTapLoginOptions& options) {
  std::lock_guard lock(mutex_);
  starts_.push_back(options);
  // Thrown after the call is recorded, so a failed start still shows up in startCalls().
  if (startFailure_) throw TapTapLoginException(*startFailure_);
}

TapTapAccountResult FakeTapTapLoginSdk::loginWithScopes(const std::vector<std::string>& scopes) {
  std::lock_guard lock(mutex_);
  logins_.push_back(scopes);
  // The answer is turned into a result now, so a later setLoginAnswer() affects only later logins.
  loginResults_.push_back(answer(loginAnswer_));
  return loginResults_.back();
}

TapTapAccountResult FakeTapTapLoginSdk::currentAccount() {
  std::lock_guard lock(mutex_);
  currentResults_.push_back(answer(currentAnswer_));
  return currentResults_.back();
}

void FakeTapTapLoginSdk::logout() {
  std::lock_guard lock(mutex_);
  ++logouts_;
  if (logoutFailure_) throw TapTapLoginException(*logoutFailure_);
}

void FakeTapTapLoginSdk::failStartWith(std::optional<std::string> message) {
  std::lock_guard lock(mutex_);
  // An engaged but empty string still makes start throw; only nullopt turns the failure off.
  startFailure_ = std::move(message);
}

void FakeTapTapLoginSdk::setLoginAnswer(FakeTapTapAnswer a) {
  std::lock_guard lock(mutex_);
  loginAnswer_ = std::move(a);
}

void FakeTapTapLoginSdk::setCurrentAccountAnswer(FakeTapTapAnswer a) {
  std::lock_guard lock(mutex_);
  currentAnswer_ = std::move(a);
}

void FakeTapTapLoginSdk::failLogoutWith(std::optional<std::string> message) {
  std::lock_guard lock(mutex_);
  logoutFailure_ = std::move(message);
}

std::vector<TapTapLoginOptions> FakeTapTapLoginSdk::startCalls() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::vector<std::vector<std::string>> FakeTapTapLoginSdk::loginCalls() const {
  std::lock_guard lock(mutex_);
  return logins_;
}

int FakeTapTapLoginSdk::currentAccountCalls() const {
  std::lock_guard lock(mutex_);
  // Each currentAccount() call stores one result, so the result count doubles as the call count.
  return static_cast<int>(currentResults_.size());
}

int FakeTapTapLoginSdk::logoutCalls() const {
  std::lock_guard lock(mutex_);
  return logouts_;
}

std::vector<TapTapAccountResult> FakeTapTapLoginSdk::loginResults() const {
  std::lock_guard lock(mutex_);
  return loginResults_;
}

std::vector<TapTapAccountResult> FakeTapTapLoginSdk::currentAccountResults() const {
  std::lock_guard lock(mutex_);
  return currentResults_;
}

}  // namespace qm::platform
