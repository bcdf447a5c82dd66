#include "platform/desktop/taptap_login_standin.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/bounded_json.h"
#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/desktop/taptap_login_dialog.h"

namespace qm::platform {
namespace {

constexpr const char* kTag = "[TapTapLoginStandin] ";
// The answering thread re-reads the clock at least this often: a test's virtual clock moves without telling it.
constexpr auto kClockPoll = std::chrono::milliseconds(5);

std::string hex64(const std::string& text) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

AsyncError standinError(std::string message) { return {TapTapLoginSdk::kErrorType, std::move(message)}; }

}  // namespace

std::shared_ptr<TapTapLoginStandin> TapTapLoginStandin::create(std::filesystem::path dataDir, double answerDelaySeconds) {
  return std::make_shared<TapTapLoginStandin>(std::move(dataDir), answerDelaySeconds);
}

TapTapLoginStandin::TapTapLoginStandin(std::filesystem::path dataDir, double answerDelaySeconds)
    : dataDir_(std::move(dataDir)), delay_(std::max(0.0, answerDelaySeconds)), clock_(sharedClock()) {
  worker_ = std::thread([this] { workerLoop(); });
}

TapTapLoginStandin::~TapTapLoginStandin() { shutdown(); }

void TapTapLoginStandin::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

TapTapAccount TapTapLoginStandin::accountForName(const std::string& name) {
  return {"union-" + hex64("union:" + name), "open-" + hex64("open:" + name), name};
}

std::filesystem::path TapTapLoginStandin::accountFile() const { return dataDir_ / kAccountFileName; }

bool TapTapLoginStandin::started() const {
  std::lock_guard lock(mutex_);
  return started_;
}

void TapTapLoginStandin::start(const TapTapLoginOptions& options) {
  if (options.clientId.empty() || options.clientToken.empty())
    throw TapTapLoginException("client id and client token are required");
  if (options.region != TapTapRegion::China)
    throw TapTapLoginException("the desktop stand-in serves the China region only");
  std::lock_guard lock(mutex_);
  started_ = true;
  // The credentials are secrets: only their lengths go to the log.
  log::info(std::string(kTag) + "started (client id of " + std::to_string(options.clientId.size()) +
            " characters, orientation " + std::to_string(options.screenOrientation) +
            (options.enableLog ? ", logging on)" : ")"));
}

void TapTapLoginStandin::requireStarted(const char* what) const {
  if (!started()) throw TapTapLoginException(std::string(what) + ": the SDK has not been started");
}

std::optional<TapTapAccount> TapTapLoginStandin::readAccount() const {
  const auto path = accountFile();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  auto bytes = readFile(path, kMaxSettingsFileBytes);
  if (!bytes) {
    log::warning(std::string(kTag) + "cannot read " + path.string() + "; no remembered account");
    return std::nullopt;
  }
  try {
    const auto json = parseJsonBoundedOrThrow(*bytes);
    TapTapAccount account{json.at("unionId").get<std::string>(), json.at("openId").get<std::string>(),
                          json.at("name").get<std::string>()};
    if (account.unionId.empty() || account.openId.empty()) throw std::runtime_error("empty id");
    return account;
  } catch (const std::exception& e) {
    log::warning(std::string(kTag) + "damaged " + path.string() + " (" + e.what() + "); no remembered account");
    return std::nullopt;
  }
}

TapTapAccountResult TapTapLoginStandin::currentAccount() {
  TapTapAccountResult result;
  if (!started()) {
    result.fail(standinError("currentAccount: the SDK has not been started"));
    return result;
  }
  post([this, result]() mutable { result.resolve(readAccount()); });
  return result;
}

TapTapAccountResult TapTapLoginStandin::loginWithScopes(const std::vector<std::string>& scopes) {
  TapTapAccountResult result;
  if (!started()) {
    result.fail(standinError("loginWithScopes: the SDK has not been started"));
    return result;
  }
  for (const auto& scope : scopes) {
    if (scope != kPublicProfileScope) {
      result.fail(standinError("unknown scope: " + scope));
      return result;
    }
  }
  if (dialog_) {
    result.fail(standinError("a login is already under way"));
    return result;
  }
  if (!Engine::current()) {
    result.fail(standinError("no scene to show the login dialogue in"));
    return result;
  }
  std::weak_ptr<TapTapLoginStandin> weak = weak_from_this();
  TapTapLoginDialogCallbacks callbacks;
  callbacks.loggedIn = [weak, result](const std::string& typed) mutable {
    auto self = weak.lock();
    if (!self) return;
    const auto account = accountForName(typed.empty() ? TapTapLoginDialog::kDefaultName : typed);
    const nlohmann::json json = {{"unionId", account.unionId}, {"openId", account.openId}, {"name", account.name}};
    const Status written = writeFileAtomic(self->accountFile(), json.dump(2));
    if (!written.ok()) {
      log::error(std::string(kTag) + "cannot remember the account: " + written.message());
      self->post([result, message = written.message()]() mutable {
        result.fail({kStorageErrorType, "cannot save the login state: " + message});
      });
      return;
    }
    self->post([result, account]() mutable { result.resolve(account); });
  };
  callbacks.cancelled = [weak, result]() mutable {
    if (auto self = weak.lock()) self->post([result]() mutable { result.cancel(); });
    else result.cancel();
  };
  dialog_ = Ref<TapTapLoginDialog>(TapTapLoginDialog::open(std::move(callbacks)));
  return result;
}

void TapTapLoginStandin::logout() {
  requireStarted("logout");
  std::error_code ec;
  std::filesystem::remove(accountFile(), ec);
  if (ec) throw TapTapLoginException("cannot clear the login state: " + ec.message());
}

TapTapLoginDialog* TapTapLoginStandin::currentDialog() const { return dialog_.get(); }

// --- The answering thread

double TapTapLoginStandin::now() const { return clock_->monotonicSeconds(); }

void TapTapLoginStandin::post(std::function<void()> run) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back({now() + delay_, std::move(run)});
  }
  wake_.notify_all();
}

void TapTapLoginStandin::workerLoop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (tasks_.empty()) {
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      continue;
    }
    // Tasks all have the same delay, so the first posted is the first due.
    if (tasks_.front().due > now()) {
      wake_.wait_for(lock, kClockPoll);
      continue;
    }
    auto run = std::move(tasks_.front().run);
    tasks_.erase(tasks_.begin());
    lock.unlock();
    run();
    lock.lock();
  }
}

}  // namespace qm::platform
