/*
 * Writes a dictionary as a binary message into one growing string. The constructor emits the
 * header, the dictionary object, its comparer and the opening of the pair array; pair() then
 * supplies the array's elements. In a map of records, a pair holds only a reference to an id
 * reserved for its record, and record() writes the objects afterwards in the same order. finish()
 * checks the counts and adds the end record. The calls must come in that order because nothing
 * already written is revisited.
 */
#include "core/save/nrbf/nrbf_encoder.h"

#include <bit>
#include <stdexcept>

#include "core/save/nrbf/nrbf_format.h"
#include "core/save/nrbf/nrbf_type_names.h"

namespace qm::nrbf {
namespace {

// Ids of the objects the constructor writes. They are fixed because the dictionary refers to the
// other two before they are written.
constexpr std::int32_t kDictionaryId = 1;
constexpr std::int32_t kComparerId = 2;
constexpr std::int32_t kPairArrayId = 3;

void putU8(std::string& out, std::uint8_t v) { out.push_back(static_cast<char>(v)); }
void putRecord(std::string& out, RecordType t) { putU8(out, static_cast<std::uint8_t>(t)); }
void putBinaryType(std::string& out, BinaryType t) { putU8(out, static_cast<std::uint8_t>(t)); }
void putPrimitiveType(std::string& out, PrimitiveType t) { putU8(out, static_cast<std::uint8_t>(t)); }

void putU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) putU8(out, static_cast<std::uint8_t>(v >> (8 * i)));
}
void putI32(std::string& out, std::int32_t v) { putU32(out, static_cast<std::uint32_t>(v)); }
void putI64(std::string& out, std::int64_t v) {
  const auto u = static_cast<std::uint64_t>(v);
  putU32(out, static_cast<std::uint32_t>(u));
  // Low half first, so the eight bytes together are little-endian.
  putU32(out, static_cast<std::uint32_t>(u >> 32));
}

// LengthPrefixedString: the UTF-8 byte length, 7 bits at a time, low bits first.
void putString(std::string& out, std::string_view s) {
  auto n = static_cast<std::uint32_t>(s.size());
  while (n >= 0x80) {
    // The cast keeps the low 8 bits, of which the top one says that more follow. For 300, 300 |
    // 0x80 is 0x1AC, written as AC; then 300 >> 7 = 2 is written as 02.
    putU8(out, static_cast<std::uint8_t>(n | 0x80));
    n >>= 7;
  }
  putU8(out, static_cast<std::uint8_t>(n));
  out.append(s);
}

PrimitiveType primitiveOf(KeyType k) { return k == KeyType::Int64 ? PrimitiveType::Int64 : PrimitiveType::Int32; }

PrimitiveType primitiveOf(FieldKind k) {
  switch (k) {
    case FieldKind::Int32: return PrimitiveType::Int32;
    case FieldKind::Int64: return PrimitiveType::Int64;
    case FieldKind::Float: return PrimitiveType::Single;
    case FieldKind::Bool: return PrimitiveType::Boolean;
    case FieldKind::String: break;
  }
  return PrimitiveType::String;
}

std::string_view coreKeyName(KeyType k) { return k == KeyType::Int64 ? "System.Int64" : "System.Int32"; }

}  // namespace

