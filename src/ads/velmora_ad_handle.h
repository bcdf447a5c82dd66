#pragma once
// The SDK's id of one loaded ad, and the events the SDK reports about it.
#include <cstdint>
#include <optional>
#include <string>

namespace qm::ads {

class VelmoraPlatformAdHandle {
 public:
  // An empty id is replaced by a fresh random one (32 hex digits), so a handle always has an id.
  static VelmoraPlatformAdHandle FromNative(std::string id);

  const std::string& DebugId() const { return debugId_; }
  std::string ToString() const { return "VelmoraPlatformAdHandle(DebugId=" + debugId_ + ")"; }

 private:
  explicit VelmoraPlatformAdHandle(std::string id) : debugId_(std::move(id)) {}
  std::string debugId_;
};

struct VelmoraNativeEventData {
  bool RewardVerify = false;
  int32_t RewardAmount = 0;
  std::string RewardName;
  int32_t Code = 0;
  std::string Message;
};

// Event names: "show", "click", "close", "skip", "reward".
struct VelmoraNativeEvent {
  std::string EventName;
  std::string AdType;
  std::optional<VelmoraNativeEventData> Data;
};

struct VelmoraRewardVerificationEventArgs {
  bool IsVerified = false;
  int32_t RewardAmount = 0;
  std::string RewardName;
  int32_t Code = 0;
  std::string Message;
};

}  // namespace qm::ads
