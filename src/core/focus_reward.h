#pragma once
// The open focus reward screen's order, as the lucky wheel reads it when it pays the period's products
// times its multiple. The reward screen is a panel: the wheel asks the panel manager for kPanelName as a
// FocusReward (GetPanel<FocusReward>); none means no reward screen is open. Main thread only.
#include <cstdint>

namespace qm {

struct Product;  // the authored product record, a type shared by every folder

class FocusReward {
 public:
  static constexpr const char* kPanelName = "FocusWinPanel";

  virtual ~FocusReward() = default;
  // The ordered quantity: the period's base number of products.
  virtual std::int32_t ProductAmount() const = 0;
  // The ordered product, whose name the wheel shows.
  virtual const Product& CurrentProduct() const = 0;
  // The key of the period's focus record (yyyyMMddHHmm), whose bonus the wheel sets.
  virtual std::int64_t DateAsInt() const = 0;
  // Runs what the reward screen does once the reward is taken (its returnWork), when it has one.
  virtual void RunReturnWork() = 0;
};

}  // namespace qm
