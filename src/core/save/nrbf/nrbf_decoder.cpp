/*
 * Decodes the bytes of one serialized message into a Graph of objects, class layouts, array
 * layouts and libraries. Input hands out bytes in order and throws Failure with an offset when
 * they make no sense; decodeGraph turns that exception into a DecodeError. GraphDecoder first
 * reads the header, then loops over a stack of frames, one per object that still lacks values.
 * Starting an object registers it and pushes a frame, so nested data deepens the stack instead of
 * the call chain. References may point forward, so their targets are checked only after the end
 * record.
 */
#include "core/save/nrbf/nrbf_decoder.h"

#include <cstring>
#include <limits>
#include <utility>

namespace qm::nrbf {

// Returns the index of the first member with the wanted name. The scan goes on past that match
// only to learn whether the name occurs again, which it reports through `twice`; pass null when
// duplicates do not matter. With names a, b, a and "a" wanted, the result is 0 and `twice` becomes
// true.
std::optional<std::size_t> ClassLayout::member(std::string_view wanted, bool* twice) const {
  std::optional<std::size_t> found;
  if (twice) *twice = false;
  for (std::size_t i = 0; i < memberNames.size(); ++i) {
    if (memberNames[i] != wanted) continue;
    if (found) {
      if (twice) *twice = true;
      break;
    }
    found = i;
  }
  return found;
}

std::string_view Graph::libraryOf(const ClassLayout& c) const {
  // A layout without a library id came from a system class record, which belongs to the core
  // library.
  if (!c.library) return kCoreLibrarySimpleName;
  auto it = libraries.find(*c.library);
  // An id missing from the table gives an empty view. The view otherwise points into the graph's
  // own strings, so it must not outlive the graph.
  return it == libraries.end() ? std::string_view() : std::string_view(it->second);
}

std::string DecodeError::describe() const { return "byte " + std::to_string(offset) + ": " + message; }

namespace {

// Thrown by Input::failAt from any depth of the decoder and caught only in decodeGraph, so the
// reading methods need no error returns.
struct Failure {
  std::size_t offset;
  std::string message;
};

// Walks the text one sequence at a time. The lead byte fixes the length and the range of the
// second byte; the bytes after that need only the continuation pattern 10xxxxxx. C0, C1 and F5
// upwards are no valid leads and end in the final else. For example, ED A0 80 fails because ED
// limits the second byte to 9F.
bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // no overlong forms
      if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
      return false;
    }
    // The length test has to come first, since it keeps p[i + 1] inside the text when a sequence
    // is cut off at the end.
    if (n - i < len || p[i + 1] < lo || p[i + 1] > hi) return false;
    for (std::size_t k = 2; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += len;
  }
  return true;
}

// Little-endian reads that fail, with the offset, instead of running past the end.
class Input {
 public:
  explicit Input(std::string_view bytes) : bytes_(bytes) {}

  std::size_t offset() const { return pos_; }
  std::size_t remaining() const { return bytes_.size() - pos_; }

  [[noreturn]] void failAt(std::size_t at, std::string message) const { throw Failure{at, std::move(message)}; }
  [[noreturn]] void fail(std::string message) const { failAt(pos_, std::move(message)); }

  // The one place that advances the position. Comparing n with what is left, rather than adding it
  // to the position, cannot overflow for a huge n. The returned view points into the caller's
  // bytes, so text that must last is copied by string().
  std::string_view take(std::size_t n, std::string_view what) {
    if (n > remaining()) {
      fail("the data ends inside " + std::string(what) + " (" + std::to_string(n) + " bytes needed, " +
           std::to_string(remaining()) + " left)");
    }
    std::string_view out = bytes_.substr(pos_, n);
    pos_ += n;
    return out;
  }

