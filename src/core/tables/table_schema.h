#pragma once
// What a table row looks like to the file format: its type name and its fields in declaration order, each
// with the member it fills. Row types describe themselves by specialising RowSchema.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace qm {

// The field types the table format encodes. The alternatives of FieldMember are in this order.
enum class TableFieldKind { Int32, Int64, Float, Bool, String };

template <class Row>
using FieldMember = std::variant<std::int32_t Row::*, std::int64_t Row::*, float Row::*, bool Row::*, std::string Row::*>;

template <class Row>
struct FieldInfo {
  std::string_view name;
  FieldMember<Row> member;

  TableFieldKind kind() const { return static_cast<TableFieldKind>(member.index()); }
};

// Specialised per row type with:
//   static constexpr std::string_view typeName;   // also the table's file name, "<typeName>.bytes"
//   static constexpr std::array<FieldInfo<Row>, N> fields;
template <class Row>
struct RowSchema;

constexpr std::string_view tableFieldKindName(TableFieldKind kind) {
  switch (kind) {
    case TableFieldKind::Int32: return "int32";
    case TableFieldKind::Int64: return "int64";
    case TableFieldKind::Float: return "float";
    case TableFieldKind::Bool: return "bool";
    case TableFieldKind::String: return "string";
  }
  return "?";
}

// The field kind that holds a map key of type K.
template <class K>
constexpr TableFieldKind keyKind();
template <>
constexpr TableFieldKind keyKind<std::int32_t>() { return TableFieldKind::Int32; }
template <>
constexpr TableFieldKind keyKind<std::int64_t>() { return TableFieldKind::Int64; }
template <>
constexpr TableFieldKind keyKind<std::string>() { return TableFieldKind::String; }

// The field of `Row` named `name`, or null.
template <class Row>
constexpr const FieldInfo<Row>* findField(std::string_view name) {
  for (const auto& f : RowSchema<Row>::fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace qm
