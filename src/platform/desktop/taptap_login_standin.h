#pragma once
// The desktop stand-in of TapTap's login SDK. It remembers the logged-in account on the device in
// "taptap_login_standin.json" in the private data folder (written atomically; a damaged file counts as no
// account, with a warning). Its interactive login puts up its own dialogue (root object "LoginPanel"): a
// name field, "log in" and "cancel".
//
// The remembered account is a file on the device and is read at once; a login's answer comes from the
// stand-in's own thread. Either can be held back by a delay, as a slow network would: it is counted on the
// engine's clock of the moment the answer is given (the session's, virtual in tests and headless runs)
// and checked when the main thread polls, so virtual time alone brings a delayed answer.
//
// start refuses empty credentials and the overseas region. The account of a name is derived from the name,
// so the same name logs in as the same account again.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ref.h"
#include "platform/taptap_login_sdk.h"

namespace qm::platform {

class TapTapLoginDialog;

// Seconds before an answer of the stand-in is seen, counted from when it is given.
struct TapTapLoginStandinDelays {
  double currentAccount = 0;  // a file read on the device
  double login = 0.3;         // after the dialogue closes: TapTap's servers take a moment
};

class TapTapLoginStandin final : public TapTapLoginSdk, public std::enable_shared_from_this<TapTapLoginStandin> {
 public:
  static constexpr const char* kAccountFileName = "taptap_login_standin.json";
  using AnswerDelays = TapTapLoginStandinDelays;

  static std::shared_ptr<TapTapLoginStandin> create(std::filesystem::path dataDir, AnswerDelays delays = {});
  TapTapLoginStandin(std::filesystem::path dataDir, AnswerDelays delays);
  ~TapTapLoginStandin() override;

  void start(const TapTapLoginOptions& options) override;
  // Needs the engine's scene (main thread). A second login while the dialogue is up fails.
  TapTapAccountResult loginWithScopes(const std::vector<std::string>& scopes) override;
  TapTapAccountResult currentAccount() override;
  // Forgets the remembered account (removes the file). Throws when the SDK was not started.
  void logout() override;

  // Stops the answering thread; logins it has not answered by then are never answered. Safe to call more
  // than once.
  void shutdown();

  bool started() const;
  std::filesystem::path accountFile() const;
  // Main thread: the dialogue up now, none when there is none.
  TapTapLoginDialog* currentDialog() const;

  // The account a name logs in as: open id and union id are derived from the name.
  static TapTapAccount accountForName(const std::string& name);

 private:
  void requireStarted(const char* what) const;
  std::optional<TapTapAccount> readAccount() const;
  // Runs `task` on the answering thread; dropped once stopping.
  void post(std::function<void()> task);
  void workerLoop();

  std::filesystem::path dataDir_;
  AnswerDelays delays_;

  mutable std::mutex mutex_;  // guards everything below up to the thread
  std::condition_variable wake_;  // a task was posted, or the thread is to stop
  bool started_ = false;
  bool stopping_ = false;
  std::deque<std::function<void()>> tasks_;
  std::thread worker_;

  // Main thread only.
  Ref<TapTapLoginDialog> dialog_;
};

}  // namespace qm::platform
