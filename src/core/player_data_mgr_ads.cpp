// Today's rewarded-ad counts of the gem shop. The counts belong to the day stored with them; a stored day
// other than today means they start again from 0.
#include <array>
#include <cstdint>
#include <string>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "engine/log.h"

namespace qm {

void PlayerDataMgr::SetTodayWatchAdvData(std::int32_t WatchAdvCount_Gem, std::int32_t WatchAdvCount_Coin) {
  // "yyyy-MM-dd" has no culture-dependent part in the invariant culture, and every culture reads it back.
  playerData.AdvTime =
      dotnet::FormatDateTime(dotnet::DateTime::Now(), "yyyy-MM-dd", dotnet::CultureInfo::InvariantCulture())
          .value_or(std::string());
  playerData.WatchAdvCount_Gem = WatchAdvCount_Gem;
  playerData.WatchAdvCount_Coin = WatchAdvCount_Coin;
  SaveData();
}

bool PlayerDataMgr::IsWatchAdvDataToday() const {
  if (!playerData.AdvTime || playerData.AdvTime->empty()) {
    log::info("未找到存储的日期");
    return false;
  }
  const std::string& text = *playerData.AdvTime;
  const auto stored = dotnet::ParseDateTime(text);
  if (!stored) {
    log::error("存储的日期格式无效: " + text);
    return false;
  }
  const dotnet::DateTime today = dotnet::DateTime::Now().Date();
  const bool isToday = stored->Date() == today;
  const std::array<dotnet::FormatArg, 3> args = {*stored, today, isToday};
  log::info(dotnet::TryFormatComposite("存储的日期: {0:yyyy-MM-dd}, 当前日期: {1:yyyy-MM-dd}, 是否是当天: {2}", args,
                                       dotnet::CultureInfo::CurrentCulture())
                .value_or("存储的日期: " + text));
  return isToday;
}

void PlayerDataMgr::GetWatchAdvData_GemAndCoin(std::int32_t& gem, std::int32_t& coin) const {
  gem = playerData.WatchAdvCount_Gem;
  coin = playerData.WatchAdvCount_Coin;
}

}  // namespace qm