DictionaryEncoder::DictionaryEncoder(const CollectionShape& shape, std::string_view library, std::int32_t version,
                                     std::int32_t hashSize, std::int32_t count)
    : shape_(shape), count_(count) {
  // The library name is checked only for record values; an Int32 map writes no library record.
  if (shape_.record && !isValidLibraryName(library)) {
    throw std::invalid_argument("invalid library name '" + std::string(library) + "'");
  }
  // A hash size of 0 means that the pair array is left out below, so pairs would have no place.
  // The opposite case is allowed: a table with no pairs is written as an array of length 0.
  if (count < 0 || (hashSize == 0 && count > 0)) {
    throw std::invalid_argument("a dictionary without a table cannot hold pairs");
  }
  library_ = userLibrary(library);
  const std::string keyArg = coreTypeArgument(coreKeyName(shape_.key));
  const std::string valueArg = shape_.record ? userTypeArgument(shape_.record->className, library_)
                                             : coreTypeArgument("System.Int32");
  const CollectionTypeNames names = collectionTypeNames(keyArg, valueArg);
  // Kept because the first pair's class record is written after the constructor has returned.
  pairName_ = names.pair;
  const bool hasTable = hashSize != 0;
  // Type names take about 1.3 KB; a pair with its record well under a hundred bytes.
  out_.reserve(2048 + static_cast<std::size_t>(count) * (shape_.record ? 96 : 16));

  putRecord(out_, RecordType::SerializedStreamHeader);
  putI32(out_, kDictionaryId);  // root
  putI32(out_, -1);             // header id
  putI32(out_, 1);
  putI32(out_, 0);

  putRecord(out_, RecordType::SystemClassWithMembersAndTypes);
  putI32(out_, kDictionaryId);
  putString(out_, names.dictionary);
  // The order from here is fixed by the format: member count, names, type bytes, extra data for
  // the types, then the values. The four `hasTable` conditions must agree with this count, or a
  // reader would take later bytes for the wrong thing.
  putI32(out_, hasTable ? 4 : 3);
  putString(out_, "Version");
  putString(out_, "Comparer");
  putString(out_, "HashSize");
  if (hasTable) putString(out_, "KeyValuePairs");
  putBinaryType(out_, BinaryType::Primitive);
  putBinaryType(out_, BinaryType::SystemClass);
  putBinaryType(out_, BinaryType::Primitive);
  if (hasTable) putBinaryType(out_, BinaryType::SystemClass);
  putPrimitiveType(out_, PrimitiveType::Int32);
  putString(out_, names.comparer);
  putPrimitiveType(out_, PrimitiveType::Int32);
  if (hasTable) putString(out_, names.pairArray);
  putI32(out_, version);
  putRecord(out_, RecordType::MemberReference);
  putI32(out_, kComparerId);
  putI32(out_, hashSize);
  if (hasTable) {
    putRecord(out_, RecordType::MemberReference);
    putI32(out_, kPairArrayId);
  }

  putRecord(out_, RecordType::SystemClassWithMembersAndTypes);
  putI32(out_, kComparerId);
  putString(out_, names.comparer);
  // With no members, neither types nor values follow.
  putI32(out_, 0);

  if (hasTable) {
    putRecord(out_, RecordType::BinaryArray);
    putI32(out_, kPairArrayId);
    putU8(out_, static_cast<std::uint8_t>(BinaryArrayType::Single));
    putI32(out_, 1);  // rank
    putI32(out_, count);
    putBinaryType(out_, BinaryType::SystemClass);
    putString(out_, names.pair);
  }
}

void DictionaryEncoder::pairHeader(std::int64_t key) {
  if (pairsWritten_ >= count_) throw std::logic_error("more pairs than declared");
  // Pairs are value types, which carry negative ids, yet they draw from the same counter as the
  // rest. With nextId_ at 4 in a record map, the first pair is -4, the library 5 and its record 6;
  // the next pair is -7 and its record 8.
  const std::int32_t pairId = -(nextId_++);
  if (pairsWritten_ == 0) {
    if (shape_.record) {
      libraryId_ = nextId_++;
      // Must come before the pair's class record, which names this library as the home of its
      // value type.
      putRecord(out_, RecordType::BinaryLibrary);
      putI32(out_, libraryId_);
      putString(out_, library_);
    }
    putRecord(out_, RecordType::SystemClassWithMembersAndTypes);
    putI32(out_, pairId);
    putString(out_, pairName_);
    putI32(out_, 2);
    putString(out_, "key");
    putString(out_, "value");
    putBinaryType(out_, BinaryType::Primitive);
    putBinaryType(out_, shape_.record ? BinaryType::Class : BinaryType::Primitive);
    putPrimitiveType(out_, primitiveOf(shape_.key));
    if (shape_.record) {
      putString(out_, shape_.record->className);
      putI32(out_, libraryId_);
    } else {
      putPrimitiveType(out_, PrimitiveType::Int32);
    }
    firstPairId_ = pairId;
  } else {
    // Later pairs take names and types from the first one by its id, so only the values follow.
    putRecord(out_, RecordType::ClassWithId);
    putI32(out_, pairId);
    putI32(out_, firstPairId_);
  }
  if (shape_.key == KeyType::Int64) {
    putI64(out_, key);
  } else {
    putI32(out_, static_cast<std::int32_t>(key));
  }
  ++pairsWritten_;
}

