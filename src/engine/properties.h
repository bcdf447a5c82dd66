#pragma once
// What a component reads from a template node: each property's name and kind. The template loader checks
// every component entry against its type's list, so a misspelt name, a value of the wrong kind, a choice
// that is not offered, a missing asset or a reference to an object that is not there reaches the author
// with the file and the node's path instead of being quietly skipped.
#include <cstddef>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace qm {

enum class PropKind {
  Number,   // any number
  Int,      // a whole number
  Bool,
  String,   // free text
  Vec2,     // [x, y], or one number for both
  Vec3,     // [x, y, z]
  Points,   // [[x, y], ...]: at least three points (an outline)
  Color,    // "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA", or a palette name "$cream"
  Asset,    // a resource path that must load as the declared asset type
  Object,   // "@path": an object of the same template (see template.h)
  Objects,  // ["@path", ...]: objects of the same template, in order
  Enum,     // one of the listed texts
  Strings,  // an array of texts
  Padding,  // one number for all sides, or [left, top, right, bottom]
  Ints,     // [n, ...]: whole numbers
  Assets,   // [path, ...]: resource paths that must each load as the declared asset type
};

struct PropertySpec {
  std::string name;
  PropKind kind = PropKind::String;
  std::vector<std::string> choices;          // Enum only
  std::optional<std::type_index> assetType;  // Asset and Assets only
  std::optional<std::size_t> length;         // an array kind with exactly this many entries
};

using PropertyList = std::vector<PropertySpec>;

namespace prop {

inline PropertySpec number(std::string name) { return {std::move(name), PropKind::Number, {}, {}}; }
inline PropertySpec integer(std::string name) { return {std::move(name), PropKind::Int, {}, {}}; }
inline PropertySpec boolean(std::string name) { return {std::move(name), PropKind::Bool, {}, {}}; }
inline PropertySpec text(std::string name) { return {std::move(name), PropKind::String, {}, {}}; }
inline PropertySpec vec2(std::string name) { return {std::move(name), PropKind::Vec2, {}, {}}; }
inline PropertySpec vec3(std::string name) { return {std::move(name), PropKind::Vec3, {}, {}}; }
inline PropertySpec points(std::string name) { return {std::move(name), PropKind::Points, {}, {}}; }
inline PropertySpec color(std::string name) { return {std::move(name), PropKind::Color, {}, {}}; }
inline PropertySpec object(std::string name) { return {std::move(name), PropKind::Object, {}, {}}; }
inline PropertySpec objects(std::string name) { return {std::move(name), PropKind::Objects, {}, {}}; }
inline PropertySpec strings(std::string name) { return {std::move(name), PropKind::Strings, {}, {}}; }
inline PropertySpec padding(std::string name) { return {std::move(name), PropKind::Padding, {}, {}}; }
inline PropertySpec integers(std::string name) { return {std::move(name), PropKind::Ints, {}, {}}; }
inline PropertySpec oneOf(std::string name, std::vector<std::string> choices) {
  return {std::move(name), PropKind::Enum, std::move(choices), {}};
}
// T must be complete where this is called: declare asset properties in the component's .cpp.
template <class T>
PropertySpec asset(std::string name) {
  return {std::move(name), PropKind::Asset, {}, std::type_index(typeid(T))};
}
template <class T>
PropertySpec assets(std::string name) {
  return {std::move(name), PropKind::Assets, {}, std::type_index(typeid(T))};
}
// An array property that must hold exactly `n` entries: one per value of an enumeration, say.
inline PropertySpec withLength(PropertySpec spec, std::size_t n) {
  spec.length = n;
  return spec;
}

}  // namespace prop

// A base class's properties followed by a subclass's own.
inline PropertyList operator+(PropertyList base, const PropertyList& own) {
  base.insert(base.end(), own.begin(), own.end());
  return base;
}

}  // namespace qm
