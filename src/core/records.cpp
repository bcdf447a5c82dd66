/*
 * Turns a field kind into a lower-case word, with "unknown" for a value cast from outside the
 * enum.
 */
#include "core/records.h"

namespace qm {

std::string_view fieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Int32: return "int32";
    case FieldKind::Int64: return "int64";
    case FieldKind::Float: return "float";
    case FieldKind::Bool: return "bool";
    case FieldKind::String: return "string";
  }
  return "unknown";
}

}  // namespace qm
