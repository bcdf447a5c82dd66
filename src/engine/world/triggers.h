#pragma once
// Trigger zones and the bodies they feel. A body (PhysicsBody, a marker on moving objects such as the
// farmer) is a point: its object's world position. On every fixed physics step, after the components'
// own steps, each trigger collider compares which bodies stand inside it with the step before: a body that
// came inside enters, one that left exits. A body or zone that is deactivated, disabled or destroyed ends
// its contacts at once, with an exit.
//
// Enter and exit go to every component implementing TriggerListener on the zone's object and on the
// body's object (active and enabled ones, not on an object being destroyed), then to the zone's
// `entered` / `exited` events.
//   {"type": "PhysicsBody"}
#include "engine/component.h"

namespace qm {

class Collider;
class PhysicsBody;

struct TriggerContact {
  Collider& zone;
  PhysicsBody& body;
};

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void onTriggerEnter(const TriggerContact&) {}
  virtual void onTriggerExit(const TriggerContact&) {}
};

class PhysicsBody : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
  static PropertyList declaredProperties() { return {}; }
};

}  // namespace qm
