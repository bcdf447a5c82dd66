#pragma once
// Encoding rows into the table file format that parseTable reads. The key column is written as given,
// unchecked, so that faulty files can be made on purpose.
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/tables/table_bytes.h"
#include "core/tables/table_schema.h"

namespace qm {

template <class Row>
void encodeRow(ByteWriter& out, const Row& row) {
  for (const auto& field : RowSchema<Row>::fields) {
    std::visit(
        [&](auto member) {
          const auto& v = row.*member;
          using T = std::remove_cvref_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) out.writeInt32(v);
          else if constexpr (std::is_same_v<T, std::int64_t>) out.writeInt64(v);
          else if constexpr (std::is_same_v<T, float>) out.writeFloat(v);
          else if constexpr (std::is_same_v<T, bool>) out.writeBool(v);
          else out.writeString(v);
        },
        field.member);
  }
}

template <class Row>
std::string encodeTable(std::string_view keyColumn, const std::vector<Row>& rows) {
  ByteWriter out;
  out.writeInt32(static_cast<std::int32_t>(rows.size()));
  out.writeString(keyColumn);
  for (const auto& row : rows) encodeRow(out, row);
  return out.take();
}

}  // namespace qm