  std::uint64_t unsignedLE(std::size_t n, std::string_view what) {
    const std::string_view b = take(n, what);
    std::uint64_t v = 0;
    // The cast to unsigned char stops a byte of 0x80 or more from being sign-extended into the
    // higher bits. Bytes 10 27 give 0x10 | 0x27 << 8 = 0x2710, which is 10000.
    for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(b[i])) << (8 * i);
    return v;
  }
  std::uint8_t u8(std::string_view what) { return static_cast<std::uint8_t>(unsignedLE(1, what)); }
  std::int32_t i32(std::string_view what) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(unsignedLE(4, what)));
  }

  // A count or length: an int32 that must be >= 0 and, when each item takes at least `minBytesEach`
  // bytes, must fit in what is left.
  std::int32_t count(std::string_view what, std::size_t minBytesEach) {
    const std::size_t at = pos_;
    const std::int32_t n = i32(what);
    if (n < 0) failAt(at, std::string(what) + " is negative (" + std::to_string(n) + ")");
    // With minBytesEach 0 only the sign is checked. Array lengths use that, because one short
    // null-run record can stand for many elements, so a length may rightly exceed the bytes left.
    if (minBytesEach > 0 && static_cast<std::uint64_t>(n) * minBytesEach > remaining()) {
      failAt(at, std::string(what) + " of " + std::to_string(n) + " cannot fit in the " + std::to_string(remaining()) +
                     " bytes left");
    }
    return n;
  }

  // A LengthPrefixedString: a 7-bit encoded byte length (at most 5 bytes, at most int32 max), UTF-8.
  std::string string(std::string_view what) {
    const std::size_t at = pos_;
    // Held in 64 bits because five groups of 7 bits can reach 35 bits, which the int32 limit below
    // then cuts down. Bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
    std::uint64_t length = 0;
    for (int i = 0;; ++i) {
      if (i == 5) failAt(at, "the length of " + std::string(what) + " takes more than 5 bytes");
      const std::uint8_t b = u8(what);
      length |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
      if ((b & 0x80) == 0) break;
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      failAt(at, "the length of " + std::string(what) + " is out of range");
    }
    if (length > remaining()) {
      failAt(at, std::string(what) + " declares " + std::to_string(length) + " bytes but only " +
                     std::to_string(remaining()) + " are left");
    }
    // Remembered apart from `at` so that an encoding error points at the text and not at its
    // length prefix.
    const std::size_t textAt = pos_;
    std::string_view text = take(static_cast<std::size_t>(length), what);
    if (!isValidUtf8(text)) failAt(textAt, std::string(what) + " is not valid UTF-8");
    return std::string(text);
  }

 private:
  std::string_view bytes_;
  // Stays at or below bytes_.size(), since take() checks before it adds; remaining() relies on
  // this to avoid wrapping around.
  std::size_t pos_ = 0;
};

// Tells which records define an object with an id of its own. Such a record may stand at the top
// level or inline where a value is expected; object() reads its opening part in both cases.
bool isObjectRecord(RecordType t) {
  switch (t) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
      return true;
    default:
      return false;
  }
}

// The format leaves 18 to 20 unassigned. Checking the byte here means that the later cast to
// RecordType yields a named value.
bool isKnownRecordType(std::uint8_t b) { return b <= 17 || b == 21 || b == 22; }

// The fixed size of a primitive's payload; 0 for the variable-size Char and Decimal.
std::size_t primitiveSize(PrimitiveType t) {
  switch (t) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte:
      return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16:
      return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single:
      return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime:
      return 8;
    default:
      return 0;
  }
}

// Holds the state of one decoding run. It serves for a single run() call, which moves the finished
// graph out.
class GraphDecoder {
 public:
  explicit GraphDecoder(std::string_view bytes) : in_(bytes) {}

