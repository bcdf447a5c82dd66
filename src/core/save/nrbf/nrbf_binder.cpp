/*
 * Walks a decoded object graph from its root and flattens it into plain keys, values and fields,
 * checking each type name, value kind and reference on the way. decodeCollectionGraph first has
 * the bytes decoded, then hands the graph to a Binder. The Binder descends from the dictionary to
 * its pair array, to each pair and to the record a pair refers to. The first mismatch throws a
 * BindFailure, which ends the walk at any depth and is turned back into a status and message at
 * the entry point. A caller therefore gets either the full collection or none of it.
 */
#include "core/save/nrbf/nrbf_binder.h"

#include <bit>
#include <optional>

#include "core/save/nrbf/nrbf_decoder.h"
#include "core/save/nrbf/nrbf_type_names.h"

namespace qm::nrbf {

// Used in error messages only, so it gives short names, as in "Dictionary<Int64, Int32>"; the
// names compared with the file come from keyTypeName.
std::string describe(const CollectionShape& shape) {
  std::string out = "Dictionary<";
  out += shape.key == KeyType::Int64 ? "Int64" : "Int32";
  out += ", ";
  out += shape.record ? shape.record->className : std::string_view("Int32");
  out += ">";
  return out;
}

namespace {

// Carries the two things decodeCollectionGraph copies into its result when the walk stops.
struct BindFailure {
  DecodeStatus status;
  std::string message;
};

// Must stay the full .NET name, since isCoreType compares it exactly with the name in the file.
std::string_view keyTypeName(KeyType k) { return k == KeyType::Int64 ? "System.Int64" : "System.Int32"; }
PrimitiveType keyPrimitive(KeyType k) { return k == KeyType::Int64 ? PrimitiveType::Int64 : PrimitiveType::Int32; }

// The library is reduced to its simple name before the comparison, so the rest of its qualified
// name plays no part.
bool isCoreType(const QualifiedTypeName& t, std::string_view name) {
  return t.type == name && librarySimpleName(t.library) == kCoreLibrarySimpleName;
}

// Keeps references to the graph and the shape, so both must outlive it. The graph's rootId must
// name an object in it.
class Binder {
 public:
  Binder(const Graph& graph, const CollectionShape& shape) : g_(graph), shape_(shape) {}

  // The root's type is checked before any member is read: a different type ends as WrongType,
  // while each failure after that point is Malformed.
  DecodedCollection run() {
    DecodedCollection out;
    const Object& root = *g_.find(g_.rootId);
    if (root.kind != Object::Kind::Class) {
      wrongType(std::string("the file holds ") + (root.kind == Object::Kind::String ? "a string" : "an array") +
                ", not a " + describe(shape_));
    }
    const ClassLayout& layout = g_.classOf(root);
    if (!isSystemClass(layout) || !matchesCollection(layout.name, "System.Collections.Generic.Dictionary`2")) {
      wrongType("the file holds " + layout.name + ", not a " + describe(shape_));
    }
    out.version = int32Member(root, "Version");
    out.hashSize = int32Member(root, "HashSize");
    checkComparer(root);
    if (out.hashSize < 0) malformed(root, "negative HashSize " + std::to_string(out.hashSize));
    // With a HashSize of 0 the KeyValuePairs member isn't even looked up, so a missing or null one
    // is no error; with a HashSize of 3 either is refused.
    if (out.hashSize != 0) out.pairs = pairs(root);
    out.status = DecodeStatus::Ok;
    return out;
  }

 private:
  [[noreturn]] void wrongType(std::string message) const { throw BindFailure{DecodeStatus::WrongType, std::move(message)}; }
  // Being noreturn, this lets callers use a pointer right after testing it. The offset is that of
  // the object passed as `at`, so pass the one nearest the fault.
  [[noreturn]] void malformed(const Object& at, std::string message) const {
    throw BindFailure{DecodeStatus::Malformed, "byte " + std::to_string(at.offset) + ": " + std::move(message)};
  }

  bool isSystemClass(const ClassLayout& c) const { return g_.libraryOf(c) == kCoreLibrarySimpleName; }

  // Whether `name` is `definition` over this collection's key and value types.
  bool matchesCollection(std::string_view name, std::string_view definition) const {
    const std::optional<ParsedTypeName> parsed = parseTypeName(name);
    if (!parsed || parsed->isArray || parsed->definition != definition || parsed->arguments.size() != 2) return false;
    if (!isCoreType(parsed->arguments[0], keyTypeName(shape_.key))) return false;
    const QualifiedTypeName& value = parsed->arguments[1];
    if (!shape_.record) return isCoreType(value, "System.Int32");
    // A record's library only has to have a simple name; which one it is doesn't matter.
    return value.type == shape_.record->className && !librarySimpleName(value.library).empty();
  }

