/*
 * Builds the running period's title text and lends the window a callback that rewrites it on
 * request. show() looks up the translated words once and captures them by value. Each later call
 * only asks the count, turns it into remaining seconds and formats the line into the caller's
 * string.
 */
#include "focus/focus_window_title.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <utility>

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/product.h"
#include "engine/engine.h"

namespace qm {
namespace {

constexpr std::string_view kPausedWordKey = "已暂停";
constexpr std::string_view kAppNameKey = "Quillmere";

// Keeps only the last two digits (125 would give "25"), so it suits minutes and seconds, which
// stay below 60.
void appendTwoDigits(std::string& out, std::int64_t value) {
  out.push_back(static_cast<char>('0' + value / 10 % 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// A 64-bit number needs at most 20 characters with its sign, so the buffer cannot run out.
void appendNumber(std::string& out, std::int64_t value) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

}  // namespace

void appendFocusRemainingTime(std::string& out, double remainingSeconds) {
  // Not a number (a broken clock) reads as the end rather than as garbage; a count beyond any period stays
  // within the integer range.
  constexpr double kLongest = 1e12;
  // NaN is tested first because clamp would pass it through, and casting it to an integer is
  // undefined.
  const double clamped = std::isnan(remainingSeconds) ? 0.0 : std::clamp(remainingSeconds, 0.0, kLongest);
  const auto whole = static_cast<std::int64_t>(clamped);
  // 3725.9 is cut to 3725, which gives 1 hour, 62 % 60 = 2 minutes and 5 seconds: "01:02:05".
  const std::int64_t hours = whole / 3600, minutes = whole / 60 % 60, seconds = whole % 60;
  if (hours > 0) {
    // Padded by hand because appendTwoDigits would cut 100 hours to "00".
    if (hours < 10) out.push_back('0');
    appendNumber(out, hours);
    out.push_back(':');
  }
  appendTwoDigits(out, minutes);
  out.push_back(':');
  appendTwoDigits(out, seconds);
}

void formatFocusWindowTitle(std::string& out, double remainingSeconds, std::string_view product,
                            std::int32_t quantity, bool paused, std::string_view pausedWord,
                            std::string_view appName) {
  out.clear();
  appendFocusRemainingTime(out, remainingSeconds);
  if (paused && !pausedWord.empty()) {
    out.push_back(' ');
    out.append(pausedWord);
  }
  out.append(" · ");
  out.append(product);
  out.append(" × ");
  appendNumber(out, quantity);
  out.append(" — ");
  out.append(appName);
}

double focusTitleRemainingSeconds(const FocusTitleCount& count, UtcTime now) {
  // Negative once the end has passed; appendFocusRemainingTime turns that into 00:00.
  if (count.endUtc) return std::chrono::duration<double>(*count.endUtc - now).count();
  return count.remainingSeconds;
}

void FocusWindowTitle::show(Engine& engine, const Product& product, std::int32_t quantity, CountSource count) {
  const PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  std::string name = data.GetTranslation(ItemName(product.Type));
  std::string paused = data.GetTranslation(kPausedWordKey);
  std::string app = data.GetTranslation(kAppNameKey);
  hold_ = WindowTitle::of(engine).show(
      [name = std::move(name), paused = std::move(paused), app = std::move(app), quantity,
       count = std::move(count)](std::string& out) {
        // Calling an empty std::function throws, so a missing source reads as 00:00, not paused.
        const FocusTitleCount now = count ? count() : FocusTitleCount{};
        formatFocusWindowTitle(out, focusTitleRemainingSeconds(now, clock().utcNow()), name, quantity, now.frozen,
                               paused, app);
      });
}

}  // namespace qm
