#pragma once
// The lenient date parse (DateTime.TryParse): the lexer and state machine in date_parse.cpp, the
// final states that read the numbers seen as a date or time in date_parse_final.cpp.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_parse_state.h"
#include "core/dotnet/date_time.h"
#include "core/dotnet/date_tokens.h"
#include "core/dotnet/date_zone.h"
#include "core/dotnet/parse_text.h"

namespace qm::dotnet::detail {

enum class TimeMark { NotSet, AM, PM };

// The pieces seen since the last final state.
struct RawInfo {
  int numbers[3] = {0, 0, 0};
  int count = 0;
  int year = -1;
  int month = -1;
  int dayOfWeek = -1;
  TimeMark timeMark = TimeMark::NotSet;
  double fraction = -1;

  void add(int n) {
    if (count < 3) numbers[count] = n;
    ++count;
  }
  int number(int i) const { return numbers[i]; }
};

// The date and time fields found so far; -1 for a date field not yet seen.
struct ParsedFields {
  int year = -1, month = -1, day = -1;
  int hour = 0, minute = 0, second = 0;
  bool haveDate = false, haveTime = false;
  bool haveYear = false, haveMonth = false, haveDay = false;
  bool haveHour = false, haveMinute = false, haveSecond = false;
  bool zoneUsed = false;
  int offsetMinutes = 0;
};

// A year of one or two digits in the century window ending 2029, as the Gregorian calendar reads it.
int FourDigitYear(int year);

// What follows a number or a month name.
enum class Sep {
  End,
  Space,
  Am,
  Pm,
  Date,
  Time,
  YearSuffix,
  MonthSuffix,
  DaySuffix,
  HourSuffix,
  MinuteSuffix,
  SecondSuffix,
  LocalTimeMark,
  DateOrOffset
};

inline Sep sepOf(std::uint32_t kinds) {
  if (kinds & kSepAm) return Sep::Am;
  if (kinds & kSepPm) return Sep::Pm;
  if (kinds & kSepDate) return Sep::Date;
  if (kinds & kSepTime) return Sep::Time;
  if (kinds & kSepYearSuffix) return Sep::YearSuffix;
  if (kinds & kSepMonthSuffix) return Sep::MonthSuffix;
  if (kinds & kSepDaySuffix) return Sep::DaySuffix;
  if (kinds & kSepHourSuffix) return Sep::HourSuffix;
  if (kinds & kSepMinuteSuffix) return Sep::MinuteSuffix;
  if (kinds & kSepSecondSuffix) return Sep::SecondSuffix;
  if (kinds & kSepLocalTimeMark) return Sep::LocalTimeMark;
  return Sep::DateOrOffset;
}

inline bool isSuffix(Sep s) { return s >= Sep::YearSuffix && s <= Sep::SecondSuffix; }
inline bool isDateSuffix(Sep s) { return s >= Sep::YearSuffix && s <= Sep::DaySuffix; }

// One parse of one text in one culture.
class LenientParser {
 public:
  LenientParser(std::string_view text, const CultureInfo& culture)
      : text_(DecodeUtf8(text)), culture_(culture), tokens_(TokenTableOf(culture)) {}

  std::optional<DateTime> run();

 private:
  bool atEnd() const { return pos_ >= text_.size(); }
  void skipWhiteSpace() {
    while (!atEnd() && IsDotnetWhiteSpace(text_[pos_])) ++pos_;
  }
  Sep separator(std::size_t& before);
  bool lex(ParseState state, Piece& piece);
  bool lexNumber(ParseState state, Piece& piece);
  // "-" after a number or month: a date separator, unless only a space would lead on from here (then
  // it starts a zone offset, read later).
  Piece dateOrOffset(ParseState state, Piece asDate, Piece asSpace, std::size_t before) {
    if (NextState(state, asDate) == ParseState::Error && NextState(state, asSpace) > ParseState::Error) {
      pos_ = before;
      return asSpace;
    }
    return asDate;
  }
  bool applySuffix();
  bool finish(ParseState state);
  std::optional<DateTime> iso8601();
  bool digits(int count, int& out);
  void fraction(double& out, int& count);
  bool zoneOffset(int& offsetMinutes);
  bool zoneAfterTime();
  bool validPunctuation();
  bool dayOfNN();
  bool dayOfNNN();
  bool dayOfMN();
  bool dayOfNM();
  bool dayOfMNN();
  bool dayOfYNN();
  bool dayOfNNY();
  bool dateOfNNDS();
  void defaultYear() { result_.year = DateTime::Now().Year(); }
  bool setDate(int year, int month, int day);
  std::optional<DateTime> toLocal(DateTime parsed) const {
    if (!result_.zoneUsed) return parsed;
    return UtcToLocal(parsed.AddMinutes(-result_.offsetMinutes));
  }
  const DateTimeFormatInfo& dates() const { return culture_.DateTimeFormat(); }

  std::u32string text_;
  std::size_t pos_ = 0;
  const CultureInfo& culture_;
  const DateTokenTable& tokens_;
  RawInfo raw_;
  ParsedFields result_;
  // The number of the current piece and, for a suffixed one, its suffix.
  int num_ = 0;
  Sep suffix_ = Sep::End;
  bool hasSuffix_ = false;
};

}  // namespace qm::dotnet::detail