  // Returns null only for an absent member that isn't required, so callers passing true
  // dereference the result directly. A name that occurs twice is refused even for an optional
  // member, as either value could be meant.
  const Value* member(const Object& o, std::string_view name, bool required) const {
    const ClassLayout& layout = g_.classOf(o);
    bool twice = false;
    const std::optional<std::size_t> i = layout.member(name, &twice);
    if (twice) malformed(o, layout.name + " has two members named " + std::string(name));
    if (!i) {
      if (required) malformed(o, layout.name + " has no member " + std::string(name));
      return nullptr;
    }
    return &o.values[*i];
  }

  std::string describeValue(const Value& v) const {
    switch (v.kind) {
      case Value::Kind::Null:
      case Value::Kind::NullRun:
        return "null";
      case Value::Kind::Primitive:
        return "a " + std::string(primitiveTypeName(v.primitive));
      case Value::Kind::Reference:
        return describeObject(*g_.find(v.referenceId()));
    }
    return "an unknown value";
  }

  std::string describeObject(const Object& o) const {
    if (o.kind == Object::Kind::String) return "a string";
    if (o.kind == Object::Kind::Array) return "an array";
    return "a " + g_.classOf(o).name;
  }

  std::int32_t int32Member(const Object& o, std::string_view name) const {
    const Value& v = *member(o, name, true);
    if (!v.isPrimitive(PrimitiveType::Int32)) {
      malformed(o, std::string(name) + " is " + describeValue(v) + ", not an Int32");
    }
    // Keeps the low 32 bits as a signed number: 0xFFFFFFFF becomes -1, which run() then refuses as
    // a HashSize.
    return static_cast<std::int32_t>(v.bits);
  }

  // The object a member refers to, or none for null.
  const Object* referenced(const Object& owner, const Value& v, std::string_view what) const {
    // Null is left to the caller to judge: checkComparer accepts it, while pairs and readPair
    // refuse it.
    if (v.kind == Value::Kind::Null) return nullptr;
    if (v.kind != Value::Kind::Reference) malformed(owner, std::string(what) + " is " + describeValue(v));
    return g_.find(v.referenceId());
  }

  // Mono replaces a null comparer by the default one; only the default comparer kinds are accepted.
  void checkComparer(const Object& dictionary) const {
    const Object* comparer = referenced(dictionary, *member(dictionary, "Comparer", true), "Comparer");
    if (!comparer) return;
    if (comparer->kind == Object::Kind::Class) {
      const ClassLayout& layout = g_.classOf(*comparer);
      const std::optional<ParsedTypeName> parsed = parseTypeName(layout.name);
      // The comparer has to be over this dictionary's own key type, so one for Int64 is refused
      // when the keys are Int32.
      if (isSystemClass(layout) && parsed && !parsed->isArray && parsed->arguments.size() == 1 &&
          (parsed->definition == "System.Collections.Generic.GenericEqualityComparer`1" ||
           parsed->definition == "System.Collections.Generic.ObjectEqualityComparer`1") &&
          isCoreType(parsed->arguments[0], keyTypeName(shape_.key))) {
        return;
      }
    }
    // Reached also by a comparer that is a string or an array.
    malformed(*comparer, "unsupported comparer " + describeObject(*comparer));
  }

  std::vector<DecodedPair> pairs(const Object& dictionary) const {
    const Object* array = referenced(dictionary, *member(dictionary, "KeyValuePairs", true), "KeyValuePairs");
    if (!array) malformed(dictionary, "KeyValuePairs is null");
    if (array->kind != Object::Kind::Array) malformed(*array, "KeyValuePairs is not an array");
    const ArrayLayout& layout = g_.arrayOf(*array);
    if (layout.arrayType != BinaryArrayType::Single || layout.item.binaryType != BinaryType::SystemClass ||
        !matchesCollection(layout.item.className, "System.Collections.Generic.KeyValuePair`2")) {
      malformed(*array, "KeyValuePairs is not an array of this dictionary's KeyValuePair");
    }
    std::vector<DecodedPair> out;
    out.reserve(array->values.size());
    for (const Value& element : array->values) {
      // A null or primitive element leaves `pair` null and is refused below. Each pass adds one
      // pair, so out.size() is the zero-based index of the current element in the messages.
      const Object* pair = element.kind == Value::Kind::Reference ? g_.find(element.referenceId()) : nullptr;
      if (!pair || pair->kind != Object::Kind::Class) {
        malformed(*array, "pair " + std::to_string(out.size()) + " is " + describeValue(element));
      }
      if (!isPairLayout(pair->layout)) {
        malformed(*pair, "pair " + std::to_string(out.size()) + " is a " + g_.classOf(*pair).name);
      }
      out.push_back(readPair(*pair));
    }
    return out;
  }

