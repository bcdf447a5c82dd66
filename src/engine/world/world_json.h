#pragma once
// Reading world template properties, already checked by the template loader: each helper leaves `out` as
// it is when the key is absent, so defaults stay.
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/render/types.h"
#include "engine/ui/ui_json.h"
#include "engine/world/vec3.h"

namespace qm::worldjson {

using uijson::read;

inline bool read(const nlohmann::json& j, const char* key, Vec3& out) {
  if (!uijson::has(j, key)) return false;
  const auto& v = j[key];
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  return true;
}

inline bool read(const nlohmann::json& j, const char* key, std::vector<Vec2>& out) {
  if (!uijson::has(j, key) || !j[key].is_array()) return false;
  std::vector<Vec2> points;
  for (const auto& p : j[key]) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) return false;
    points.push_back({p[0].get<float>(), p[1].get<float>()});
  }
  out = std::move(points);
  return true;
}

}  // namespace qm::worldjson
