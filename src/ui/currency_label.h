#pragma once
// A text that shows one of the player's currencies and follows it: when the stored count changes, the next
// frame shows the new count (plain digits, never translated).
//   {"type":"CurrencyLabel","currency":"coin"|"gem"}
#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"

namespace qm {

class CurrencyLabel : public Component {
 public:
  enum class Currency { Coin, Gem };

  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
  void start() override { refresh(); }
  void update() override { refresh(); }

  Currency currency() const { return currency_; }
  void setCurrency(Currency c) { currency_ = c; shown_.reset(); }

 private:
  void refresh();
  Currency currency_ = Currency::Coin;
  std::optional<std::int32_t> shown_;
};

}  // namespace qm
