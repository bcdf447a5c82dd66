// Int64.TryParse(text, NumberStyles.Integer, InvariantCulture); the expected values are what Mono answered.
#include <gtest/gtest.h>

#include <optional>

#include "core/dotnet/integer_parse.h"

namespace qm::dotnet {
namespace {

TEST(IntegerParseTest, MatchesDotnetPlainIntegerStyle) {
  struct Case {
    const char* text;
    std::optional<int64_t> value;
  };
  // White space around the number, one leading sign and leading zeros are accepted. Inner spaces,
  // hex, exponents, decimal points, the no-break space and full-width digits are refused. The two
  // limits parse, and one step past either gives none, so overflow neither wraps nor clamps.
  const Case cases[] = {
      {" 42 ", 42}, {"+7", 7}, {"-7", -7}, {"-0", 0}, {"007", 7}, {"\t12\n", 12},
      {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
      {"4 2", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt},
      {"+-1", std::nullopt}, {"0x10", std::nullopt}, {"1e3", std::nullopt}, {"12.0", std::nullopt},
      {"\u00a042", std::nullopt}, {"\uff11\uff12", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryParseInt64(c.text), c.value) << "[" << c.text << "]";
}

}  // namespace
}  // namespace qm::dotnet
