#pragma once
// Writes one collection graph exactly as Mono's BinaryFormatter writes a Dictionary of the same content:
// the same records in the same order with the same object ids.
//
// Layout: header; the dictionary (id 1) with Version, Comparer, HashSize and, once it has a table,
// KeyValuePairs; the comparer (id 2); the pair array (id 3) with the pairs inline (negative ids, the
// record library just before the first pair of a record map, each value a reference to its record); then
// the records in pair order, their strings inline. Ids are handed out in the order objects are met.
// Strings: BinaryFormatter shares a string only when it is the same instance; our values are distinct
// strings, so each gets its own record, except the empty string, of which .NET has only one instance.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/save/nrbf/nrbf_collection_shape.h"

namespace qm::nrbf {

// One field of a record being written, by value, strings by pointer.
using FieldRef = std::variant<std::int32_t, std::int64_t, float, bool, const OptionalString*>;

class DictionaryEncoder {
 public:
  // `library` is the record classes' library simple name (see isValidLibraryName); it is not used for
  // Int32 maps. A `hashSize` of 0 means a dictionary that never had a table, and so no pairs.
  // Throws std::invalid_argument for an invalid library name or pairs without a table.
  DictionaryEncoder(const CollectionShape& shape, std::string_view library, std::int32_t version,
                    std::int32_t hashSize, std::int32_t count);

  // Exactly `count` pairs, in enumeration order; for record maps the records follow with record(), in the
  // same order, after the last pair.
  void pair(std::int64_t key, std::int32_t value);
  void pair(std::int64_t key);
  void record(std::span<const FieldRef> fields);

  // The finished bytes. Throws std::logic_error when pairs or records are missing.
  std::string finish();

 private:
  void pairHeader(std::int64_t key);
  void stringValue(const OptionalString& s);

  CollectionShape shape_;
  std::string library_;
  std::string pairName_;
  std::int32_t count_;
  std::string out_;
  std::int32_t nextId_ = 4;
  std::int32_t pairsWritten_ = 0;
  std::int32_t firstPairId_ = 0;
  std::int32_t libraryId_ = 0;
  std::vector<std::int32_t> recordIds_;
  std::size_t recordsWritten_ = 0;
  std::int32_t emptyStringId_ = 0;
};

}  // namespace qm::nrbf
