// The date texts the app writes and reads back: each culture's general form, the invariant keys, and
// texts written under one culture and read under another.
#include "core/dotnet/date_format.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/clock.h"

namespace qm::test {
namespace {

using dotnet::CultureInfo;
using dotnet::DateTime;

const CultureInfo& culture(const char* name) { return *CultureInfo::GetCultureInfo(name); }

TEST(DotnetDateFormat, EachCulturesGeneralFormIsDotnets) {
  const DateTime t = DateTime::Of(2024, 12, 3, 9, 5, 7);
  EXPECT_EQ(dotnet::FormatDateTime(t, "G", culture("en-US")), "12/3/2024 9:05:07 AM");
  EXPECT_EQ(dotnet::FormatDateTime(t, "G", culture("en-GB")), "03/12/2024 09:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "G", culture("zh-CN")), "2024/12/3 9:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "G", culture("zh-TW")), "2024/12/3 上午 09:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "G", culture("zh-HK")), "3/12/2024 9:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "", CultureInfo::InvariantCulture()), "12/03/2024 09:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "yyyy-MM-dd HH:mm:ss", CultureInfo::InvariantCulture()), "2024-12-03 09:05:07");
  EXPECT_EQ(dotnet::FormatDateTime(t, "yyyyMMddHHmm", CultureInfo::InvariantCulture()), "202412030905");
}

TEST(DotnetDateFormat, FormatsDotnetRefusesGiveNone) {
  const DateTime t = DateTime::Of(2024, 12, 3, 9, 5, 7);
  for (const char* format : {"Q", "%", "%%", "ffffffff", "'unclosed", "yyyy\\"}) {
    EXPECT_EQ(dotnet::FormatDateTime(t, format, CultureInfo::InvariantCulture()), std::nullopt) << format;
  }
}

// Every culture reads its own general form back to the same second, through the year and the day
// (single-digit fields, noon and midnight, the 12-hour clocks).
TEST(DotnetDateFormat, GeneralFormsRoundTripInTheirOwnCulture) {
  for (const char* name : {"", "en-US", "en-GB", "en-AU", "zh-CN", "zh-SG", "zh-TW", "zh-HK", "zh-MO"}) {
    const CultureInfo& c = *CultureInfo::GetCultureInfo(name);
    for (int month = 1; month <= 12; ++month) {
      for (int hour = 0; hour < 24; ++hour) {
        const DateTime t =
            DateTime::Of(2000 + month, month, 1 + (hour * 7 + month) % 28, hour, (hour * 13) % 60, month);
        const std::string text = *dotnet::FormatDateTime(t, "G", c);
        EXPECT_EQ(dotnet::ParseDateTime(text, c), t) << "[" << name << "] " << text;
      }
    }
  }
}

TEST(DotnetDateFormat, TextsOfOtherCulturesParseAsDotnetParsesThemOrFail) {
  const DateTime t = DateTime::Of(2024, 12, 3, 9, 5, 7);
  const CultureInfo& us = culture("en-US");
  EXPECT_EQ(dotnet::ParseDateTime("2024/12/3 9:05:07", us), t);                                     // zh-CN text
  EXPECT_EQ(dotnet::ParseDateTime("2024/12/3 上午 09:05:07", us), std::nullopt);                    // zh-TW text
  EXPECT_EQ(dotnet::ParseDateTime("03/12/2024 09:05:07", us), DateTime::Of(2024, 3, 12, 9, 5, 7));  // en-GB text
  EXPECT_EQ(dotnet::ParseDateTime("12/3/2024 9:05:07 AM", culture("zh-CN")), t);
  EXPECT_EQ(dotnet::ParseDateTime("3/12/2024 9:05:07", culture("zh-HK")), t);
  EXPECT_EQ(dotnet::ParseDateTime("2024-12-03", CultureInfo::InvariantCulture()), DateTime::Of(2024, 12, 3));
  EXPECT_EQ(dotnet::ParseDateTime("not a date", us), std::nullopt);
  EXPECT_EQ(dotnet::ParseDateTime("", us), std::nullopt);
}

TEST(DotnetDateFormat, InvariantKeysReadBackExactly) {
  const CultureInfo& inv = CultureInfo::InvariantCulture();
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-12-03 09:05:07", "yyyy-MM-dd HH:mm:ss", inv),
            DateTime::Of(2024, 12, 3, 9, 5, 7));
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-12-03", "yyyy-MM-dd", inv), DateTime::Of(2024, 12, 3));
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-12-3", "yyyy-MM-dd", inv), std::nullopt);
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-02-30", "yyyy-MM-dd", inv), std::nullopt);
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-12-03", "Q", inv), std::nullopt);
}

// A text with a time but no date takes today from the engine's clock, not the system's.
TEST(DotnetDateFormat, MissingDatesComeFromTheEngineClock) {
  auto clock = std::make_shared<VirtualClock>();
  setClock(clock);
  clock->setLocal(2031, 7, 9, 10, 0, 0);
  EXPECT_EQ(dotnet::ParseDateTime("9:05 PM", culture("en-US")), DateTime::Of(2031, 7, 9, 21, 5, 0));
  EXPECT_EQ(dotnet::ParseDateTime("12/3", culture("en-US")), DateTime::Of(2031, 12, 3));
  EXPECT_EQ(dotnet::ParseExactDateTime("09:05", "HH:mm", culture("en-US")), DateTime::Of(2031, 7, 9, 9, 5, 0));
  setClock(nullptr);
}

// Texts with a zone are converted to the local time of the engine clock's zone, and the zone formats
// name that zone's offset.
TEST(DotnetDateFormat, ZonesAreTheEngineClocksZone) {
  setClock(std::make_shared<VirtualClock>(VirtualClock::defaultStart(), TimeZone::fixed(8 * 60)));
  const CultureInfo& inv = CultureInfo::InvariantCulture();
  const DateTime t = DateTime::Of(2024, 12, 3, 9, 5, 7);
  EXPECT_EQ(dotnet::FormatDateTime(t, "zzz", inv), "+08:00");
  EXPECT_EQ(dotnet::FormatDateTime(t, "U", inv), "Tuesday, 03 December 2024 01:05:07");
  EXPECT_EQ(dotnet::ParseDateTime("2024-12-03T09:05:07Z", inv), DateTime::Of(2024, 12, 3, 17, 5, 7));
  EXPECT_EQ(dotnet::ParseDateTime("2024-12-03 09:05:07 -01:00", inv), DateTime::Of(2024, 12, 3, 18, 5, 7));
  EXPECT_EQ(dotnet::ParseExactDateTime("2024-12-03T09:05:07.0000000+08:00", "o", inv), t);
  setClock(nullptr);
}

}  // namespace
}  // namespace qm::test
