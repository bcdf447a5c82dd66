#pragma once
// The reward screen's message: how long the user focused, what the period earned, the experience granted,
// and a line about the doubling buttons, pieced together from translated fragments in the current language.
#include <cstdint>
#include <string>

#include "core/dotnet/date_time.h"

namespace qm {

struct FocusWinMinutes {
  std::int32_t hours = 0;    // whole hours of the period
  std::int32_t minutes = 0;  // the minutes beyond them; seconds do not count
  // What the period counts as: hours × 60 + minutes.
  std::int32_t Total() const { return hours * 60 + minutes; }
  static FocusWinMinutes Of(dotnet::TimeSpan focusHMS);
};

// One unit when the hours or the minutes are 0 ("45 分钟", "1 小时"), else both ("1 小时 15 分钟").
std::string FocusWinInfoText(FocusWinMinutes time, const std::string& productName, std::int32_t quantity,
                             std::int32_t experience);

}  // namespace qm
