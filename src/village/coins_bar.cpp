#include "village/coins_bar.h"

#include <string>

#include "core/player_data_mgr.h"
#include "engine/ui/text.h"
#include "village/bind_reference.h"

namespace qm {

void CoinsBar::awake() {
  bindReference(*this, "amount", amount);
  Refresh();
}

void CoinsBar::Refresh() {
  const std::int32_t coin = PlayerDataMgr::GetInstance().playerData.coin;
  Text* text = amount.get();
  // Written only when it changed: an unchanged label costs no redraw.
  if (!text || shown_ == coin) return;
  text->setText(std::to_string(coin));
  shown_ = coin;
}

}  // namespace qm
