#pragma once
// A villager for the village's life: it appears at one of its points, walks to another, disappears there
// for a random while, and appears again somewhere else. It waits from the start.
//   {"type":"Villager", "minWaitTime":2, "maxWaitTime":6, "character":"@Figure",
//    "randomPoints":["@/Points/Well", "@/Points/Bridge"]}
// The object carries a NavMeshAgent; "character" is the figure shown while it walks.
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace qm {

class NavMeshAgent;

class Villager : public Component {
 public:
  float minWaitTime = 2;
  float maxWaitTime = 6;
  std::vector<Ref<GameObject>> randomPoints;
  Ref<GameObject> character;
  Ref<NavMeshAgent> mAgent;
  float mWaitingTime = 0;

  void awake() override;
  void update() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  float DrawWaitingTime() const;
  void SetOff();
};

}  // namespace qm
