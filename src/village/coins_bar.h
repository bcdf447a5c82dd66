#pragma once
// The player's coins as a number, read when created and again at every physics step (no event tells of
// coins changing).
//   {"type":"CoinsBar", "amount":"@TMP_Coins"}
#include <cstdint>
#include <optional>

#include "engine/component.h"
#include "engine/ref.h"

namespace qm {

class Text;

class CoinsBar : public Component {
 public:
  Ref<Text> amount;

  void awake() override;
  void fixedUpdate() override { Refresh(); }
  static PropertyList declaredProperties() { return {prop::object("amount")}; }

 private:
  void Refresh();
  std::optional<std::int32_t> shown_;
};

}  // namespace qm
