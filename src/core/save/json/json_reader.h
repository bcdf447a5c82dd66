#pragma once
// Reading a record back from JSON text (RFC 8259, strictly), the counterpart of json_writer.h.
//
// The document must be one object, optionally preceded by a UTF-8 byte-order mark (ignored, as text
// readers commonly drop it) and surrounded by whitespace; anything after the object is an error. Members:
//   - matched to fields by exact, case-sensitive name; a member that matches no field is skipped, whatever
//     its type (checked for well-formedness all the same, nested up to kMaxNestingDepth levels);
//   - a field without a member keeps the value it had (the default for a fresh record);
//   - a member given twice: the last one wins;
//   - a member of the wrong JSON type is an error, the way a strict object mapper refuses it:
//       int32   an integer in int32 range only; 1.5, 1e2 and 3000000000 are errors
//       float   any number (a whole "1" and "1.0" alike), the strings "NaN", "Infinity", "-Infinity";
//               beyond the float range is an error, below it rounds to zero
//       bool    true / false
//       string  a string or null (not set)
//       arrays  an array of elements of the field's type; null is an error, as a list is never unset
//   - fixed-length arrays are cut or padded with zeros to their length.
// Strings: all JSON escapes; a surrogate escape without its partner and bytes that are not UTF-8 become
// U+FFFD rather than failing the whole record.
// On any error the record is left exactly as it was and the status says what and at which byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/json/record_fields.h"
#include "engine/status.h"

namespace qm::json {

inline constexpr int kMaxNestingDepth = 64;

// Where one member's value goes; the non-template half of readRecord.
using FieldTarget = std::variant<int32_t*, float*, bool*, std::optional<std::string>*, std::vector<int32_t>*,
                                 std::vector<std::string>*>;
struct FieldSlot {
  std::string_view name;
  FieldTarget target;
  std::size_t fixedLength = 0;
};

// Reads the object in `text` into the slots. Slots whose member is absent are not touched; on failure some
// may have been written (readRecord works on a copy for that reason).
[[nodiscard]] Status readObjectInto(std::string_view text, std::span<const FieldSlot> slots);

template <JsonRecord T>
[[nodiscard]] Status readRecord(std::string_view text, T& record) {
  constexpr const auto& fields = RecordFields<T>::fields;
  static_assert(namesAreUnique(fields), "two fields share a JSON member name");
  T work = record;
  std::array<FieldSlot, fields.size()> slots;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    slots[i].name = fields[i].name;
    slots[i].target = std::visit([&](auto member) -> FieldTarget { return &(work.*member); }, fields[i].member);
    slots[i].fixedLength = fields[i].fixedLength;
  }
  Status status = readObjectInto(text, slots);
  if (status.ok()) record = std::move(work);
  return status;
}

// The top-level member names of a JSON document, for checks that ask what the stored text holds rather
// than what the loaded record ended up with (a missing key and a key set to the default look alike there).
struct ObjectKeys {
  enum class Shape {
    Object,       // `keys` lists the object's member names, each once, in order of first appearance
    NotAnObject,  // well-formed JSON whose top level is an array, a string, a number ...
    Invalid,      // not well-formed; `error` says why
  };
  Shape shape = Shape::Invalid;
  std::vector<std::string> keys;
  std::string error;

  bool isObject() const { return shape == Shape::Object; }
  bool has(std::string_view key) const;
};

ObjectKeys readObjectKeys(std::string_view text);

}  // namespace qm::json
