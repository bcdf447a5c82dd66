#include "ui/rotate.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/ui/rect_transform.h"

namespace qm {

PropertyList Rotate::declaredProperties() { return {prop::number("rotateSpeed")}; }

void Rotate::load(const nlohmann::json& props) { rotateSpeed = props.value("rotateSpeed", rotateSpeed); }

void Rotate::start() { _rotate = {0, 0, rotateSpeed}; }

void Rotate::update() {
  auto* box = gameObject().getComponent<RectTransform>();
  if (!box) return;
  // The box turns clockwise for positive angles; a turn about +z is anticlockwise on screen.
  float angle = box->localRotation() - _rotate.z * static_cast<float>(Time::smoothDeltaTime());
  box->setLocalRotation(std::fmod(angle, 360.0f));
  if (Engine* e = Engine::current()) e->requestFrame();  // it turns every frame it is shown
}

}  // namespace qm