  // Pairs share their layout (ClassWithId), so its name is taken apart once.
  bool isPairLayout(std::size_t layout) const {
    // Sized once, with a slot per class layout, so `known` stays valid while it is filled in. The
    // caller must have checked that the object is a class, because its layout number is the index
    // here. A thousand pairs sharing a layout cost one name parse.
    if (pairLayouts_.empty()) pairLayouts_.assign(g_.classes.size(), -1);
    signed char& known = pairLayouts_[layout];
    if (known < 0) {
      const ClassLayout& c = g_.classes[layout];
      known = isSystemClass(c) && matchesCollection(c.name, "System.Collections.Generic.KeyValuePair`2");
    }
    return known == 1;
  }

  // The key is read first so that errors about the record can name it. An Int32 map fills `value`
  // and leaves `fields` empty; a record map does the reverse.
  DecodedPair readPair(const Object& pair) const {
    DecodedPair out;
    const Value& key = *member(pair, "key", true);
    if (!key.isPrimitive(keyPrimitive(shape_.key))) {
      malformed(pair, "the key is " + describeValue(key) + ", not an " +
                          std::string(primitiveTypeName(keyPrimitive(shape_.key))));
    }
    out.key = static_cast<std::int64_t>(key.bits);
    const Value& value = *member(pair, "value", true);
    if (!shape_.record) {
      if (!value.isPrimitive(PrimitiveType::Int32)) malformed(pair, "the value is " + describeValue(value) + ", not an Int32");
      out.value = static_cast<std::int32_t>(value.bits);
      return out;
    }
    const Object* record = referenced(pair, value, "the value");
    if (!record) malformed(pair, "the " + std::string(shape_.record->className) + " of key " + std::to_string(out.key) + " is null");
    // The declared type of the pair doesn't settle what its reference points to, so the object's
    // own class name is compared too.
    if (record->kind != Object::Kind::Class || g_.classOf(*record).name != shape_.record->className) {
      malformed(*record, "the value of key " + std::to_string(out.key) + " is " + describeValue(value) + ", not a " +
                             std::string(shape_.record->className));
    }
    out.fields.reserve(shape_.record->fields.size());
    // Pushes one entry per field of the shape, absent ones included, so fields[i] belongs to shape
    // field i whatever the member order in the file.
    for (const FieldShape& f : shape_.record->fields) out.fields.push_back(readField(*record, f));
    return out;
  }

  [[noreturn]] void wrongField(const Object& record, const FieldShape& f, const Value& v) const {
    malformed(record, std::string(shape_.record->className) + "." + std::string(f.name) + " is " + describeValue(v) +
                          ", not a " + std::string(fieldKindName(f.kind)));
  }

  FieldValue readField(const Object& record, const FieldShape& f) const {
    const Value* v = member(record, f.name, false);
    // An absent member gives monostate, whereas a string member that is present but null gives a
    // default OptionalString further down; the two must stay distinguishable.
    if (!v) return std::monostate{};
    switch (f.kind) {
      case FieldKind::Int32:
        if (!v->isPrimitive(PrimitiveType::Int32)) wrongField(record, f, *v);
        return static_cast<std::int32_t>(v->bits);
      case FieldKind::Int64:
        if (!v->isPrimitive(PrimitiveType::Int64)) wrongField(record, f, *v);
        return static_cast<std::int64_t>(v->bits);
      case FieldKind::Float:
        if (!v->isPrimitive(PrimitiveType::Single)) wrongField(record, f, *v);
        // The bits are the float's own pattern, not a number to convert: 0x3F800000 gives 1.0f,
        // where a plain cast would give 1065353216.
        return std::bit_cast<float>(static_cast<std::uint32_t>(v->bits));
      case FieldKind::Bool:
        if (!v->isPrimitive(PrimitiveType::Boolean)) wrongField(record, f, *v);
        return v->bits != 0;
      case FieldKind::String:
        // Strings are handled after the switch because they arrive as null or as a reference to a
        // string object, not as a primitive.
        break;
    }
    if (v->kind == Value::Kind::Null) return OptionalString{};
    const Object* s = v->kind == Value::Kind::Reference ? g_.find(v->referenceId()) : nullptr;
    if (!s || s->kind != Object::Kind::String) wrongField(record, f, *v);
    return OptionalString{s->text};
  }

  const Graph& g_;
  const CollectionShape& shape_;
  mutable std::vector<signed char> pairLayouts_;  // per class layout: -1 not yet known, else 0 or 1
};

}  // namespace

DecodedCollection decodeCollectionGraph(std::string_view bytes, const CollectionShape& shape) {
  DecodedCollection out;
  GraphResult graph = decodeGraph(bytes);
  if (!graph.graph) {
    out.status = DecodeStatus::Malformed;
    out.error = graph.error.describe();
    return out;
  }
  try {
    // When run() throws, its half-filled collection is dropped; the `out` returned from the
    // handler still has no pairs, a version of 0 and a hash size of 0.
    return Binder(*graph.graph, shape).run();
  } catch (const BindFailure& f) {
    out.status = f.status;
    out.error = f.message;
    return out;
  }
}

}  // namespace qm::nrbf
