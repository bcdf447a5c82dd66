/*
 * Arranges child rects in a row, a column or a grid, and fits an object's own size to its content.
 * A group gathers its children through layoutChildren, works out a block of sizes inside its
 * padding, shifts that block by the alignment and writes each child's rect with place.
 * preferredSize uses the same children, spacing and padding to tell how much room the content
 * wants, which ContentSizeFitter then turns into the object's size. The groups' setters just store
 * a value and ask for a redraw; the children move when applyLayout runs.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_json.h"

namespace qm {

namespace {

// The index found is cast to TextAnchor, so the names must stand in the order of its values: row
// by row, three to a row, as alignX and alignY also assume.
TextAnchor anchorFromName(const std::string& s, TextAnchor fallback) {
  static const char* names[] = {"upperLeft",  "upperCenter",  "upperRight", "middleLeft", "middleCenter",
                                "middleRight", "lowerLeft", "lowerCenter", "lowerRight"};
  for (int i = 0; i < 9; ++i)
    if (s == names[i]) return static_cast<TextAnchor>(i);
  return fallback;
}

// The child's own size in layout units, or what its LayoutElement prefers.
Vec2 ownSize(const RectTransform& child, const UiBox& groupBox) {
  Rect r = child.placeIn(groupBox).layout;
  Vec2 s{r.w, r.h};
  if (auto* le = child.gameObject().getComponent<LayoutElement>()) {
    // A negative preference means none, so 0 is a valid wish for no width. The two axes are
    // decided apart: an element may fix its width and keep the height of its own rect.
    if (le->preferredWidth >= 0) s.x = le->preferredWidth;
    if (le->preferredHeight >= 0) s.y = le->preferredHeight;
  }
  return s;
}

UiBox boxOfGroup(const GameObject& o) { return RectTransform::uiBoxOf(o); }

}  // namespace

void LayoutGroup::setPadding(Padding p) {
  padding_ = p;
  requestUiRedraw();
}

void LayoutGroup::setChildAlignment(TextAnchor a) {
  alignment_ = a;
  requestUiRedraw();
}

void LayoutGroup::onEnable() { requestUiRedraw(); }
void LayoutGroup::onDisable() { requestUiRedraw(); }

PropertyList LayoutGroup::declaredProperties() {
  return {prop::padding("padding"),
          prop::oneOf("childAlignment", {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                         "middleRight", "lowerLeft", "lowerCenter", "lowerRight"})};
}

void LayoutGroup::load(const nlohmann::json& props) {
  // An array counts only with exactly four numbers, and a single number such as 8 sets all four
  // sides. Any other value leaves the padding as it was.
  if (uijson::has(props, "padding") && props["padding"].is_array() && props["padding"].size() == 4) {
    const auto& p = props["padding"];
    if (p[0].is_number() && p[1].is_number() && p[2].is_number() && p[3].is_number())
      padding_ = {p[0].get<float>(), p[1].get<float>(), p[2].get<float>(), p[3].get<float>()};
  } else if (uijson::has(props, "padding") && props["padding"].is_number()) {
    float v = props["padding"].get<float>();
    padding_ = {v, v, v, v};
  }
  std::string a;
  uijson::read(props, "childAlignment", a);
  // An unknown name keeps the alignment already set.
  alignment_ = anchorFromName(a, alignment_);
}

// Keeps the order of the object's children, which is the order of placing. It looks at each
// child's own active flag, so a group under an inactive parent still counts its children, while a
// hidden child leaves no gap.
std::vector<RectTransform*> LayoutGroup::layoutChildren() const {
  std::vector<RectTransform*> out;
  for (auto& c : gameObject().children()) {
    if (c->destroyed() || !c->activeSelf()) continue;
    auto* rt = c->getComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = c->getComponent<LayoutElement>(); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Pins both anchors to one corner, so the size delta is the full size and the position is that of
// the pivot: r {10, 20, 100, 40} with pivot 0.5, 0.5 gives position 60, 40. The child's former
// anchors, size and position are overwritten.
void LayoutGroup::place(RectTransform& child, const Rect& r) {
  child.setAnchors({0, 0}, {0, 0});
  child.setSizeDelta({r.w, r.h});
  Vec2 p = child.pivot();
  child.setAnchoredPosition({r.x + p.x * r.w, r.y + p.y * r.h});
}

// Column and row of the anchor become 0, 0.5 or 1, the share of free room left before the content:
// middleRight has index 5, so x is (5 % 3) / 2 = 1 and y is (5 / 3) / 2 = 0.5.
float LayoutGroup::alignX() const { return static_cast<float>(static_cast<int>(alignment_) % 3) / 2.f; }
float LayoutGroup::alignY() const { return static_cast<float>(static_cast<int>(alignment_) / 3) / 2.f; }

void LinearLayoutGroup::setSpacing(float s) {
  spacing_ = s;
  requestUiRedraw();
}
void LinearLayoutGroup::setControlChildWidth(bool on) {
  controlWidth_ = on;
  requestUiRedraw();
}
void LinearLayoutGroup::setControlChildHeight(bool on) {
  controlHeight_ = on;
  requestUiRedraw();
}

// Does rows and columns with one piece of code by naming the axes main (along the line) and cross.
// In sizes, x therefore holds the main size and y the cross size, whatever the direction.
void LinearLayoutGroup::applyLayout() {
  auto kids = layoutChildren();
  if (kids.empty()) return;
  UiBox box = boxOfGroup(gameObject());
  float innerW = box.layout.w - padding_.left - padding_.right;
  float innerH = box.layout.h - padding_.top - padding_.bottom;
  float n = static_cast<float>(kids.size());
  // Along the axis: sizes and the block's start; across it: each child's size and place.
  float mainInner = vertical_ ? innerH : innerW;
  float crossInner = vertical_ ? innerW : innerH;
  bool controlMain = vertical_ ? controlHeight_ : controlWidth_;
  bool controlCross = vertical_ ? controlWidth_ : controlHeight_;
  float alignMain = vertical_ ? alignY() : alignX();
  float alignCross = vertical_ ? alignX() : alignY();
  std::vector<Vec2> sizes;
  float total = spacing_ * (n - 1);
  for (auto* k : kids) {
    Vec2 s = ownSize(*k, box);
    // Controlled children share the room left after the gaps equally: 320 with three children and
    // spacing 10 gives (320 - 20) / 3 = 100 each. The floor of 0 keeps sizes from turning negative
    // when gaps or padding use up the room.
    float main = controlMain ? std::max(0.f, (mainInner - spacing_ * (n - 1)) / n) : (vertical_ ? s.y : s.x);
    float cross = controlCross ? crossInner : (vertical_ ? s.x : s.y);
    sizes.push_back({main, cross});
    total += main;
  }
  // Free room is split by the alignment. When the children are too long it is negative: 300 in a
  // room of 200, centred, starts 50 before the padding edge and spills equally at both ends.
  float pos = (vertical_ ? padding_.top : padding_.left) + (mainInner - total) * alignMain;
  float crossStart = vertical_ ? padding_.left : padding_.top;
  for (size_t i = 0; i < kids.size(); ++i) {
    float main = sizes[i].x, cross = sizes[i].y;
    float c = crossStart + (crossInner - cross) * alignCross;
    Rect r = vertical_ ? Rect{c, pos, cross, main} : Rect{pos, c, main, cross};
    place(*kids[i], r);
    pos += main + spacing_;
  }
}

// Adds up sizes along the line and takes the largest across it, using the children's own sizes
// even where the group controls them. Three children 50 wide with spacing 10 and padding 5 on both
// sides want 150 + 20 + 10 = 180; with no children only the padding remains.
Vec2 LinearLayoutGroup::preferredSize() const {
  auto kids = layoutChildren();
  UiBox box = boxOfGroup(gameObject());
  float main = 0, cross = 0;
  for (auto* k : kids) {
    Vec2 s = ownSize(*k, box);
    main += vertical_ ? s.y : s.x;
    cross = std::max(cross, vertical_ ? s.x : s.y);
  }
  // The check matters: size() is unsigned, and 0 - 1 would wrap to a huge count.
  if (!kids.empty()) main += spacing_ * static_cast<float>(kids.size() - 1);
  float padMain = vertical_ ? padding_.top + padding_.bottom : padding_.left + padding_.right;
  float padCross = vertical_ ? padding_.left + padding_.right : padding_.top + padding_.bottom;
  Vec2 out = vertical_ ? Vec2{cross + padCross, main + padMain} : Vec2{main + padMain, cross + padCross};
  return out;
}

PropertyList LinearLayoutGroup::declaredProperties() {
  return LayoutGroup::declaredProperties() + PropertyList{prop::number("spacing"), prop::boolean("controlChildWidth"),
                                                          prop::boolean("controlChildHeight")};
}

void LinearLayoutGroup::load(const nlohmann::json& props) {
  LayoutGroup::load(props);
  uijson::read(props, "spacing", spacing_);
  uijson::read(props, "controlChildWidth", controlWidth_);
  uijson::read(props, "controlChildHeight", controlHeight_);
}

void GridLayoutGroup::setCellSize(Vec2 s) {
  cellSize_ = s;
  requestUiRedraw();
}
void GridLayoutGroup::setSpacing(Vec2 s) {
  spacing_ = s;
  requestUiRedraw();
}
void GridLayoutGroup::setConstraint(GridConstraint c) {
  constraint_ = c;
  requestUiRedraw();
}
void GridLayoutGroup::setConstraintCount(int n) {
  constraintCount_ = std::max(1, n);
  requestUiRedraw();
}

std::pair<int, int> GridLayoutGroup::gridSize(int count) const {
  // Returning here also keeps cols from becoming 0 below, where it is a divisor.
  if (count <= 0) return {0, 0};
  int cols = 1;
  if (constraint_ == GridConstraint::FixedColumnCount) {
    cols = std::max(1, constraintCount_);
  } else if (constraint_ == GridConstraint::FixedRowCount) {
    int rows = std::max(1, constraintCount_);
    // Rounds up, so the row count is an upper bound: 5 children with 4 rows give 2 columns, which
    // then fill just 3 rows.
    cols = (count + rows - 1) / rows;
  } else {
    float innerW = boxOfGroup(gameObject()).layout.w - padding_.left - padding_.right;
    float step = cellSize_.x + spacing_.x;
    // A line of n cells has n - 1 gaps, so one spacing is added before dividing: 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The small addition keeps float rounding from losing
    // a column that fits exactly. A step of 0 or less puts all children in one row.
    cols = step > 0 ? static_cast<int>(std::floor((innerW + spacing_.x) / step + 1e-4f)) : count;
    cols = std::max(1, cols);
  }
  // Columns that would stay empty are not counted, so three children in a grid of five columns are
  // aligned as a block three wide.
  cols = std::min(cols, count);
  int rows = (count + cols - 1) / cols;
  return {cols, rows};
}

void GridLayoutGroup::applyLayout() {
  auto kids = layoutChildren();
  if (kids.empty()) return;
  UiBox box = boxOfGroup(gameObject());
  auto [cols, rows] = gridSize(static_cast<int>(kids.size()));
  float innerW = box.layout.w - padding_.left - padding_.right;
  float innerH = box.layout.h - padding_.top - padding_.bottom;
  float totalW = static_cast<float>(cols) * cellSize_.x + static_cast<float>(cols - 1) * spacing_.x;
  float totalH = static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y;
  float x0 = padding_.left + (innerW - totalW) * alignX();
  float y0 = padding_.top + (innerH - totalH) * alignY();
  for (size_t i = 0; i < kids.size(); ++i) {
    // Fills row by row: with 3 columns, child 4 lands in column 1 of row 1. The block is aligned
    // as a whole, so a short last row starts at the block's left edge.
    int col = static_cast<int>(i) % cols, row = static_cast<int>(i) / cols;
    place(*kids[i], {x0 + static_cast<float>(col) * (cellSize_.x + spacing_.x),
                     y0 + static_cast<float>(row) * (cellSize_.y + spacing_.y), cellSize_.x, cellSize_.y});
  }
}

// With the Flexible constraint the columns come from the group's present width, so the wanted size
// depends on the current box as well as on the children.
Vec2 GridLayoutGroup::preferredSize() const {
  auto [cols, rows] = gridSize(static_cast<int>(layoutChildren().size()));
  float w = padding_.left + padding_.right, h = padding_.top + padding_.bottom;
  if (cols > 0) w += static_cast<float>(cols) * cellSize_.x + static_cast<float>(cols - 1) * spacing_.x;
  if (rows > 0) h += static_cast<float>(rows) * cellSize_.y + static_cast<float>(rows - 1) * spacing_.y;
  return {w, h};
}

PropertyList GridLayoutGroup::declaredProperties() {
  return LayoutGroup::declaredProperties() +
         PropertyList{prop::vec2("cellSize"), prop::vec2("spacing"),
                      prop::oneOf("constraint", {"flexible", "fixedColumnCount", "fixedRowCount"}),
                      prop::integer("constraintCount")};
}

void GridLayoutGroup::load(const nlohmann::json& props) {
  LayoutGroup::load(props);
  uijson::read(props, "cellSize", cellSize_);
  uijson::read(props, "spacing", spacing_);
  std::string c;
  uijson::read(props, "constraint", c);
  if (c == "fixedColumnCount") constraint_ = GridConstraint::FixedColumnCount;
  else if (c == "fixedRowCount") constraint_ = GridConstraint::FixedRowCount;
  else if (c == "flexible") constraint_ = GridConstraint::Flexible;
  uijson::read(props, "constraintCount", constraintCount_);
  // load writes the field directly, so the minimum of 1 from setConstraintCount is applied again.
  constraintCount_ = std::max(1, constraintCount_);
}

PropertyList LayoutElement::declaredProperties() {
  return {prop::boolean("ignoreLayout"), prop::number("preferredWidth"), prop::number("preferredHeight")};
}

void LayoutElement::load(const nlohmann::json& props) {
  uijson::read(props, "ignoreLayout", ignoreLayout);
  uijson::read(props, "preferredWidth", preferredWidth);
  uijson::read(props, "preferredHeight", preferredHeight);
}

void ContentSizeFitter::applyFit() {
  if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) return;
  auto* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  Vec2 want;
  // An enabled layout group goes before a Text on the same object; with the group disabled the
  // Text decides, and with neither the size stays.
  if (auto* g = gameObject().getComponent<LayoutGroup>(); g && g->enabled()) want = g->preferredSize();
  else if (auto* t = gameObject().getComponent<Text>()) want = t->preferredSize();
  else return;
  Rect now = rt->layoutRect();
  // setSize takes both axes at once, so an unconstrained one is given its present size back.
  rt->setSize({horizontalFit == FitMode::PreferredSize ? want.x : now.w,
               verticalFit == FitMode::PreferredSize ? want.y : now.h});
}

PropertyList ContentSizeFitter::declaredProperties() {
  return {prop::oneOf("horizontalFit", {"unconstrained", "preferredSize"}),
          prop::oneOf("verticalFit", {"unconstrained", "preferredSize"})};
}

void ContentSizeFitter::load(const nlohmann::json& props) {
  std::string h, v;
  uijson::read(props, "horizontalFit", h);
  uijson::read(props, "verticalFit", v);
  // Any name other than "preferredSize" means Unconstrained.
  if (!h.empty()) horizontalFit = h == "preferredSize" ? FitMode::PreferredSize : FitMode::Unconstrained;
  if (!v.empty()) verticalFit = v == "preferredSize" ? FitMode::PreferredSize : FitMode::Unconstrained;
}

}  // namespace qm
