#pragma once
// Spins its layout box at a constant speed (loading indicators). Positive speeds turn anticlockwise on
// screen.
//   {"type":"Rotate", "rotateSpeed":360}
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"

namespace qm {

class Rotate : public Component {
 public:
  struct Vector3 {
    float x = 0, y = 0, z = 0;
  };

  float rotateSpeed = 360;  // degrees per second
  Vector3 _rotate;

  void start() override;
  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
};

}  // namespace qm
