#pragma once
// The village as the app builds it: the village's interface, then the shipped "Scene/Village" world
// (ground, areas, farmer, villagers, camera rig, scene manager), over a loaded English player record.
// The ground is tapped where the main camera shows a world point, as a finger does.
#include <gtest/gtest.h>

#include <string>

#include "engine/input.h"
#include "engine/world/navigation.h"
#include "engine/world/world_camera.h"
#include "engine/world/world_transform.h"
#include "village/area.h"
#include "village/farmer.h"
#include "village/game_manager.h"
#include "village/village_ui_fixture.h"

namespace qm::test {

class VillageSceneTest : public VillageUiTest {
 protected:
  static constexpr const char* kWorld = "Scene/Village";
  static constexpr const char* kPopupWindow = "OrderPopup/Popup";

  void SetUp() override {
    VillageUiTest::SetUp();
    village();
    world_ = resources().instantiate(kWorld);
    ASSERT_NE(world_, nullptr);
    frames(1);
  }

  GameObject& world() { return *world_; }
  Farmer& farmer() { return *Farmer::GetInstance(); }
  WorldTransform& farmerAt() { return *farmer().gameObject().getComponent<WorldTransform>(); }
  NavMeshAgent& farmerAgent() { return *farmer().gameObject().getComponent<NavMeshAgent>(); }
  Area& area(const std::string& name) { return *world_->findChild("Areas/" + name)->getComponent<Area>(); }
  Vec3 areaCentre(const std::string& name) { return WorldTransform::positionOf(area(name).gameObject()); }
  WorldTransform& rig() { return *world_->findChild("CameraRig")->getComponent<WorldTransform>(); }

  // A press and release at a canvas point, then a frame.
  void tapCanvas(Vec2 p) {
    Input::get().pointerDown(p.x, p.y);
    Input::get().pointerUp(p.x, p.y);
    frames(1);
  }
  Vec2 screenOf(Vec3 world) { return WorldCamera::main()->worldToScreen(world); }
  void tapGround(Vec3 world) { tapCanvas(screenOf(world)); }
  // Taps where the area lies and lets the farmer walk there.
  void walkInto(const std::string& name, double seconds = 8) {
    tapGround(areaCentre(name));
    runFor(seconds);
  }
  bool popupShown() { return shown(kPopupWindow); }

 private:
  GameObject* world_ = nullptr;
};

}  // namespace qm::test
