#pragma once
// Layout groups place the active children that have a RectTransform one after another (vertical,
// horizontal) or in a grid, inside the group's box less its padding. They run before every UI draw and hit
// test, and on applyLayout().
//   common: "padding":[left,top,right,bottom], "spacing":10, "childAlignment":"upperLeft"|"upperCenter"|
//   "upperRight"|"middleLeft"|"middleCenter"|"middleRight"|"lowerLeft"|"lowerCenter"|"lowerRight",
//   "controlChildWidth":false, "controlChildHeight":false
//   {"type":"VerticalLayoutGroup", ...}  {"type":"HorizontalLayoutGroup", ...}
//   {"type":"GridLayoutGroup", "cellSize":[200,200], "spacing":[10,10], "constraint":"flexible"|
//    "fixedColumnCount"|"fixedRowCount", "constraintCount":2, "padding":..., "childAlignment":...}
//   {"type":"ContentSizeFitter", "horizontalFit":"unconstrained"|"preferredSize", "verticalFit":...}
// In a vertical group, controlChildWidth makes every child as wide as the inner box and
// controlChildHeight shares the inner height between them; otherwise children keep their own size and are
// aligned by childAlignment. Horizontal groups are the same with the axes swapped. Children are anchored at
// the group's top left. Add "ignoreLayout":true to a LayoutElement to leave a child where it is.
//   {"type":"LayoutElement", "ignoreLayout":false, "preferredWidth":-1, "preferredHeight":-1}
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/component.h"
#include "engine/render/types.h"

namespace qm {

class RectTransform;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct Padding {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  const Padding& padding() const { return padding_; }
  void setPadding(Padding p);
  TextAnchor childAlignment() const { return alignment_; }
  void setChildAlignment(TextAnchor a);

  // Places the children now.
  virtual void applyLayout() = 0;
  // The size the group needs for its children (padding included), for a ContentSizeFitter.
  virtual Vec2 preferredSize() const = 0;

  void onEnable() override;
  void onDisable() override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  // The active children that take part, with their boxes.
  std::vector<RectTransform*> layoutChildren() const;
  // Puts a child's box at `r` given relative to the group box's top left (in the group's layout units).
  static void place(RectTransform& child, const Rect& r);
  float alignX() const;  // 0, 0.5, 1
  float alignY() const;

  Padding padding_;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
};

// Vertical and horizontal groups share everything but the axis.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  void setSpacing(float s);
  bool controlChildWidth() const { return controlWidth_; }
  void setControlChildWidth(bool on);
  bool controlChildHeight() const { return controlHeight_; }
  void setControlChildHeight(bool on);

  void applyLayout() override;
  Vec2 preferredSize() const override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 protected:
  explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
  float spacing_ = 0;
  bool controlWidth_ = false;
  bool controlHeight_ = false;
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize() const { return cellSize_; }
  void setCellSize(Vec2 s);
  Vec2 spacing() const { return spacing_; }
  void setSpacing(Vec2 s);
  GridConstraint constraint() const { return constraint_; }
  void setConstraint(GridConstraint c);
  int constraintCount() const { return constraintCount_; }
  void setConstraintCount(int n);

  // Columns and rows for `count` children in the current box.
  std::pair<int, int> gridSize(int count) const;

  void applyLayout() override;
  Vec2 preferredSize() const override;
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();

 private:
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{};
  GridConstraint constraint_ = GridConstraint::Flexible;
  int constraintCount_ = 2;
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;   // < 0: the child's own width
  float preferredHeight = -1;  // < 0: the child's own height
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
};

enum class FitMode { Unconstrained, PreferredSize };

// Sizes its box to what a layout group or a text on the same object needs (scroll contents that grow with
// their rows). The box grows away from its pivot.
class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void applyFit();
  void load(const nlohmann::json& props) override;
  static PropertyList declaredProperties();
};

}  // namespace qm
