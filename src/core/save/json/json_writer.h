#pragma once
// The compact JSON form of a record: one object, no spaces or line breaks, members in field order.
//   int32       a JSON integer
//   float       the shortest decimal text that reads back as the same float ("0.5", "1", "1e-07"); NaN and
//               the infinities have no JSON number, so they are written as the strings "NaN", "Infinity"
//               and "-Infinity" (which the reader accepts for a float) rather than refusing the whole save
//   bool        true / false
//   string      a JSON string, or null when not set. Printable ASCII 0x20-0x7E stays as it is (quote and
//               backslash as \" and \\); every other character is \uXXXX with upper-case hex digits, code
//               points beyond U+FFFF as a surrogate pair, so the file is pure ASCII. Bytes that are not
//               UTF-8 are written as U+FFFD.
//   arrays      JSON arrays of the above
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/json/record_fields.h"

namespace qm::json {

void appendValue(std::string& out, int32_t value);
void appendValue(std::string& out, float value);
void appendValue(std::string& out, bool value);
void appendValue(std::string& out, const std::optional<std::string>& value);
void appendValue(std::string& out, const std::vector<int32_t>& values);
void appendValue(std::string& out, const std::vector<std::string>& values);
// A JSON string for UTF-8 text, escaped as above.
void appendString(std::string& out, std::string_view utf8);

template <JsonRecord T>
std::string writeRecord(const T& record) {
  constexpr const auto& fields = RecordFields<T>::fields;
  static_assert(namesAreUnique(fields), "two fields share a JSON member name");
  std::string out;
  out.reserve(64 * fields.size());
  out += '{';
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    appendString(out, fields[i].name);
    out += ':';
    std::visit([&](auto member) { appendValue(out, record.*member); }, fields[i].member);
  }
  out += '}';
  return out;
}

}  // namespace qm::json
