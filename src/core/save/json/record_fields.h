#pragma once
// How a record's public fields map to a JSON object: one entry per field, in declaration order, naming the
// member and pointing at it. A record opts in by specialising RecordFields:
//
//   template <> struct qm::json::RecordFields<Foo> {
//     static constexpr std::array<Field<Foo>, 2> fields = {{{"count", &Foo::count}, {"name", &Foo::name}}};
//   };
//
// The kinds are the field types the save records use; adding one means a case in the writer and reader.
// Writing and reading rules: see json_writer.h and json_reader.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qm::json {

// In the order of the alternatives of MemberPointer.
enum class FieldKind {
  Int32,       // int32_t, a JSON integer
  Float,       // float, a JSON number
  Bool,        // bool, true / false
  String,      // std::optional<std::string>, a JSON string or null when not set
  Int32Array,  // std::vector<int32_t>, a JSON array of integers
  StringList,  // std::vector<std::string>, a JSON array of strings
};

template <class Record>
using MemberPointer = std::variant<int32_t Record::*, float Record::*, bool Record::*,
                                   std::optional<std::string> Record::*, std::vector<int32_t> Record::*,
                                   std::vector<std::string> Record::*>;

template <class Record>
struct Field {
  std::string_view name;
  MemberPointer<Record> member;
  // Int32Array only: the length the array always has (one slot per product kind, say). A stored array
  // of another length is cut or padded with zeros on reading, so code indexing it never runs off the end.
  // 0 = whatever length was stored.
  std::size_t fixedLength = 0;

  constexpr FieldKind kind() const { return static_cast<FieldKind>(member.index()); }
};

template <class Record>
struct RecordFields;  // specialise with `static constexpr std::array<Field<Record>, N> fields`

template <class T>
concept JsonRecord = std::is_default_constructible_v<T> && requires { RecordFields<T>::fields; };

// A JSON object with two members of one name is legal but only one can be read back.
template <class Record, std::size_t N>
constexpr bool namesAreUnique(const std::array<Field<Record>, N>& fields) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (fields[i].name == fields[j].name) return false;
    }
  }
  return true;
}

}  // namespace qm::json