void DictionaryEncoder::pair(std::int64_t key, std::int32_t value) {
  if (shape_.record) throw std::logic_error("a record map's pair needs its record");
  pairHeader(key);
  putI32(out_, value);
}

void DictionaryEncoder::pair(std::int64_t key) {
  if (!shape_.record) throw std::logic_error("an Int32 map's pair needs its value");
  pairHeader(key);
  // Reserves the id now and writes a forward reference; record() later uses the ids in this order,
  // so records must be passed in the order of their pairs.
  const std::int32_t recordId = nextId_++;
  recordIds_.push_back(recordId);
  putRecord(out_, RecordType::MemberReference);
  putI32(out_, recordId);
}

void DictionaryEncoder::stringValue(const OptionalString& s) {
  if (!s) {
    putRecord(out_, RecordType::ObjectNull);
    return;
  }
  // The first empty string is written as an object and later ones refer to it. Other strings get a
  // new object each time, even when their text is equal.
  if (s->empty() && emptyStringId_ != 0) {
    putRecord(out_, RecordType::MemberReference);
    putI32(out_, emptyStringId_);
    return;
  }
  const std::int32_t id = nextId_++;
  if (s->empty()) emptyStringId_ = id;
  putRecord(out_, RecordType::BinaryObjectString);
  putI32(out_, id);
  putString(out_, *s);
}

void DictionaryEncoder::record(std::span<const FieldRef> fields) {
  // Enforces the order: records start only after the declared number of pairs has been written.
  if (!shape_.record || pairsWritten_ != count_ || recordsWritten_ >= recordIds_.size()) {
    throw std::logic_error("records follow all pairs of a record map, one per pair");
  }
  const std::span<const FieldShape> shapes = shape_.record->fields;
  if (fields.size() != shapes.size()) throw std::logic_error("a record needs every field");
  const std::int32_t id = recordIds_[recordsWritten_];
  if (recordsWritten_ == 0) {
    putRecord(out_, RecordType::ClassWithMembersAndTypes);
    putI32(out_, id);
    putString(out_, shape_.record->className);
    putI32(out_, static_cast<std::int32_t>(shapes.size()));
    for (const FieldShape& f : shapes) putString(out_, f.name);
    for (const FieldShape& f : shapes) {
      putBinaryType(out_, f.kind == FieldKind::String ? BinaryType::String : BinaryType::Primitive);
    }
    for (const FieldShape& f : shapes) {
      // String members have no extra data, so a primitive code is written only for the others.
      if (f.kind != FieldKind::String) putPrimitiveType(out_, primitiveOf(f.kind));
    }
    putI32(out_, libraryId_);
  } else {
    putRecord(out_, RecordType::ClassWithId);
    putI32(out_, id);
    // The first record's id stands for the layout written with it.
    putI32(out_, recordIds_.front());
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldRef& f = fields[i];
    // Compares the variant's index with the enum value, so the alternatives of FieldRef must stay
    // in the order of FieldKind.
    if (f.index() != static_cast<std::size_t>(shapes[i].kind)) throw std::logic_error("a field of the wrong kind");
    // Values are written bare, without a record header, except strings, which are records. A float
    // goes out as its bit pattern: 1.0f is 0x3F800000, written 00 00 80 3F.
    if (const auto* v = std::get_if<std::int32_t>(&f)) putI32(out_, *v);
    else if (const auto* l = std::get_if<std::int64_t>(&f)) putI64(out_, *l);
    else if (const auto* x = std::get_if<float>(&f)) putU32(out_, std::bit_cast<std::uint32_t>(*x));
    else if (const auto* b = std::get_if<bool>(&f)) putU8(out_, *b ? 1 : 0);
    else stringValue(*std::get<const OptionalString*>(f));
  }
  ++recordsWritten_;
}

// Moves the buffer out, so the encoder is spent afterwards. For an Int32 map, both record counts
// are 0 and only the pairs matter.
std::string DictionaryEncoder::finish() {
  if (pairsWritten_ != count_ || recordsWritten_ != recordIds_.size()) {
    throw std::logic_error("the dictionary is missing pairs or records");
  }
  putRecord(out_, RecordType::MessageEnd);
  return std::move(out_);
}

}  // namespace qm::nrbf