  Graph run() {
    readHeader();
    for (;;) {
      // With no object open, only a library, a new object or the end record may follow. An end
      // record that arrives while a frame is open goes through valueRecord() instead and is
      // refused there.
      if (frames_.empty()) {
        const std::size_t at = in_.offset();
        const RecordType type = recordType();
        if (type == RecordType::MessageEnd) break;
        if (type == RecordType::BinaryLibrary) {
          library();
          continue;
        }
        if (!isObjectRecord(type)) {
          in_.failAt(at, "a " + std::string(recordTypeName(type)) + " record cannot stand outside an object");
        }
        object(type, at);
        continue;
      }
      // A completed object is dropped here, and the next turn resumes its parent, or the top level
      // if there is none. An inline object lies above its parent on the stack, so its values are
      // read before the parent's next one, as the stream orders them.
      if (frames_.back().remaining == 0) {
        frames_.pop_back();
        continue;
      }
      nextValue();
    }
    // Checked last because a reference may come before its object: the encoder, for one, refers to
    // the comparer and the pair array before writing them. The kept offset lets the message point
    // at the reference itself.
    for (const auto& [id, at] : references_) {
      if (!graph_.find(id)) in_.failAt(at, "reference to object " + std::to_string(id) + ", which the data never defines");
    }
    if (!graph_.find(graph_.rootId)) in_.failAt(rootAt_, "the root object " + std::to_string(graph_.rootId) + " is missing");
    return std::move(graph_);
  }

 private:
  // An object whose members or elements are still being read.
  struct Frame {
    // An index into graph_.objects rather than a pointer, because that table grows while the frame
    // is open.
    std::size_t object;
    // Counts values, not records: a single null-run record can take away many at once.
    std::uint64_t remaining;
  };

