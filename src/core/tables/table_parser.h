#pragma once
// Decoding a table file into its container:
//   int32 row count N, int32 length L, L bytes naming the key column, then N rows of the row type's fields
//   in declaration order (int32/float 4 bytes, int64 8, bool 1, string = int32 length + UTF-8), all
//   little-endian. Bytes after the last row are ignored.
// Any fault (a read past the end, a key column that is not a field of the key's type, a duplicate key)
// rejects the whole table; no partial table is ever returned.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/tables/table_bytes.h"
#include "core/tables/table_schema.h"

namespace qm {

template <class Container>
struct TableParse {
  std::shared_ptr<Container> table;  // null when the bytes were rejected
  std::string error;                 // why, when rejected
};

namespace table_detail {

template <class Row>
void readField(ByteReader& in, Row& row, const FieldInfo<Row>& field) {
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(row.*member)>;
        if constexpr (std::is_same_v<T, std::int32_t>) row.*member = in.readInt32();
        else if constexpr (std::is_same_v<T, std::int64_t>) row.*member = in.readInt64();
        else if constexpr (std::is_same_v<T, float>) row.*member = in.readFloat();
        else if constexpr (std::is_same_v<T, bool>) row.*member = in.readBool();
        else row.*member = in.readString();
      },
      field.member);
}

inline std::string describeKey(const std::string& key) { return "\"" + key + "\""; }
template <class K>
std::string describeKey(K key) { return std::to_string(key); }

}  // namespace table_detail

template <class Container>
TableParse<Container> parseTable(std::string_view bytes) {
  using Row = typename Container::Row;
  using Key = typename Container::Key;
  using Schema = RowSchema<Row>;
  try {
    ByteReader in(bytes);
    const std::int32_t rowCount = in.readInt32();
    const std::int32_t nameLength = in.readInt32();
    if (nameLength < 0) throw TableFormatError("negative key column name length " + std::to_string(nameLength));
    const std::string keyName = in.readUtf8(nameLength);

    const FieldInfo<Row>* keyField = findField<Row>(keyName);
    if (!keyField) {
      throw TableFormatError("key column \"" + keyName + "\" is not a field of " + std::string(Schema::typeName));
    }
    if (keyField->kind() != keyKind<Key>()) {
      throw TableFormatError("key column \"" + keyName + "\" of " + std::string(Schema::typeName) + " is " +
                             std::string(tableFieldKindName(keyField->kind())) + ", the table's key is " +
                             std::string(tableFieldKindName(keyKind<Key>())));
    }
    const auto keyMember = std::get<Key Row::*>(keyField->member);

    auto table = std::make_shared<Container>();
    for (std::int32_t i = 0; i < rowCount; ++i) {
      Row row{};
      for (const auto& field : Schema::fields) table_detail::readField(in, row, field);
      Key key = row.*keyMember;
      if (!table->dataDic.tryAdd(key, std::move(row))) {
        throw TableFormatError("duplicate key " + table_detail::describeKey(key) + " in row " + std::to_string(i + 1));
      }
    }
    return {std::move(table), {}};
  } catch (const TableFormatError& e) {
    return {nullptr, e.what()};
  }
}

}  // namespace qm
