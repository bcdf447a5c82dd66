/*
 * Plays a login service on the desktop without a network: an account is made from a typed name,
 * kept in a JSON file and handed back as a result that the main thread polls. start must come
 * first; until then logins and account reads fail and logout throws. A login opens a dialogue
 * whose callbacks start the delay, write the file and post the answer to a worker thread, which
 * settles the result. AnswerDue keeps a settled answer hidden until its time. One mutex guards the
 * flags and the task queue shared with the worker.
 */
#include "platform/desktop/taptap_login_standin.h"

#include <algorithm>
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

// Unsigned bytes keep values above 0x7f from being sign-extended into the upper bits, and the
// product wraps modulo 2^64. The buffer fits 16 zero-padded hex digits and the terminator.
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

// When a given answer may be seen: `delay` seconds after it was given, on the clock the engine read then,
// which is the session's own. A virtual clock tells no one that it moved, so the main thread's poll asks.
// Main thread only.
class AnswerDue {
 public:
  // Keeps the clock it read, so reached() compares times from the same source. A delay of 0.3
  // given at 12.0 is due at 12.3.
  void startNow(double delay) {
    clock_ = sharedClock();
    at_ = clock_->monotonicSeconds() + delay;
  }
  // False until startNow has run: with no clock yet, an unanswered login stays held.
  bool reached() const { return clock_ && clock_->monotonicSeconds() >= at_; }

 private:
  std::shared_ptr<Clock> clock_;
  double at_ = 0;
};

TapTapAccountResult heldBy(const TapTapAccountResult& answer, std::shared_ptr<AnswerDue> due) {
  return answer.heldUntil([due = std::move(due)] { return due->reached(); });
}

}  // namespace

std::shared_ptr<TapTapLoginStandin> TapTapLoginStandin::create(std::filesystem::path dataDir, AnswerDelays delays) {
  return std::make_shared<TapTapLoginStandin>(std::move(dataDir), delays);
}

// A negative delay counts as 0. The thread starts in the body, once the mutex, the condition and
// the queue it uses exist.
TapTapLoginStandin::TapTapLoginStandin(std::filesystem::path dataDir, AnswerDelays delays)
    : dataDir_(std::move(dataDir)),
      delays_{std::max(0.0, delays.currentAccount), std::max(0.0, delays.login)} {
  worker_ = std::thread([this] { workerLoop(); });
}

TapTapLoginStandin::~TapTapLoginStandin() { shutdown(); }

void TapTapLoginStandin::shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // After the first join the thread is no longer joinable, so a repeated call passes by; a thread
  // cannot join itself, hence the id check.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

// The two prefixes keep the ids of one name apart. The name is hashed as typed, so "Ann" and "ann"
// are two accounts.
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
    // Caught just below, so an empty id is handled like broken JSON or a missing key; an empty
    // name passes.
    if (account.unionId.empty() || account.openId.empty()) throw std::runtime_error("empty id");
    return account;
  } catch (const std::exception& e) {
    log::warning(std::string(kTag) + "damaged " + path.string() + " (" + e.what() + "); no remembered account");
    return std::nullopt;
  }
}

TapTapAccountResult TapTapLoginStandin::currentAccount() {
  if (!started()) return TapTapAccountResult::failed(standinError("currentAccount: the SDK has not been started"));
  // The file is read now even when the answer is delayed, so a logout in between does not change
  // it. No remembered account is a success without a value.
  auto answer = TapTapAccountResult::succeeded(readAccount());
  if (delays_.currentAccount <= 0) return answer;
  auto due = std::make_shared<AnswerDue>();
  due->startNow(delays_.currentAccount);
  return heldBy(answer, std::move(due));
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
  // The dialogue's answer is given by the answering thread and seen `delays_.login` after the dialogue closed.
  TapTapAccountResult answer;
  auto due = std::make_shared<AnswerDue>();
  // Weak, because this object holds the dialogue and the dialogue's callbacks would otherwise hold
  // this object.
  std::weak_ptr<TapTapLoginStandin> weak = weak_from_this();
  TapTapLoginDialogCallbacks callbacks;
  callbacks.loggedIn = [weak, answer, due](const std::string& typed) mutable {
    auto self = weak.lock();
    if (!self) return;
    due->startNow(self->delays_.login);
    const auto account = accountForName(typed.empty() ? TapTapLoginDialog::kDefaultName : typed);
    const nlohmann::json json = {{"unionId", account.unionId}, {"openId", account.openId}, {"name", account.name}};
    // Written before the login succeeds, so a caller who sees the account can also read it back;
    // if the write fails, the login fails too.
    const Status written = writeFileAtomic(self->accountFile(), json.dump(2));
    if (!written.ok()) {
      log::error(std::string(kTag) + "cannot remember the account: " + written.message());
      self->post([answer, message = written.message()]() mutable {
        answer.fail({kStorageErrorType, "cannot save the login state: " + message});
      });
      return;
    }
    self->post([answer, account]() mutable { answer.resolve(account); });
  };
  callbacks.cancelled = [weak, answer, due]() mutable {
    auto self = weak.lock();
    due->startNow(self ? self->delays_.login : 0);
    if (self) self->post([answer]() mutable { answer.cancel(); });
    else answer.cancel();
  };
  dialog_ = Ref<TapTapLoginDialog>(TapTapLoginDialog::open(std::move(callbacks)));
  return heldBy(answer, std::move(due));
}

void TapTapLoginStandin::logout() {
  requireStarted("logout");
  std::error_code ec;
  // Removing a file that is not there is no error, so logging out twice works.
  std::filesystem::remove(accountFile(), ec);
  if (ec) throw TapTapLoginException("cannot clear the login state: " + ec.message());
}

TapTapLoginDialog* TapTapLoginStandin::currentDialog() const { return dialog_.get(); }

// --- The answering thread

void TapTapLoginStandin::post(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_all();
}

// Holds the lock except while a task runs, so a task may itself call post. Stopping wins over
// waiting tasks: with two queued when the flag is seen, neither runs. A task must not throw, since
// an exception leaving the thread ends the process.
void TapTapLoginStandin::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

}  // namespace qm::platform
