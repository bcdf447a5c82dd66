/*
 * Builds a flat list of tokens for a culture and finds the longest one at a text position. The
 * constructor feeds words to add, which merges repeats, so the order of its calls decides which
 * meaning a shared word keeps. Match filters by a mask of kinds, letting a caller ask for words or
 * separators at the same spot. TokenTableOf builds each table once and hands out the cached one.
 */
#include "core/dotnet/date_tokens.h"

#include <map>
#include <memory>
#include <mutex>

#include "core/dotnet/parse_text.h"

namespace qm::dotnet::detail {
namespace {

std::u32string trimmed(std::u32string s) {
  while (!s.empty() && IsDotnetWhiteSpace(s.back())) s.pop_back();
  std::size_t start = 0;
  while (start < s.size() && IsDotnetWhiteSpace(s[start])) ++start;
  return s.substr(start);
}

// Equal length turns the match at position 0 into a whole-word comparison.
bool sameText(const std::u32string& a, const std::u32string& b) { return a.size() == b.size() && MatchesAt(a, 0, b); }

}  // namespace

void DateTokenTable::add(std::string_view text, std::uint32_t kinds, int value) {
  const std::u32string word = trimmed(DecodeUtf8(text));
  // An empty token would match anywhere with length zero.
  if (word.empty()) return;
  for (DateToken& t : tokens_) {
    if (!sameText(t.text, word)) continue;
    // The same word again: it gains the other role (a word that is also a separator) but keeps its
    // first meaning otherwise.
    const bool gainsWord = (t.kinds & kWordMask) == 0 && (kinds & kWordMask) != 0;
    const bool gainsSeparator = (t.kinds & kSeparatorMask) == 0 && (kinds & kSeparatorMask) != 0;
    if (gainsWord || gainsSeparator) {
      t.kinds |= kinds;
      // Zero counts as no value here, so it does not replace a number already held.
      if (value != 0) t.value = value;
    }
    return;
  }
  tokens_.push_back(DateToken{word, kinds, value});
}

DateTokenTable::DateTokenTable(const CultureInfo& culture) {
  const DateTimeFormatInfo& f = culture.DateTimeFormat();
  const DateTimeFormatInfo& inv = CultureInfo::InvariantCulture().DateTimeFormat();
  // A sign that separates the culture's times must not also be ignorable.
  if (f.TimeSeparator != ",") add(",", kTokIgnorable, 0);
  if (f.TimeSeparator != ".") add(".", kTokIgnorable, 0);
  // These three become hour suffixes below. Added here as time separators, they would already hold
  // a separator role and add would drop the suffix.
  if (f.TimeSeparator != "時" && f.TimeSeparator != "时" && f.TimeSeparator != "시") add(f.TimeSeparator, kSepTime, 0);
  add(f.AMDesignator, kSepAm | kTokAmPm, 0);
  add(f.PMDesignator, kSepPm | kTokAmPm, 1);
  add("年", kSepYearSuffix, 0);
  add("년", kSepYearSuffix, 0);
  add("月", kSepMonthSuffix, 0);
  add("월", kSepMonthSuffix, 0);
  add("日", kSepDaySuffix, 0);
  add("일", kSepDaySuffix, 0);
  add("時", kSepHourSuffix, 0);
  add("时", kSepHourSuffix, 0);
  add("分", kSepMinuteSuffix, 0);
  add("秒", kSepSecondSuffix, 0);
  // Goes in before the culture's date separator: where that is also "-", the second add changes
  // nothing and "-" can still be an offset sign.
  add("-", kSepDateOrOffset, 0);
  add(f.DateSeparator, kSepDate, 0);
  for (int m = 0; m < 12; ++m) add(f.MonthNames[m], kTokMonth, m + 1);
  for (int m = 0; m < 12; ++m) add(f.AbbreviatedMonthNames[m], kTokMonth, m + 1);
  for (int d = 0; d < 7; ++d) {
    add(f.DayNames[d], kTokDayOfWeek, d);
    add(f.AbbreviatedDayNames[d], kTokDayOfWeek, d);
  }
  add("A.D.", kTokEra, 1);
  add("AD", kTokEra, 1);
  // The invariant names follow the culture's own, so a word already present in the same role keeps
  // the culture's value.
  add(inv.AMDesignator, kSepAm | kTokAmPm, 0);
  add(inv.PMDesignator, kSepPm | kTokAmPm, 1);
  for (int m = 0; m < 12; ++m) {
    add(inv.MonthNames[m], kTokMonth, m + 1);
    add(inv.AbbreviatedMonthNames[m], kTokMonth, m + 1);
  }
  for (int d = 0; d < 7; ++d) {
    add(inv.DayNames[d], kTokDayOfWeek, d);
    add(inv.AbbreviatedDayNames[d], kTokDayOfWeek, d);
  }
  add("T", kSepLocalTimeMark, 0);
  add("GMT", kTokTimeZone, 0);
  add("Z", kTokTimeZone, 0);
  add("/", kSepDate, 0);
  add(":", kSepTime, 0);
}

bool DateTokenTable::Match(const std::u32string& text, std::size_t at, std::uint32_t mask, TokenMatch& out) const {
  const DateToken* best = nullptr;
  for (const DateToken& t : tokens_) {
    if ((t.kinds & mask) == 0 || !MatchesAt(text, at, t.text)) continue;
    // The strict comparison lets the earlier token win between equal lengths.
    if (!best || t.text.size() > best->text.size()) best = &t;
  }
  if (!best) return false;
  const std::size_t end = at + best->text.size();
  // Only the longest candidate is checked; if it ends inside a word, no shorter one is tried.
  if (IsDotnetLetter(text[at]) && end < text.size() && IsDotnetLetter(text[end])) return false;
  // A designator carries both a word and a separator kind; the caller sees just those it asked
  // for.
  out = TokenMatch{best->kinds & mask, best->value, best->text.size()};
  return true;
}

const DateTokenTable& TokenTableOf(const CultureInfo& culture) {
  static std::mutex mutex;
  static std::map<const CultureInfo*, std::unique_ptr<DateTokenTable>> tables;
  // The lock covers both lookup and building. The returned reference stays valid after it is
  // released, as entries are never removed and each table has its own allocation.
  std::lock_guard lock(mutex);
  std::unique_ptr<DateTokenTable>& slot = tables[&culture];
  if (!slot) slot = std::make_unique<DateTokenTable>(culture);
  return *slot;
}

}  // namespace qm::dotnet::detail
