#pragma once
// Reading UI template properties: each helper leaves `out` as it is when the key is missing or of the wrong
// kind, so defaults stay.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/render/types.h"

namespace qm::uijson {

inline bool has(const nlohmann::json& j, const char* key) { return j.is_object() && j.contains(key); }

inline void read(const nlohmann::json& j, const char* key, float& out) {
  if (has(j, key) && j[key].is_number()) out = j[key].get<float>();
}
inline void read(const nlohmann::json& j, const char* key, int& out) {
  if (has(j, key) && j[key].is_number()) out = j[key].get<int>();
}
inline void read(const nlohmann::json& j, const char* key, bool& out) {
  if (has(j, key) && j[key].is_boolean()) out = j[key].get<bool>();
}
inline void read(const nlohmann::json& j, const char* key, std::string& out) {
  if (has(j, key) && j[key].is_string()) out = j[key].get<std::string>();
}
inline bool read(const nlohmann::json& j, const char* key, Vec2& out) {
  if (!has(j, key)) return false;
  const auto& v = j[key];
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }
  if (v.is_number()) {  // one number for both axes
    out = {v.get<float>(), v.get<float>()};
    return true;
  }
  return false;
}
// "#RRGGBB" / "#RRGGBBAA" (also "#RGB", "#RGBA").
inline bool read(const nlohmann::json& j, const char* key, Color& out) {
  if (!has(j, key) || !j[key].is_string()) return false;
  if (auto c = Color::fromHex(j[key].get<std::string>())) {
    out = *c;
    return true;
  }
  return false;
}

}  // namespace qm::uijson
