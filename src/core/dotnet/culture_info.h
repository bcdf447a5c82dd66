#pragma once
// Cultures as the .NET runtime knows them, reduced to what the app's texts need: the date and time
// patterns and names, and the number symbols. The data of each culture is that of .NET itself (checked
// against Mono), for the invariant culture, en-US, en-GB, zh-CN, zh-TW and zh-HK at least.
#include <array>
#include <string>
#include <string_view>

namespace qm::dotnet {

struct DateTimeFormatInfo {
  std::string ShortDatePattern;  // "M/d/yyyy"
  std::string LongDatePattern;
  std::string ShortTimePattern;
  std::string LongTimePattern;  // "h:mm:ss tt"
  std::string FullDateTimePattern;
  std::string MonthDayPattern;
  std::string YearMonthPattern;
  std::string AMDesignator;  // "AM", "上午"
  std::string PMDesignator;
  std::string DateSeparator;
  std::string TimeSeparator;
  std::array<std::string, 7> DayNames;  // Sunday first
  std::array<std::string, 7> AbbreviatedDayNames;
  std::array<std::string, 12> MonthNames;  // January first
  std::array<std::string, 12> AbbreviatedMonthNames;
};

struct NumberFormatInfo {
  std::string NumberDecimalSeparator = ".";
  std::string NumberGroupSeparator = ",";
  std::string NegativeSign = "-";
  std::string PositiveSign = "+";
  std::string PercentSymbol = "%";
  std::string NaNSymbol = "NaN";
  std::string PositiveInfinitySymbol = "Infinity";
  std::string NegativeInfinitySymbol = "-Infinity";
  std::string CurrencySymbol = "\u00A4";
  std::string CurrencyDecimalSeparator = ".";
  std::string CurrencyGroupSeparator = ",";
  int CurrencyPositivePattern = 0;
  int CurrencyNegativePattern = 0;
  int NumberNegativePattern = 1;
  int PercentPositivePattern = 0;
  int PercentNegativePattern = 0;
};

class CultureInfo {
 public:
  CultureInfo(std::string name, DateTimeFormatInfo dates, NumberFormatInfo numbers);

  // "" for the invariant culture, else "en-US", "zh-TW" ...
  const std::string& Name() const { return name_; }
  const DateTimeFormatInfo& DateTimeFormat() const { return dates_; }
  const NumberFormatInfo& NumberFormat() const { return numbers_; }
  // "zh" for "zh-TW", "iv" for the invariant culture, as .NET answers.
  std::string TwoLetterISOLanguageName() const;

  static const CultureInfo& InvariantCulture();
  // The culture of a name such as "zh-TW" or "en-us" (case does not matter); none when this build has no
  // data for it.
  static const CultureInfo* GetCultureInfo(std::string_view name);

  // The runtime's current culture (how dates and numbers are written for the user) and current UI
  // culture. Each is read from the platform seam at its first use and then kept for the run, as the
  // runtime does; a name without data here gets the nearest culture that has data (its language's main
  // culture), and failing that the invariant culture. ResetManagersForTests forgets both.
  static const CultureInfo& CurrentCulture();
  static const CultureInfo& CurrentUICulture();
  // The name the platform gave for the UI culture, even when no data exists for it ("zh-MY", "fr-FR");
  // empty for the invariant culture. The language rules look at this name, not at the data's.
  static const std::string& CurrentUICultureName();
  // For tests and the desktop host: replace the current cultures by name.
  static void SetCurrentCulture(std::string_view name);
  static void SetCurrentUICulture(std::string_view name);

 private:
  std::string name_;
  DateTimeFormatInfo dates_;
  NumberFormatInfo numbers_;
};

}  // namespace qm::dotnet
