#include "focus/focus_win_text.h"

#include <limits>

#include "core/player_data_mgr.h"

namespace qm {

FocusWinMinutes FocusWinMinutes::Of(dotnet::TimeSpan focusHMS) {
  // A negative span (no order makes one) counts as none rather than as negative minutes.
  const std::int64_t wholeMinutes = focusHMS.ticks > 0 ? focusHMS.ticks / dotnet::kTicksPerMinute : 0;
  const std::int64_t hours = wholeMinutes / 60;
  // Far beyond any order; kept so that the minutes and the experience range above them (+50) stay within
  // the record's 32-bit numbers.
  constexpr std::int64_t kMaxHours = (std::numeric_limits<std::int32_t>::max() - 50 - 59) / 60;
  return {static_cast<std::int32_t>(hours < kMaxHours ? hours : kMaxHours), static_cast<std::int32_t>(wholeMinutes % 60)};
}

std::string FocusWinInfoText(FocusWinMinutes time, const std::string& productName, std::int32_t quantity,
                             std::int32_t experience) {
  const PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  std::string text = data.GetTranslation("恭喜您已经专注了");
  if (time.hours == 0) {
    text += std::to_string(time.minutes) + data.GetTranslation("分钟");
  } else if (time.minutes == 0) {
    text += std::to_string(time.hours) + data.GetTranslation("小时");
  } else {
    text += std::to_string(time.hours) + data.GetTranslation("小时") + std::to_string(time.minutes) +
            data.GetTranslation("分钟");
  }
  text += data.GetTranslation("，获得") + data.GetTranslation(productName) + "*" + std::to_string(quantity) +
          data.GetTranslation("个。获得经验+") + std::to_string(experience) + "\n" +
          data.GetTranslation("点击下方观看广告");
  return text;
}

}  // namespace qm
