#pragma once
// Picks one collection out of a decoded graph: checks that the root is the Dictionary the caller expects
// and reads its Version, HashSize and pairs the way .NET's deserialization does (members by name; no
// table means no pairs, whatever the file holds; a null comparer means the default one).
// Record classes are matched by class name in any library and any version; members are matched by name,
// a missing member keeps its default and an unknown one is skipped, as Mono does. Anything else off the
// expected shape is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/nrbf/nrbf_collection_shape.h"

namespace qm::nrbf {

enum class DecodeStatus : std::uint8_t {
  Ok,
  WrongType,  // a sound graph whose root is not the expected collection type
  Malformed,  // not a sound graph, or a collection .NET would refuse to load
};

// A field as read; monostate when the record did not have it.
using FieldValue = std::variant<std::monostate, std::int32_t, std::int64_t, float, bool, OptionalString>;

struct DecodedPair {
  std::int64_t key = 0;
  std::int32_t value = 0;           // Int32 maps
  std::vector<FieldValue> fields;   // record maps, in the shape's field order
};

struct DecodedCollection {
  DecodeStatus status = DecodeStatus::Malformed;
  std::string error;  // names the byte offset
  std::int32_t version = 0;
  std::int32_t hashSize = 0;
  std::vector<DecodedPair> pairs;
};

DecodedCollection decodeCollectionGraph(std::string_view bytes, const CollectionShape& shape);

}  // namespace qm::nrbf
