#pragma once
// One decoded object graph: a flat table of the objects a stream holds (class instances, arrays, strings)
// with their members as plain values or object ids. Nothing is instantiated; the typed layer on top picks
// out the few types the app stores. Everything here is sized by the bytes actually read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/save/nrbf/nrbf_format.h"

namespace qm::nrbf {

struct Value {
  enum class Kind : std::uint8_t {
    Null,       // ObjectNull
    NullRun,    // ObjectNullMultiple in an array: `bits` nulls
    Primitive,  // `primitive` with its payload in `bits` (integers sign-extended, floats as their bit pattern)
    Reference,  // the object with id `bits` (inline or referenced)
  };
  Kind kind = Kind::Null;
  PrimitiveType primitive = PrimitiveType::Null;
  std::uint64_t bits = 0;

  std::int32_t referenceId() const { return static_cast<std::int32_t>(bits); }
  bool isPrimitive(PrimitiveType type) const { return kind == Kind::Primitive && primitive == type; }
};

struct MemberType {
  BinaryType binaryType = BinaryType::Object;
  PrimitiveType primitive = PrimitiveType::Null;  // Primitive and PrimitiveArray
  std::string className;                          // SystemClass and Class
  std::optional<std::int32_t> library;            // Class
};

// The shape shared by all instances of one class in the stream (ClassWithId records reuse it).
struct ClassLayout {
  std::string name;
  std::optional<std::int32_t> library;  // none for a system class of the core library
  std::vector<std::string> memberNames;
  std::vector<MemberType> memberTypes;  // empty when the stream did not type the members

  // The index of the member called `name`; none when absent, and `twice` set when it appears twice.
  std::optional<std::size_t> member(std::string_view wanted, bool* twice = nullptr) const;
};

struct ArrayLayout {
  BinaryArrayType arrayType = BinaryArrayType::Single;
  std::vector<std::int32_t> lengths;
  MemberType item;
};

struct Object {
  enum class Kind : std::uint8_t { Class, Array, String };
  Kind kind = Kind::Class;
  std::int32_t id = 0;
  std::size_t offset = 0;  // where its record starts, for messages
  std::size_t layout = 0;  // into Graph::classes or Graph::arrays
  // Members in layout order, or array elements with runs of nulls folded. Arrays of primitives are
  // checked but not kept: nothing the app stores holds one.
  std::vector<Value> values;
  std::string text;  // String objects, UTF-8
};

struct Graph {
  std::int32_t rootId = 0;
  std::vector<Object> objects;
  std::vector<ClassLayout> classes;
  std::vector<ArrayLayout> arrays;
  std::unordered_map<std::int32_t, std::size_t> objectIndex;  // id -> objects
  std::unordered_map<std::int32_t, std::string> libraries;    // library id -> name

  const Object* find(std::int32_t id) const {
    auto it = objectIndex.find(id);
    return it == objectIndex.end() ? nullptr : &objects[it->second];
  }
  const ClassLayout& classOf(const Object& o) const { return classes[o.layout]; }
  const ArrayLayout& arrayOf(const Object& o) const { return arrays[o.layout]; }
  // The library a class belongs to, "mscorlib" for a system class.
  std::string_view libraryOf(const ClassLayout& c) const;
};

}  // namespace qm::nrbf
