#pragma once
// The outcome of an operation that can fail without it being exceptional (a full disk, a missing folder).
#include <string>
#include <utility>

namespace qm {

class Status {
 public:
  Status() = default;  // success
  static Status success() { return {}; }
  static Status failure(std::string message) {
    Status s;
    s.ok_ = false;
    s.message_ = message.empty() ? std::string("unknown error") : std::move(message);
    return s;
  }

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  // Empty on success; a readable reason otherwise.
  const std::string& message() const { return message_; }

 private:
  bool ok_ = true;
  std::string message_;
};

}  // namespace qm
