// String.Format against the table of cases Mono printed.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/dotnet_vectors.h"

namespace qm::test {
namespace {

using namespace dotnet_vectors;

// "i:3", "f:2.25=40100000", "s:text", "t:<ticks>", "n:" ...
dotnet::FormatArg argOf(const std::string& a) {
  // The tag is always two characters, a letter and a colon, and the rest is the value.
  const std::string kind = a.substr(0, 2);
  const std::string text = a.substr(2);
  // Without an "=" find gives npos, and npos + 1 wraps to 0, so the whole text is taken.
  const std::string bits = text.substr(text.find('=') + 1);
  if (kind == "i:") return static_cast<std::int32_t>(std::stol(text));
  if (kind == "l:") return static_cast<std::int64_t>(std::stoll(text));
  // Floats are rebuilt from their hex bits, not their decimal text: 40100000 is exactly 2.25. No
  // rounding in parsing can then blur a comparison about rounding.
  if (kind == "f:") return std::bit_cast<float>(static_cast<std::uint32_t>(std::stoul(bits, nullptr, 16)));
  if (kind == "d:") return std::bit_cast<double>(static_cast<std::uint64_t>(std::stoull(bits, nullptr, 16)));
  if (kind == "s:") return text;
  if (kind == "b:") return text == "True";
  if (kind == "t:") return dotnet::DateTime::FromTicks(std::stoll(text)).value();
  return std::monostate{};
}

class DotnetCompositeVectors : public DotnetVectorTest {};

TEST_F(DotnetCompositeVectors, StringFormatMatchesMono) {
  Mismatches bad("String.Format");
  for (const Line& line : readVectors("composite.tsv")) {
    // A row holds the culture, the format and the expected text, then any number of arguments. The
    // check must precede the indexing below.
    ASSERT_GE(line.fields.size(), 3u) << "line " << line.number;
    std::vector<dotnet::FormatArg> args;
    for (std::size_t i = 3; i < line.fields.size(); ++i) args.push_back(argOf(line.fields[i]));
    // A refused format turns into this text, so a row can expect a refusal by holding the same
    // words in its third field.
    const std::string got =
        dotnet::TryFormatComposite(line.fields[1], args, culture(line.fields[0])).value_or("FORMAT-FAIL");
    bad.checked();
    if (got != line.fields[2]) bad.add(line, got);
  }
}

}  // namespace
}  // namespace qm::test