  void readHeader() {
    if (in_.u8("the stream header") != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
      in_.failAt(0, "the data does not start with a stream header");
    }
    // Kept for the check at the end of run(), the first moment at which a missing root can be
    // known.
    rootAt_ = in_.offset();
    graph_.rootId = in_.i32("the root id");
    // Read only to step over its four bytes; the value is not used.
    in_.i32("the header id");
    const std::size_t versionAt = in_.offset();
    const std::int32_t major = in_.i32("the major version");
    const std::int32_t minor = in_.i32("the minor version");
    if (major != 1 || minor != 0) {
      in_.failAt(versionAt, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }
  }

  RecordType recordType() {
    const std::size_t at = in_.offset();
    const std::uint8_t b = in_.u8("a record type");
    if (!isKnownRecordType(b)) in_.failAt(at, "unknown record type " + std::to_string(b));
    const auto type = static_cast<RecordType>(b);
    if (type == RecordType::MethodCall || type == RecordType::MethodReturn) {
      in_.failAt(at, "a remoting " + std::string(recordTypeName(type)) + " record is not an object graph");
    }
    return type;
  }

  PrimitiveType primitiveType() {
    const std::size_t at = in_.offset();
    const std::uint8_t b = in_.u8("a primitive type");
    // The format assigns no type to 4, and 17 and 18 (null and string) cannot describe a payload
    // without a record header. primitive() therefore only sees types it can read.
    if (b < 1 || b > 16 || b == 4) in_.failAt(at, "invalid primitive type " + std::to_string(b));
    return static_cast<PrimitiveType>(b);
  }

  BinaryType binaryType() {
    const std::size_t at = in_.offset();
    const std::uint8_t b = in_.u8("a member type");
    if (b > 7) in_.failAt(at, "invalid member type " + std::to_string(b));
    return static_cast<BinaryType>(b);
  }

  std::int32_t knownLibrary() {
    const std::size_t at = in_.offset();
    const std::int32_t id = in_.i32("a library id");
    // A library has to be defined earlier in the stream than the class that names it, unlike
    // objects, which may be referenced ahead of their definition.
    if (!graph_.libraries.contains(id)) in_.failAt(at, "library " + std::to_string(id) + " is not defined before its use");
    return id;
  }

  void library() {
    const std::size_t at = in_.offset();
    const std::int32_t id = in_.i32("a library id");
    std::string name = in_.string("a library name");
    // emplace leaves an existing entry alone and reports false, so a repeated id is an error even
    // when both names agree.
    if (!graph_.libraries.emplace(id, std::move(name)).second) {
      in_.failAt(at, "library id " + std::to_string(id) + " is defined twice");
    }
  }

  // The payload of a primitive written without a record header.
  Value primitive(PrimitiveType type) {
    // Signed types narrower than 64 bits are sign-extended into `bits`, so an SByte byte FF is
    // stored as 64 one bits, which reads back as -1. Unsigned and floating-point types keep their
    // raw bit pattern, with zeros above it. A Decimal is written as text; it is read to move past
    // it and its value is not kept.
    Value v;
    v.kind = Value::Kind::Primitive;
    v.primitive = type;
    const std::string_view what = primitiveTypeName(type);
    switch (type) {
      case PrimitiveType::Boolean: v.bits = in_.u8(what) != 0; break;
      case PrimitiveType::SByte: v.bits = static_cast<std::uint64_t>(static_cast<std::int8_t>(in_.u8(what))); break;
      case PrimitiveType::Int16:
        v.bits = static_cast<std::uint64_t>(static_cast<std::int16_t>(static_cast<std::uint16_t>(in_.unsignedLE(2, what))));
        break;
      case PrimitiveType::Int32:
        v.bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(in_.unsignedLE(4, what)))));
        break;
      case PrimitiveType::Char: v.bits = character(); break;
      case PrimitiveType::Decimal: in_.string("a decimal"); break;
      default: v.bits = in_.unsignedLE(primitiveSize(type), what); break;
    }
    return v;
  }

  // A Char is one UTF-16 unit written as UTF-8: one to three bytes.
  std::uint64_t character() {
    const std::size_t at = in_.offset();
    const auto lead = static_cast<unsigned char>(in_.take(1, "a character")[0]);
    // The lead byte alone gives the number of bytes that follow; 3 marks a lead that cannot start
    // a single UTF-16 unit, such as the F0 of a four-byte sequence.
    const std::size_t extra = lead < 0x80 ? 0 : lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : 3;
    if (extra == 3) in_.failAt(at, "invalid character");
    std::string bytes(1, static_cast<char>(lead));
    bytes += in_.take(extra, "a character");
    if (!isValidUtf8(bytes)) in_.failAt(at, "invalid character");
    // Strips the length marker from the lead, then adds six bits per following byte. For E2 82 AC:
    // 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC.
    std::uint64_t code = extra == 0 ? lead : lead & (extra == 1 ? 0x1F : 0x0F);
    for (std::size_t i = 1; i < bytes.size(); ++i) code = (code << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return code;
  }

  // Elements of a primitive array, checked and dropped.
  void primitiveElements(PrimitiveType type, std::uint64_t count) {
    const std::size_t size = primitiveSize(type);
    if (size > 0) {
      // Dividing the remaining bytes avoids multiplying an unchecked count. With 10 bytes left and
      // 4-byte items, 2 fit and a count of 3 fails.
      if (count > in_.remaining() / size) in_.fail("an array of " + std::to_string(count) + " " +
                                                   std::string(primitiveTypeName(type)) + " values cannot fit in the " +
                                                   std::to_string(in_.remaining()) + " bytes left");
      in_.take(static_cast<std::size_t>(count * size), "an array of primitives");
      return;
    }
    // Char and Decimal have no fixed size but take at least one byte each, so a count above the
    // bytes left cannot be met. This bounds the loop below.
    if (count > in_.remaining()) in_.fail("an array of " + std::to_string(count) + " values cannot fit in the " +
                                          std::to_string(in_.remaining()) + " bytes left");
    for (std::uint64_t i = 0; i < count; ++i) primitive(type);
  }

  // Reads the extra data that follows a member type in the stream. Which data exists depends on
  // the type: a primitive code, a class name, or a class name with its library. The other types
  // carry none.
  MemberType typeInfo(BinaryType binary) {
    MemberType t;
    t.binaryType = binary;
    switch (binary) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        t.primitive = primitiveType();
        break;
      case BinaryType::SystemClass:
        t.className = in_.string("a class name");
        break;
      case BinaryType::Class:
        t.className = in_.string("a class name");
        t.library = knownLibrary();
        break;
      default:
        break;
    }
    return t;
  }

  // Registers an object under its id before its values are read. `layout` indexes graph_.classes
  // or graph_.arrays according to `kind` and is unused for strings. Negative ids are accepted; the
  // encoder writes them for pairs.
  std::size_t addObject(Object::Kind kind, std::int32_t id, std::size_t layout, std::size_t at) {
    if (id == 0) in_.failAt(at, "object id 0 is not allowed");
    const std::size_t index = graph_.objects.size();
    // The index is taken before the push_back below, so it is exactly the position the new object
    // will get.
    if (!graph_.objectIndex.emplace(id, index).second) {
      in_.failAt(at, "object id " + std::to_string(id) + " is defined twice");
    }
    Object o;
    o.kind = kind;
    o.id = id;
    o.offset = at;
    o.layout = layout;
    graph_.objects.push_back(std::move(o));
    return index;
  }

  void pushFrame(std::size_t object, std::uint64_t count) {
    // An object without values gets no frame: it is complete as soon as it is registered.
    if (count > 0) frames_.push_back({object, count});
  }

  // ClassInfo, optionally MemberTypeInfo and LibraryId; returns the id.
  std::int32_t classRecord(bool typed, bool system, std::size_t at) {
    const std::int32_t id = in_.i32("an object id");
    ClassLayout layout;
    layout.name = in_.string("a class name");
    // A member takes at least one byte for its name's length and, in a typed record, one more for
    // its type. That bounds the reserve calls below by the size of the input.
    const std::int32_t members = in_.count("the member count", typed ? 2 : 1);
    layout.memberNames.reserve(static_cast<std::size_t>(members));
    for (std::int32_t i = 0; i < members; ++i) layout.memberNames.push_back(in_.string("a member name"));
    if (typed) {
      std::vector<BinaryType> kinds;
      kinds.reserve(static_cast<std::size_t>(members));
      // The stream lists the type bytes of the members together and only then their extra data, so
      // two passes are needed.
      for (std::int32_t i = 0; i < members; ++i) kinds.push_back(binaryType());
      layout.memberTypes.reserve(kinds.size());
      for (BinaryType k : kinds) layout.memberTypes.push_back(typeInfo(k));
    }
    if (!system) layout.library = knownLibrary();
    graph_.classes.push_back(std::move(layout));
    // The layout must already be in graph_.classes, as its index is derived from the new size.
    // Later ClassWithId records find it through this object.
    const std::size_t object = addObject(Object::Kind::Class, id, graph_.classes.size() - 1, at);
    pushFrame(object, static_cast<std::uint64_t>(members));
    return id;
  }

  std::int32_t arrayRecord(RecordType type, std::size_t at) {
    const std::int32_t id = in_.i32("an object id");
    ArrayLayout layout;
    std::uint64_t total = 1;
    if (type == RecordType::BinaryArray) {
      const std::size_t kindAt = in_.offset();
      const std::uint8_t kind = in_.u8("an array kind");
      if (kind > 5) in_.failAt(kindAt, "invalid array kind " + std::to_string(kind));
      layout.arrayType = static_cast<BinaryArrayType>(kind);
      const std::size_t rankAt = in_.offset();
      // Four bytes per dimension is the size of the length that must follow for each.
      const std::int32_t rank = in_.count("the array rank", 4);
      const bool multi = layout.arrayType == BinaryArrayType::Rectangular ||
                         layout.arrayType == BinaryArrayType::RectangularOffset;
      if (rank < 1 || rank > 32 || (!multi && rank != 1)) in_.failAt(rankAt, "invalid array rank " + std::to_string(rank));
      for (std::int32_t i = 0; i < rank; ++i) {
        const std::int32_t length = in_.count("an array length", 0);
        layout.lengths.push_back(length);
        total *= static_cast<std::uint64_t>(length);
        // Checked after each factor. Both factors are at most int32 max at that point, so the
        // 64-bit product cannot overflow. Lengths 65536 and 65536 give 4294967296 and are refused.
        if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
          in_.failAt(rankAt, "the array holds more elements than .NET allows");
        }
      }
      // Relies on the three kinds with lower bounds being the last in the enum. The bounds are
      // read to keep the position right and then dropped.
      if (layout.arrayType >= BinaryArrayType::SingleOffset) {
        for (std::int32_t i = 0; i < rank; ++i) in_.i32("an array lower bound");
      }
      layout.item = typeInfo(binaryType());
    } else {
      const std::int32_t length = in_.count("the array length", 0);
      layout.lengths.push_back(length);
      total = static_cast<std::uint64_t>(length);
      if (type == RecordType::ArraySinglePrimitive) {
        layout.item.binaryType = BinaryType::Primitive;
        layout.item.primitive = primitiveType();
      } else {
        layout.item.binaryType = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
      }
    }
    graph_.arrays.push_back(std::move(layout));
    const std::size_t object = addObject(Object::Kind::Array, id, graph_.arrays.size() - 1, at);
    const MemberType& item = graph_.arrays.back().item;
    // Primitive elements follow as bare payloads and are consumed at once, leaving the object's
    // value list empty. Other elements are records, read one at a time through the frame.
    if (item.binaryType == BinaryType::Primitive) {
      primitiveElements(item.primitive, total);
    } else {
      pushFrame(object, total);
    }
    return id;
  }

  // Reads the record starting an object (its type byte already read at `at`); returns the object's id.
  std::int32_t object(RecordType type, std::size_t at) {
    switch (type) {
      case RecordType::ClassWithId: {
        const std::int32_t id = in_.i32("an object id");
        const std::size_t metaAt = in_.offset();
        const std::int32_t metadataId = in_.i32("a metadata id");
        const Object* meta = graph_.find(metadataId);
        if (!meta || meta->kind != Object::Kind::Class) {
          in_.failAt(metaAt, "metadata id " + std::to_string(metadataId) + " names no class read before");
        }
        // The index is copied out before addObject(), which appends to the object table that
        // `meta` was looked up in. The metadata id may name another ClassWithId object, since that
        // one carries the same layout index.
        const std::size_t layout = meta->layout;
        const std::size_t object = addObject(Object::Kind::Class, id, layout, at);
        pushFrame(object, graph_.classes[layout].memberNames.size());
        return id;
      }
      case RecordType::SystemClassWithMembers: return classRecord(false, true, at);
      case RecordType::ClassWithMembers: return classRecord(false, false, at);
      case RecordType::SystemClassWithMembersAndTypes: return classRecord(true, true, at);
      case RecordType::ClassWithMembersAndTypes: return classRecord(true, false, at);
      case RecordType::BinaryObjectString: {
        const std::int32_t id = in_.i32("an object id");
        std::string text = in_.string("a string");
        const std::size_t object = addObject(Object::Kind::String, id, 0, at);
        graph_.objects[object].text = std::move(text);
        return id;
      }
      default: return arrayRecord(type, at);
    }
  }

  // A value written as a record: null, a reference, a boxed primitive or an object of its own.
  Value valueRecord(bool inArray, std::uint64_t slotsLeft) {
    for (;;) {
      const std::size_t at = in_.offset();
      const RecordType type = recordType();
      Value v;
      switch (type) {
        case RecordType::BinaryLibrary:
          library();
          continue;
        case RecordType::ObjectNull:
          // A Value left at its defaults stands for null.
          return v;
        case RecordType::ObjectNullMultiple256:
        case RecordType::ObjectNullMultiple: {
          if (!inArray) in_.failAt(at, "a run of nulls outside an array");
          const std::uint64_t n = type == RecordType::ObjectNullMultiple256
                                      ? in_.u8("a null count")
                                      : static_cast<std::uint64_t>(in_.count("a null count", 0));
          // Without the upper bound, the subtraction in nextValue() would wrap the frame's
          // counter; a run of zero would make no progress.
          if (n == 0 || n > slotsLeft) {
            in_.failAt(at, "a run of " + std::to_string(n) + " nulls where " + std::to_string(slotsLeft) +
                               " elements are left");
          }
          v.kind = Value::Kind::NullRun;
          v.bits = n;
          return v;
        }
        case RecordType::MemberReference: {
          const std::int32_t id = in_.i32("a referenced id");
          if (id == 0) in_.failAt(at, "reference to object id 0");
          references_.emplace_back(id, at);
          v.kind = Value::Kind::Reference;
          // Going through uint32 keeps a negative id in the low 32 bits: -4 is stored as
          // 0xFFFFFFFC, and narrowing to int32 gives -4 again.
          v.bits = static_cast<std::uint32_t>(id);
          return v;
        }
        case RecordType::MemberPrimitiveTyped:
          return primitive(primitiveType());
        default:
          if (!isObjectRecord(type)) {
            in_.failAt(at, "a " + std::string(recordTypeName(type)) + " record where a value belongs");
          }
          v.kind = Value::Kind::Reference;
          // object() returns once the object is registered. Its members follow in later turns of
          // run(), so the reference is stored in the parent while the target may still be
          // incomplete.
          v.bits = static_cast<std::uint32_t>(object(type, at));
          return v;
      }
    }
  }

  // Reads the next member or element of the innermost unfinished object.
  void nextValue() {
    // The frame is addressed by index because reading a value can push another frame, which may
    // move the vector's storage and leaves this frame no longer on top.
    const std::size_t frame = frames_.size() - 1;
    const std::size_t objectIndex = frames_[frame].object;
    const Object& o = graph_.objects[objectIndex];
    Value v;
    if (o.kind == Object::Kind::Class) {
      const ClassLayout& layout = graph_.classes[o.layout];
      // Members are read in declaration order, so the number left gives the position: with 4
      // members and 3 left, the next is index 1.
      const std::size_t member = layout.memberNames.size() - static_cast<std::size_t>(frames_[frame].remaining);
      --frames_[frame].remaining;
      // Only members declared primitive come without a record header. A layout from an untyped
      // class record has no member types, so its members are read as records.
      if (!layout.memberTypes.empty() && layout.memberTypes[member].binaryType == BinaryType::Primitive) {
        v = primitive(layout.memberTypes[member].primitive);
      } else {
        v = valueRecord(false, 1);
      }
    } else {
      v = valueRecord(true, frames_[frame].remaining);
      // A null run is stored as one Value but uses up as many elements as it stands for, so an
      // array's value list can be shorter than its length.
      frames_[frame].remaining -= v.kind == Value::Kind::NullRun ? v.bits : 1;
    }
    // Stored after the read: an inline object read just now was appended to the table meanwhile.
    graph_.objects[objectIndex].values.push_back(v);
  }

  Input in_;
  Graph graph_;
  std::vector<Frame> frames_;
  std::vector<std::pair<std::int32_t, std::size_t>> references_;  // id, where it was referenced
  std::size_t rootAt_ = 0;
};

}  // namespace

GraphResult decodeGraph(std::string_view bytes) {
  GraphResult result;
  try {
    // The graph is set only when run() returns, so a failure leaves it empty and no partial result
    // gets out. Exceptions other than Failure pass through to the caller.
    result.graph = GraphDecoder(bytes).run();
  } catch (const Failure& f) {
    result.error = {f.offset, f.message};
  }
  return result;
}

}  // namespace qm::nrbf
