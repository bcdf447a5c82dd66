#pragma once
// Rays against the world's colliders, on named physics layers. A collider sits on one layer ("Default"
// unless its template says otherwise); a layer mask selects the layers a query may hit. Layer names get
// their numbers on first use, for the whole run: "Default" is 0, and at most 32 names exist.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "engine/world/vec3.h"

namespace qm {

class Collider;
class GameObject;

namespace PhysicsLayers {
inline constexpr int kMaxLayers = 32;
inline constexpr int kDefault = 0;
// The number of a layer name, given it one if it has none; -1 when all 32 are taken (logged once).
int layerOf(std::string_view name);
// The name of a layer number; empty when it has none.
std::string nameOf(int layer);
}  // namespace PhysicsLayers

class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : bits_(bits) {}
  static LayerMask of(std::initializer_list<std::string_view> names);
  static constexpr LayerMask everything() { return LayerMask(~0u); }
  static constexpr LayerMask layer(int index) {
    return index >= 0 && index < PhysicsLayers::kMaxLayers ? LayerMask(1u << index) : LayerMask();
  }
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits_ >> layer) & 1u; }
  constexpr uint32_t bits() const { return bits_; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(bits_ | o.bits_); }
  friend constexpr bool operator==(LayerMask, LayerMask) = default;

 private:
  uint32_t bits_ = 0;
};

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // of length 1
  Vec3 at(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  Vec3 point;
  float distance = 0;  // from the ray's origin
  Collider* collider = nullptr;
  GameObject* object = nullptr;
};

// Whether trigger zones count for a query; by default they do not: a zone is felt, not seen.
enum class TriggerQuery { Ignore, Collide };

namespace Physics {
// The nearest collider of `mask` that the ray meets within `maxDistance` (unlimited by default).
bool raycast(const Ray& ray, RaycastHit& hit, LayerMask mask = LayerMask::everything(),
             float maxDistance = std::numeric_limits<float>::infinity(), TriggerQuery triggers = TriggerQuery::Ignore);
}  // namespace Physics

}  // namespace qm
