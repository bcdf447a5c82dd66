#pragma once
// The roots and modifiers of UI trees.
//
// Canvas: the root of a UI tree. Its box is the whole reference canvas (1080x1920) whatever its
// RectTransform says; its subtree draws in hierarchy order (later siblings on top). Several root canvases
// draw by sortOrder (lower first; equal orders in scene order). A canvas inside another canvas draws as part
// of it unless it overrides sorting, in which case it draws on its own with its sortOrder (the dropdown list
// uses this to stay above everything).
//   {"type":"Canvas", "sortOrder":0, "overrideSorting":false}
//
// CanvasGroup: alpha multiplies down the tree; interactable false makes every control below refuse input;
// blocksRaycasts false takes the whole subtree out of the hit test. ignoreParentGroups stops the walk up.
//   {"type":"CanvasGroup", "alpha":1, "interactable":true, "blocksRaycasts":true, "ignoreParentGroups":false}
//
// RectMask: its subtree draws and takes hits only inside its box (scroll viewports).
//   {"type":"RectMask"}
#include <nlohmann/json_fwd.hpp>

#include "engine/component.h"

namespace qm {

class Canvas : public Component {
 public:
  int sortOrder() const { return sortOrder_; }
  void setSortOrder(int order);
  bool overrideSorting() const { return overrideSorting_; }
  void setOverrideSorting(bool on);
  // Draws on its own: not inside another canvas, or overriding sorting.
  bool isRootCanvas() const;

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  int sortOrder_ = 0;
  bool overrideSorting_ = false;
};

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool on);
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool on);

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

class RectMask : public Component {
 public:
  void onEnable() override;
  void onDisable() override;
};

// What the canvas groups above an object (and on it) add up to.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const GameObject& o);

}  // namespace qm
