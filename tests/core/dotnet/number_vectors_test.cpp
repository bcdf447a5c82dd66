// Int32/Int64/Single/Double.ToString(format) against the vectors Mono printed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/dotnet_vectors.h"

namespace qm::test {
namespace {

using namespace dotnet_vectors;

// Integers are read from their decimal text, but floating-point values from their hex bit pattern,
// so no decimal rounding can alter the input: float bits 3f800000 give exactly 1. A type name
// other than the three tested is read as a double.
dotnet::FormatArg valueOf(const std::string& type, const std::string& text, const std::string& bits) {
  if (type == "int32") return static_cast<std::int32_t>(std::stol(text));
  if (type == "int64") return static_cast<std::int64_t>(std::stoll(text));
  if (type == "float") return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16)));
  return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(bits, nullptr, 16)));
}

TEST(DotnetNumberVectors, FormattingMatchesMono) {
  Mismatches bad("number ToString");
  for (const Line& line : readVectors("numbers.tsv")) {
    // Fields are type, decimal text, bits, culture, format and expected text. A refused format is
    // compared as FORMAT-FAIL.
    ASSERT_EQ(line.fields.size(), 6u) << "line " << line.number;
    const dotnet::FormatArg value = valueOf(line.fields[0], line.fields[1], line.fields[2]);
    const std::string got = dotnet::FormatValue(value, line.fields[4], culture(line.fields[3])).value_or("FORMAT-FAIL");
    bad.checked();
    if (got != line.fields[5]) bad.add(line, got);
  }
}

}  // namespace
}  // namespace qm::test
