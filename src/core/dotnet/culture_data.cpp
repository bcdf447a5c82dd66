// The culture data of the .NET runtime (as Mono 6.8 ships it) for the cultures this build knows. The
// runtime owns these texts, not the app; tools/dotnet-oracle prints the same fields from Mono and the
// tests compare them line by line.
#include "core/dotnet/culture_data.h"

namespace qm::dotnet::detail {

// Fields in the order of DateTimeFormatInfo and NumberFormatInfo (culture_info.h).
const std::vector<CultureInfo>& KnownCultures() {
  // Built on the first call and then kept for the rest of the run; C++ makes that first build
  // happen once even when several threads arrive together. byName() hands out pointers into this
  // vector and the current-culture cache stores them, so its elements must never move or change
  // after this point.
  static const std::vector<CultureInfo> cultures = [] {
    // The braces below fill these structs by position, so the order of members in culture_info.h
    // is part of the data. Nearly all fields are strings: two swapped ones still compile and show
    // up only as wrong output.
    struct Row {
      // Kept in the casing that Name() returns. Lookups lower both sides, so "EN-us" still finds
      // "en-US".
      const char* name;
      // Eleven strings, then four name lists. The formatter indexes day names by day of week
      // (Sunday is 0) and month names by Month() - 1, so a list must start with Sunday or January.
      // A list that is too short compiles and leaves empty names at its end.
      DateTimeFormatInfo dates;
      // Eleven strings, then five pattern numbers: currency positive, currency negative, number
      // negative, percent positive, percent negative. For zh-CN "0, 2, 1, 1, 1" thus means a
      // negative currency pattern of 2. Trailing values left out would take the struct's defaults,
      // which equal the invariant row.
      NumberFormatInfo numbers;
    };
    // The row named "" must stay first, because InvariantCulture() returns front(). The others may
    // stand in any order, but en-US, zh-CN and zh-HK must exist: NearestCulture() falls back to
    // them by name, as in "zh-MY", which has no row and gets zh-CN. In the patterns, text in
    // single quotes is copied literally, while characters such as those in "M月d日" pass through
    // because they are no pattern letters.
    const Row rows[] = {
        {"",
         {"MM/dd/yyyy", "dddd, dd MMMM yyyy", "HH:mm", "HH:mm:ss",
          "dddd, dd MMMM yyyy HH:mm:ss", "MMMM dd", "yyyy MMMM",
          "AM", "PM", "/", ":",
          {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
          {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
          {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
          {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "¤", ".", ",", 0, 0, 1, 0, 0}},
        {"en-US",
         {"M/d/yyyy", "dddd, MMMM d, yyyy", "h:mm tt", "h:mm:ss tt",
          "dddd, MMMM d, yyyy h:mm:ss tt", "MMMM d", "MMMM yyyy",
          "AM", "PM", "/", ":",
          {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
          {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
          {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
          {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "$", ".", ",", 0, 0, 1, 0, 0}},
        {"en-GB",
         {"dd/MM/yyyy", "dd MMMM yyyy", "HH:mm", "HH:mm:ss",
          "dd MMMM yyyy HH:mm:ss", "d MMMM", "MMMM yyyy",
          "am", "pm", "/", ":",
          {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
          {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
          {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
          {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "£", ".", ",", 0, 1, 1, 1, 1}},
        {"en-AU",
         {"d/MM/yyyy", "dddd, d MMMM yyyy", "h:mm tt", "h:mm:ss tt",
          "dddd, d MMMM yyyy h:mm:ss tt", "d MMMM", "MMMM yyyy",
          "AM", "PM", "/", ":",
          {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
          {"Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat."},
          {"January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"},
          {"Jan.", "Feb.", "Mar.", "Apr.", "May", "Jun.", "Jul.", "Aug.", "Sep.", "Oct.", "Nov.", "Dec."}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "$", ".", ",", 0, 1, 1, 1, 1}},
        {"zh-CN",
         {"yyyy/M/d", "yyyy'年'M'月'd'日'", "H:mm", "H:mm:ss",
          "yyyy'年'M'月'd'日' H:mm:ss", "M月d日", "yyyy'年'M'月'",
          "上午", "下午", "/", ":",
          {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
          {"周日", "周一", "周二", "周三", "周四", "周五", "周六"},
          {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "￥", ".", ",", 0, 2, 1, 1, 1}},
        {"zh-SG",
         {"d/M/yyyy", "yyyy'年'M'月'd'日'", "tt h:mm", "tt h:mm:ss",
          "yyyy'年'M'月'd'日' tt h:mm:ss", "M月d日", "yyyy'年'M'月'",
          "上午", "下午", "/", ":",
          {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
          {"周日", "周一", "周二", "周三", "周四", "周五", "周六"},
          {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月", "十二月"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
         {".", ",", "-", "+", "%", "NaN", "Infinity", "-Infinity",
          "$", ".", ",", 0, 0, 1, 1, 1}},
        {"zh-TW",
         {"yyyy/M/d", "yyyy'年'M'月'd'日'", "tt hh:mm", "tt hh:mm:ss",
          "yyyy'年'M'月'd'日' tt hh:mm:ss", "M月d日", "yyyy'年'M'月'",
          "上午", "下午", "/", ":",
          {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
          {"週日", "週一", "週二", "週三", "週四", "週五", "週六"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
         {".", ",", "-", "+", "%", "非數值", "Infinity", "-Infinity",
          "$", ".", ",", 0, 1, 1, 1, 1}},
        {"zh-HK",
         {"d/M/yyyy", "yyyy'年'M'月'd'日'", "H:mm", "H:mm:ss",
          "yyyy'年'M'月'd'日' H:mm:ss", "M月d日", "yyyy'年'M'月'",
          "上午", "下午", "/", ":",
          {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
          {"週日", "週一", "週二", "週三", "週四", "週五", "週六"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
         {".", ",", "-", "+", "%", "非數值", "Infinity", "-Infinity",
          "HK$", ".", ",", 0, 0, 1, 1, 1}},
        {"zh-MO",
         {"d/M/yyyy", "yyyy'年'M'月'd'日'", "H:mm", "H:mm:ss",
          "yyyy'年'M'月'd'日' H:mm:ss", "M月d日", "yyyy'年'M'月'",
          "上午", "下午", "/", ":",
          {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
          {"週日", "週一", "週二", "週三", "週四", "週五", "週六"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
          {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"}},
         {".", ",", "-", "+", "%", "非數值", "Infinity", "-Infinity",
          "MOP$", ".", ",", 0, 0, 1, 1, 1}},
    };
    // Growing may move elements while the vector fills, which does no harm because no pointer into
    // it has been given out yet.
    std::vector<CultureInfo> out;
    // The rows are const, so each string is copied here; the table itself ends with the lambda.
    for (const Row& row : rows) out.emplace_back(row.name, row.dates, row.numbers);
    return out;
  }();
  // Callers get the one shared vector. A pointer taken from a copy of it would die with that copy.
  return cultures;
}

}  // namespace qm::dotnet::detail
