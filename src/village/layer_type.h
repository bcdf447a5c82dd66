#pragma once
// The physics layers of the village that game code names. The walkable ground lies on "Ground".
namespace qm {

enum class LayerType { Ground = 0 };

constexpr const char* layerName(LayerType type) {
  switch (type) {
    case LayerType::Ground:
      return "Ground";
  }
  return "Ground";
}

}  // namespace qm
