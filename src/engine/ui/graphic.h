#pragma once
// Something a UI object draws: an image or a text. It has a colour, an optional tint a control lays over it
// (a button's pressed colour), and it can be a target of the pointer's hit test.
//   common properties: "color":"#RRGGBB" or "#RRGGBBAA", "raycastTarget":true
#include <nlohmann/json_fwd.hpp>

#include "engine/automation.h"
#include "engine/component.h"
#include "engine/render/types.h"

namespace qm {

class Renderer;

class Graphic : public Component, public ScriptControl {
 public:
  Color color() const { return color_; }
  void setColor(Color c);
  // The colour a control's transition multiplies in (white when none).
  Color transitionTint() const { return tint_; }
  void setTransitionTint(Color c);
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

  // Draws into `box` (canvas pixels) with `alpha` from the canvas groups above.
  virtual void draw(Renderer& renderer, const Rect& box, float alpha) = 0;

  // Visible when active, enabled and not faded out by its colour or its canvas groups.
  bool scriptVisible() const override;

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  // Asks for a drawing when the change can be seen.
  void lookChanged() const;
  explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}
  // The colour to draw with: colour x tint, alpha faded.
  Color drawColor(float alpha) const;

 private:
  Color color_ = Color::white();
  Color tint_ = Color::white();
  bool raycastTarget_;
};

// Asks the window for a new picture (the window draws only on change).
void requestUiRedraw();

}  // namespace qm
