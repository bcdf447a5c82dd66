// Composite formatting as the translations use it, where .NET's rules differ from printf's.
#include "core/dotnet/composite_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace qm::test {
namespace {

using dotnet::CultureInfo;
using dotnet::FormatArg;

// Lets a test write its arguments as a braced list. An empty result means the format string was
// refused, which is distinct from an empty text.
std::optional<std::string> format(std::string_view f, std::vector<FormatArg> args,
                                  const CultureInfo& c = CultureInfo::InvariantCulture()) {
  return dotnet::TryFormatComposite(f, args, c);
}

TEST(DotnetComposite, FloatsRoundOnTheirSevenDigitDecimalForm) {
  // 2.25 is an exact tie, and .NET rounds it away from zero where printf goes to the even digit.
  EXPECT_EQ(format("{0}/{1:F1}", {3, 2.25f}), "3/2.3");  // printf("%.1f") gives 2.2
  // The nearest float lies just below 0.35. Cut to seven digits first it reads 0.35 again, and
  // only then rounds up to 0.4. The double 2.675 below does the same through its own decimal form.
  EXPECT_EQ(format("{0:F1}", {0.35f}), "0.4");
  EXPECT_EQ(format("{0:F2}", {2.675}), "2.68");
  EXPECT_EQ(format("{0}", {1.0f / 3.0f}), "0.3333333");
  // A float cannot hold 16777217 and stores 16777216, whose seven digits are 1.677722. "R" prints
  // nine digits where they are needed to read the same float back.
  EXPECT_EQ(format("{0}", {16777217.0f}), "1.677722E+07");
  EXPECT_EQ(format("{0:R}", {1.0f / 3.0f}), "0.333333343");
}

TEST(DotnetComposite, MalformedStringsAndMissingArgumentsGiveNone) {
  // Only one argument is passed, so "{1}" is well formed but points past the list; the others
  // break the syntax.
  for (const char* bad : {"{0", "}", "{0}}", "{1}", "{a}", "{-1}", "{}", "{ 0}", "{0,}", "{0,-}", "{0:a{b}"}) {
    EXPECT_EQ(format(bad, {1}), std::nullopt) << bad;
  }
  EXPECT_EQ(format("{0:Q}", {1}), std::nullopt);              // a bad format for a number
  EXPECT_EQ(format("{0:Q}", {std::string("text")}), "text");  // strings ignore their format
}

TEST(DotnetComposite, BracesAlignmentAndNull) {
  EXPECT_EQ(format("{{{0}}}", {1}), "{1}");
  EXPECT_EQ(format("[{0,5}][{0,-5}]", {42}), "[   42][42   ]");
  EXPECT_EQ(format("[{0,4}]", {std::string("中文")}), "[  中文]");  // widths count UTF-16 units
  EXPECT_EQ(format("[{0}]", {std::monostate{}}), "[]");
  EXPECT_EQ(format("{0:yyyy-MM-dd} {1}", {dotnet::DateTime::Of(2024, 12, 3, 9, 5, 7), true}), "2024-12-03 True");
}

TEST(DotnetComposite, CultureSymbols) {
  const CultureInfo& tw = *CultureInfo::GetCultureInfo("zh-TW");
  EXPECT_EQ(format("{0:N1}", {std::numeric_limits<float>::quiet_NaN()}, tw), "非數值");
  EXPECT_EQ(format("{0:C}", {-5}, *CultureInfo::GetCultureInfo("en-GB")), "-£5.00");
  EXPECT_EQ(format("{0:P0}", {0.5f}, *CultureInfo::GetCultureInfo("zh-CN")), "50%");
}

}  // namespace
}  // namespace qm::test
