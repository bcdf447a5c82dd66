#pragma once
// The desktop stand-in of TapTap's login SDK. It remembers the logged-in account on the device in
// "taptap_login_standin.json" in the private data folder (written atomically; a damaged file counts as no
// account, with a warning). Its interactive login puts up its own dialogue (root object "LoginPanel"): a
// name field, "log in" and "cancel". Answers come from the stand-in's own thread after a short delay on
// the engine's clock, and are read by the main thread's poll.
//
// start refuses empty credentials and the overseas region. The account of a name is derived from the name,
// so the same name logs in as the same account again.
#include <condition_variable>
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

namespace qm {
class Clock;
}

namespace qm::platform {

class TapTapLoginDialog;

class TapTapLoginStandin final : public TapTapLoginSdk, public std::enable_shared_from_this<TapTapLoginStandin> {
 public:
  static constexpr const char* kAccountFileName = "taptap_login_standin.json";
  static constexpr double kDefaultAnswerDelaySeconds = 0.3;

  // The delay runs on the engine's clock as it is when the stand-in is made.
  static std::shared_ptr<TapTapLoginStandin> create(std::filesystem::path dataDir,
                                                    double answerDelaySeconds = kDefaultAnswerDelaySeconds);
  TapTapLoginStandin(std::filesystem::path dataDir, double answerDelaySeconds);
  ~TapTapLoginStandin() override;

  void start(const TapTapLoginOptions& options) override;
  // Needs the engine's scene (main thread). A second login while the dialogue is up fails.
  TapTapAccountResult loginWithScopes(const std::vector<std::string>& scopes) override;
  TapTapAccountResult currentAccount() override;
  // Forgets the remembered account (removes the file). Throws when the SDK was not started.
  void logout() override;

  // Stops the answering thread; answers not given by then are never given. Safe to call more than once.
  void shutdown();

  bool started() const;
  std::filesystem::path accountFile() const;
  // Main thread: the dialogue up now, none when there is none.
  TapTapLoginDialog* currentDialog() const;

  // The account a name logs in as: open id and union id are derived from the name.
  static TapTapAccount accountForName(const std::string& name);

 private:
  struct Task {
    double due = 0;
    std::function<void()> run;
  };

  void requireStarted(const char* what) const;
  std::optional<TapTapAccount> readAccount() const;
  void post(std::function<void()> run);
  void workerLoop();
  double now() const;

  std::filesystem::path dataDir_;
  double delay_;
  std::shared_ptr<Clock> clock_;

  mutable std::mutex mutex_;  // guards everything below up to the thread
  std::condition_variable wake_;
  bool started_ = false;
  bool stopping_ = false;
  std::vector<Task> tasks_;
  std::thread worker_;

  // Main thread only.
  Ref<TapTapLoginDialog> dialog_;
};

}  // namespace qm::platform
