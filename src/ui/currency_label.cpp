/*
 * Writes the stored coin or gem count into the Text on its own object, only when it differs from
 * the count last written.
 */
#include "ui/currency_label.h"

#include <nlohmann/json.hpp>

#include "core/player_data_mgr.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/text.h"

namespace qm {

PropertyList CurrencyLabel::declaredProperties() { return {prop::oneOf("currency", {"coin", "gem"})}; }

void CurrencyLabel::load(const nlohmann::json& props) {
  const std::string name = props.value("currency", std::string());
  // Any other name, or none, keeps the current currency, which starts as coin.
  if (name == "gem") currency_ = Currency::Gem;
  else if (name == "coin") currency_ = Currency::Coin;
}

void CurrencyLabel::refresh() {
  const PlayerData& record = PlayerDataMgr::GetInstance().playerData;
  const std::int32_t value = currency_ == Currency::Gem ? record.gem : record.coin;
  // An empty shown_ equals no number, so the first refresh writes even a count of 0.
  if (shown_ == value) return;
  Text* text = gameObject().getComponent<Text>();
  if (!text) return;
  text->setText(std::to_string(value));
  // Recorded only after writing, so a missing Text is looked for again next frame.
  shown_ = value;
}

}  // namespace qm
