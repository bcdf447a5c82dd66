/*
 * Turns the JSON text of a sprite set into SpriteSpec values, one for each plain sprite and one
 * for each frame of a clip. parseDescription reads palette, parts and clips before the sprites
 * that refer to them; each sprite then goes through addLayers, layer and shape, which call
 * themselves again for parts, unions and cuts. A Context travels down with them, carrying the
 * place for error messages and the names that may be looked up. Wrapping comes last, on finished
 * layers. The first mistake throws DescriptionError, so a caller gets the whole set or nothing.
 */
#include "description.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace spritegen {

namespace {

using nlohmann::json;
using Palette = std::map<std::string, Color, std::less<>>;
using Params = std::map<std::string, double, std::less<>>;
using Parts = std::map<std::string, json, std::less<>>;

// Passed by const reference and copied wherever a deeper level needs its own place text. The
// pointers borrow maps held by the caller, which must outlive the Context. It is filled by
// position in braces, so the order of the fields matters.
struct Context {
  std::string where;
  // When null, only hex colours can be read.
  const Palette* palette = nullptr;
  const Params* params = nullptr;  // the values of the frame being drawn; none outside a clip
  const Parts* parts = nullptr;
  int depth = 0;                   // of "use" inside "use"
  [[noreturn]] void fail(const std::string& why) const { throw DescriptionError(where + ": " + why); }
};

// Declared ahead because number() calls it, while its definition needs the reader class further
// down.
double expression(std::string_view text, const Context& ctx);

// A key read by shape() must also stand here, or checkKeys refuses it before shape() sees it.
const std::set<std::string, std::less<>> kShapeKeys{"rect",   "radius", "circle", "ellipse", "polygon", "round",
                                                     "line",   "thickness", "smooth", "union", "cut", "rotate",
                                                     "pivot",  "repeat", "around", "move", "row"};
// Allowed on layers only: shapes() passes an empty second set, so a paint key on a member of a
// union or cut is an error.
const std::set<std::string, std::less<>> kPaintKeys{"fill", "outline", "outlineWidth", "shade", "shadow", "opacity"};

// Accepts a key found in either set. The object test comes first, so callers can look up keys in
// the value afterwards.
void checkKeys(const json& object, const std::set<std::string, std::less<>>& a,
               const std::set<std::string, std::less<>>& b, const Context& ctx) {
  if (!object.is_object()) ctx.fail("expected an object");
  for (const auto& [key, value] : object.items()) {
    if (!a.contains(key) && !b.contains(key)) ctx.fail("unknown key \"" + key + "\"");
  }
}

// Text counts as a number only while ctx.params is set, that is, while a frame of a clip is being
// built. Elsewhere "12" in quotes is an error, and the message then leaves out the mention of
// parameters.
double number(const json& v, const Context& ctx, const char* what) {
  if (v.is_string() && ctx.params) return expression(v.get_ref<const std::string&>(), ctx);
  if (!v.is_number()) ctx.fail(std::string(what) + (ctx.params ? " must be a number or a sum of parameters" : " must be a number"));
  return v.get<double>();
}

// A frame's number written from its parameters: "12 + bob", "-swing * 0.5", "(a - b) * 2".
class ExpressionReader {
 public:
  // Recursive descent with one method for each level of binding: sum() calls product(), which
  // calls factor(), which goes back to sum() for brackets. All of them move the shared position
  // at_ forward.
  ExpressionReader(std::string_view text, const Context& ctx) : text_(text), ctx_(ctx) {}

  // The whole text must be used up: "12 + bob)" stops at the bracket and fails instead of giving
  // the value of its first part.
  double read() {
    const double v = sum();
    skipSpace();
    if (at_ != text_.size()) bad();
    return v;
  }

 private:
  // Folds from the left, so "8 - 3 - 2" is 3 and not 7.
  double sum() {
    double v = product();
    for (skipSpace(); accept('+') || accept('-'); skipSpace()) {
      // accept() has already stepped over the operator, so the sign is the character just behind
      // at_.
      const bool minus = text_[at_ - 1] == '-';
      const double w = product();
      v = minus ? v - w : v + w;
    }
    return v;
  }
  // Binds tighter than sum() and also folds from the left: "12 / 4 * 2" is 6.
  double product() {
    double v = factor();
    for (skipSpace(); accept('*') || accept('/'); skipSpace()) {
      const bool divide = text_[at_ - 1] == '/';
      const double w = factor();
      // Stopped here because a floating-point division by zero would carry an infinity or NaN on
      // into the geometry.
      if (divide && w == 0) ctx_.fail("division by zero in \"" + std::string(text_) + "\"");
      v = divide ? v / w : v * w;
    }
    return v;
  }
  double factor() {
    skipSpace();
    // The minus takes one factor only, so "-swing * 0.5" is (-swing) * 0.5. The call to itself
    // also allows "--3" and "-(a + b)".
    if (accept('-')) return -factor();
    if (accept('(')) {
      const double v = sum();
      skipSpace();
      if (!accept(')')) bad();
      return v;
    }
    const size_t start = at_;
    // Only digits and dots belong to a number. An exponent is not read: "1e3" gives 1, then read()
    // finds "e3" left over and fails.
    if (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) {
      while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
      try {
        // A lone "." gets this far and makes stod throw; bad() turns that into the usual error
        // with its place.
        return std::stod(std::string(text_.substr(start, at_ - start)));
      } catch (const std::exception&) {
        bad();
      }
    }
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
    // Nothing was consumed: the text is empty, ends after an operator as in "3 +", or has a
    // character that starts no factor.
    if (at_ == start) bad();
    const std::string_view name = text_.substr(start, at_ - start);
    // params is not tested here, because number() calls expression() only when it is set.
    auto it = ctx_.params->find(name);
    if (it == ctx_.params->end()) ctx_.fail("unknown parameter \"" + std::string(name) + "\"");
    return it->second;
  }
  bool accept(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  void skipSpace() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  [[noreturn]] void bad() const { ctx_.fail("cannot read \"" + std::string(text_) + "\""); }

  // Both the text and the Context are borrowed, so a reader must not outlive the call that made
  // it.
  std::string_view text_;
  const Context& ctx_;
  size_t at_ = 0;
};

double expression(std::string_view text, const Context& ctx) { return ExpressionReader(text, ctx).read(); }

// Takes exactly count entries, neither more nor fewer, so callers can index the result without a
// check. Each entry may be an expression inside a clip.
std::vector<double> numbers(const json& v, size_t count, const Context& ctx, const char* what) {
  if (!v.is_array() || v.size() != count) ctx.fail(std::string(what) + " must be " + std::to_string(count) + " numbers");
  std::vector<double> out;
  for (const auto& e : v) out.push_back(number(e, ctx, what));
  return out;
}

Vec2 point(const json& v, const Context& ctx, const char* what) {
  auto xy = numbers(v, 2, ctx, what);
  return {xy[0], xy[1]};
}

std::vector<Vec2> points(const json& v, size_t minimum, const Context& ctx, const char* what) {
  if (!v.is_array() || v.size() < minimum) ctx.fail(std::string(what) + " needs at least " + std::to_string(minimum) + " points");
  std::vector<Vec2> out;
  for (const auto& e : v) out.push_back(point(e, ctx, what));
  return out;
}

Color color(const json& v, const Context& ctx) {
  if (!v.is_string()) ctx.fail("a colour must be a string");
  std::string_view text = v.get_ref<const std::string&>();
  double alpha = 1;
  if (auto at = text.find('@'); at != std::string_view::npos) {
    try {
      alpha = std::stod(std::string(text.substr(at + 1)));
    } catch (const std::exception&) {
      ctx.fail("bad alpha in colour \"" + std::string(text) + "\"");
    }
    // Cut before the lookup, since neither the hex reader nor the palette would match a text that
    // still has its "@" part.
    text = text.substr(0, at);
  }
  std::optional<Color> c = parseHexColor(text);
  if (!c && ctx.palette) {
    if (auto it = ctx.palette->find(text); it != ctx.palette->end()) c = it->second;
  }
  if (!c) ctx.fail("unknown colour \"" + std::string(text) + "\"");
  c->a *= alpha;
  return *c;
}

// Anything but an object is read as a solid colour, and color() then refuses what is not a string.
Paint paint(const json& v, const Context& ctx) {
  if (!v.is_object()) return Paint::solid(color(v, ctx));
  Paint p;
  // The two tests are equal when both keys are there or both are missing, so one comparison covers
  // both mistakes.
  if (v.contains("linear") == v.contains("radial")) ctx.fail("a gradient needs exactly one of \"linear\", \"radial\"");
  for (const auto& [key, value] : v.items()) {
    if (key != "linear" && key != "radial" && key != "stops") ctx.fail("unknown gradient key \"" + key + "\"");
  }
  if (v.contains("linear")) {
    auto l = numbers(v["linear"], 4, ctx, "\"linear\"");
    p.kind = Paint::Kind::Linear;
    p.from = {l[0], l[1]};
    p.to = {l[2], l[3]};
  } else {
    auto r = numbers(v["radial"], 3, ctx, "\"radial\"");
    p.kind = Paint::Kind::Radial;
    p.centre = {r[0], r[1]};
    p.radius = r[2];
  }
  // value() returns a copy, which this reference keeps alive to the end of the function. Without
  // the key it is a null value, which fails the array test below.
  const json& stops = v.value("stops", json());
  if (!stops.is_array() || stops.size() < 2) ctx.fail("a gradient needs at least two \"stops\"");
  for (size_t i = 0; i < stops.size(); ++i) {
    const json& s = stops[i];
    if (s.is_array()) {
      if (s.size() != 2) ctx.fail("a stop is [at, colour]");
      p.stops.push_back({number(s[0], ctx, "a stop's position"), color(s[1], ctx)});
    } else {
      // A stop without a position is placed by its index in the whole list: three stops fall at 0,
      // 0.5 and 1. The minimum of two keeps the divisor above zero. Both forms may be mixed, and
      // the sort check below then covers the result.
      p.stops.push_back({static_cast<double>(i) / static_cast<double>(stops.size() - 1), color(s, ctx)});
    }
  }
  // Two stops at the same position pass; only a step backwards fails.
  if (!std::is_sorted(p.stops.begin(), p.stops.end(), [](auto& a, auto& b) { return a.at < b.at; })) {
    ctx.fail("gradient stops must ascend");
  }
  return p;
}

// Declared ahead because shape() and shapes() call each other for unions and cuts.
Geometry shape(const json& v, const Context& ctx, Vec2 spriteCentre);

std::vector<Geometry> shapes(const json& v, const Context& ctx, Vec2 spriteCentre, const char* what) {
  if (!v.is_array() || v.empty()) ctx.fail(std::string(what) + " must be a list of shapes");
  std::vector<Geometry> out;
  for (const auto& e : v) {
    checkKeys(e, kShapeKeys, {}, ctx);
    out.push_back(shape(e, ctx, spriteCentre));
  }
  return out;
}

// Builds the outline first, then applies rotate, move, row and repeat in that fixed order,
// whatever the order of the keys in the JSON. Each step wraps the result of the one before, so
// repeat turns a whole row, and swapping two steps would change existing drawings.
Geometry shape(const json& v, const Context& ctx, Vec2 spriteCentre) {
  int kinds = 0;
  for (const char* k : {"rect", "circle", "ellipse", "polygon", "line", "union"}) kinds += v.contains(k) ? 1 : 0;
  if (kinds != 1) ctx.fail("a shape needs exactly one of rect, circle, ellipse, polygon, line, union");
  Geometry g;
  if (v.contains("rect")) {
    auto r = numbers(v["rect"], 4, ctx, "\"rect\"");
    g.kind = Geometry::Kind::RoundedRect;
    g.x = r[0], g.y = r[1], g.w = r[2], g.h = r[3];
    if (g.w <= 0 || g.h <= 0) ctx.fail("\"rect\" needs a positive size");
    g.radius = v.contains("radius") ? number(v["radius"], ctx, "\"radius\"") : 0;
  } else if (v.contains("circle")) {
    auto c = numbers(v["circle"], 3, ctx, "\"circle\"");
    g.kind = Geometry::Kind::Ellipse;
    g.centre = {c[0], c[1]};
    // A circle is stored as an ellipse with equal radii and has no kind of its own.
    g.rx = g.ry = c[2];
    if (g.rx <= 0) ctx.fail("\"circle\" needs a positive radius");
  } else if (v.contains("ellipse")) {
    auto e = numbers(v["ellipse"], 4, ctx, "\"ellipse\"");
    g.kind = Geometry::Kind::Ellipse;
    g.centre = {e[0], e[1]};
    g.rx = e[2], g.ry = e[3];
    if (g.rx <= 0 || g.ry <= 0) ctx.fail("\"ellipse\" needs positive radii");
  } else if (v.contains("polygon")) {
    g.kind = Geometry::Kind::Polygon;
    g.points = points(v["polygon"], 3, ctx, "\"polygon\"");
    if (v.contains("smooth") && v["smooth"].is_boolean() && v["smooth"].get<bool>()) {
      auto closed = g.points;
      // The first point is added again at the end so that the smoothed path also runs along the
      // side from the last corner back to the first. A triangle hands over four points.
      closed.push_back(g.points.front());
      g.points = smoothPath(closed, 8);
    }
    g.round = v.contains("round") ? number(v["round"], ctx, "\"round\"") : 0;
  } else if (v.contains("line")) {
    g.kind = Geometry::Kind::Line;
    g.points = points(v["line"], 2, ctx, "\"line\"");
    if (!v.contains("thickness")) ctx.fail("a \"line\" needs a \"thickness\"");
    g.thickness = number(v["thickness"], ctx, "\"thickness\"");
    if (v.contains("smooth")) {
      if (!v["smooth"].is_boolean()) ctx.fail("\"smooth\" must be true or false");
      if (v["smooth"].get<bool>()) g.points = smoothPath(g.points, 8);
    }
  } else {
    g.kind = Geometry::Kind::Union;
    // Members are complete shapes, so each may have its own cuts, rotation, row or nested union.
    g.parts = shapes(v["union"], ctx, spriteCentre, "\"union\"");
  }
  if (v.contains("cut")) g.cuts = shapes(v["cut"], ctx, spriteCentre, "\"cut\"");
  if (v.contains("rotate")) {
    // The default pivot is taken before any placement is set, so it is the centre of the shape as
    // written, not of where "move" will put it.
    const Vec2 pivot = v.contains("pivot") ? point(v["pivot"], ctx, "\"pivot\"") : g.localCentre();
    g.placement = Placement::rotation(number(v["rotate"], ctx, "\"rotate\""), pivot);
  }
  // Shifting after the rotation keeps the move along the sprite's axes: with "rotate" 90, a move
  // of [10, 0] still goes 10 to the right.
  if (v.contains("move")) g.placement = Placement::shift(point(v["move"], ctx, "\"move\"")).after(g.placement);
  if (v.contains("row")) {
    // Copies in a line, each one step further: fence posts, crop rows, shelf boards.
    const json& row = v["row"];
    // The type is tested before get<int>(), so the count is read only from a whole number. The
    // steps, unlike the count, may be expressions in a clip.
    if (!row.is_array() || row.size() != 3 || !row[0].is_number_integer() || row[0].get<int>() < 1) {
      ctx.fail("\"row\" is [copies, step x, step y] with copies a whole number >= 1");
    }
    const int copies = row[0].get<int>();
    const Vec2 step{number(row[1], ctx, "\"row\""), number(row[2], ctx, "\"row\"")};
    Geometry joined;
    joined.kind = Geometry::Kind::Union;
    for (int i = 0; i < copies; ++i) {
      Geometry copy = g;
      // Copy i stands i steps away, so [3, 10, 0] gives shifts of 0, 10 and 20. The shift goes
      // outside the shape's own placement, so a rotated shape still steps along the sprite's axes.
      // Cuts are copied with the shape.
      copy.placement = Placement::shift({step.x * i, step.y * i}).after(g.placement);
      joined.parts.push_back(std::move(copy));
    }
    g = std::move(joined);
  }
  if (v.contains("repeat")) {
    if (!v["repeat"].is_number_integer() || v["repeat"].get<int>() < 1) ctx.fail("\"repeat\" must be a whole number >= 1");
    const int copies = v["repeat"].get<int>();
    // The default is the middle of the sprite, not of the shape, so a petal drawn off centre makes
    // a flower around the sprite's centre.
    const Vec2 around = v.contains("around") ? point(v["around"], ctx, "\"around\"") : spriteCentre;
    Geometry joined;
    joined.kind = Geometry::Kind::Union;
    for (int i = 0; i < copies; ++i) {
      Geometry copy = g;
      // Four copies stand at 0, 90, 180 and 270 degrees; the first stays where it was drawn. 360.0
      // keeps the division in floating point, so seven copies are spaced evenly too.
      copy.placement = Placement::rotation(360.0 * i / copies, around).after(g.placement);
      joined.parts.push_back(std::move(copy));
    }
    return joined;
  }
  return g;
}

// Reads one layer that is not a "use". Paints left out stay unset, which the last check relies on.
Layer layer(const json& v, const Context& ctx, Vec2 spriteCentre) {
  checkKeys(v, kShapeKeys, kPaintKeys, ctx);
  Layer l;
  l.geometry = shape(v, ctx, spriteCentre);
  if (v.contains("fill")) l.fill = paint(v["fill"], ctx);
  if (v.contains("outline")) {
    l.stroke = paint(v["outline"], ctx);
    if (!v.contains("outlineWidth")) ctx.fail("an \"outline\" needs an \"outlineWidth\"");
    l.strokeWidth = number(v["outlineWidth"], ctx, "\"outlineWidth\"");
  }
  // Fills its results through references so that inner shades and the drop shadow, which are
  // different types, share the same checks and defaults: no offset, and a blur of 1.
  auto blurred = [&](const json& s, Color& c, Vec2& offset, double& blur) {
    if (!s.is_object()) ctx.fail("a shade or shadow must be an object");
    for (const auto& [key, value] : s.items()) {
      if (key != "color" && key != "offset" && key != "blur") ctx.fail("unknown shade key \"" + key + "\"");
    }
    if (!s.contains("color")) ctx.fail("a shade or shadow needs a \"color\"");
    c = color(s["color"], ctx);
    offset = s.contains("offset") ? point(s["offset"], ctx, "\"offset\"") : Vec2{};
    blur = s.contains("blur") ? number(s["blur"], ctx, "\"blur\"") : 1;
    if (blur <= 0) ctx.fail("\"blur\" must be positive");
  };
  if (v.contains("shade")) {
    // A single object is treated as a list of one, so the loop handles both forms.
    const json& list = v["shade"].is_array() ? v["shade"] : json::array({v["shade"]});
    for (const auto& s : list) {
      InnerShade shade;
      blurred(s, shade.color, shade.offset, shade.blur);
      l.shades.push_back(shade);
    }
  }
  if (v.contains("shadow")) {
    DropShadow shadow;
    blurred(v["shadow"], shadow.color, shadow.offset, shadow.blur);
    l.shadow = shadow;
  }
  // Clamped rather than refused, so a clip's wave may swing past the ends: 1.3 becomes 1 and -0.2
  // becomes 0.
  if (v.contains("opacity")) l.opacity = std::clamp(number(v["opacity"], ctx, "\"opacity\""), 0.0, 1.0);
  // Shades do not count as paint: a layer with only a "shade" is an error as well.
  if (!l.fill && !l.stroke && !l.shadow) ctx.fail("a layer that paints nothing");
  return l;
}

// Moves and scales a drawn layer, with its gradients, border, shades and shadow.
void placeLayer(Layer& l, const Placement& by) {
  // The new placement goes outside the old one, so a part nested in another part keeps its inner
  // placement and then takes the outer one.
  l.geometry.placement = by.after(l.geometry.placement);
  for (std::optional<Paint>* paint : {&l.fill, &l.stroke}) {
    if (!*paint) continue;
    Paint& p = **paint;
    // Gradient points are positions and take the full placement, so the gradient stays fixed to
    // the shape. The radius and the widths are lengths and take only the scale.
    p.from = by.apply(p.from);
    p.to = by.apply(p.to);
    p.centre = by.apply(p.centre);
    p.radius *= by.scale;
  }
  l.strokeWidth *= by.scale;
  // An offset is a direction, not a position. Subtracting where the origin lands removes the move
  // and leaves the scale and turn: with scale 2 about [0, 0] and a move of [10, 0], the offset (0,
  // 3) maps to (10, 6) less (10, 0), which is (0, 6).
  const Vec2 origin = by.apply({});
  auto turned = [&](Vec2 v) {
    const Vec2 p = by.apply(v);
    return Vec2{p.x - origin.x, p.y - origin.y};
  };
  for (auto& shade : l.shades) {
    shade.offset = turned(shade.offset);
    shade.blur *= by.scale;
  }
  if (l.shadow) {
    l.shadow->offset = turned(l.shadow->offset);
    l.shadow->blur *= by.scale;
  }
}

// A layer list in which {"use": part, "scale": s, "rotate": degrees, "pivot": [x, y], "move": [x, y]} stands
// for the layers of a named part of the set, scaled and turned about the pivot and then moved.
void addLayers(const json& list, const Context& ctx, Vec2 spriteCentre, std::vector<Layer>& out) {
  if (!list.is_array()) ctx.fail("\"layers\" must be a list");
  for (size_t j = 0; j < list.size(); ++j) {
    const json& v = list[j];
    Context at = ctx;
    at.where = ctx.where + ", layer " + std::to_string(j);
    if (!v.is_object() || !v.contains("use")) {
      out.push_back(layer(v, at, spriteCentre));
      continue;
    }
    for (const auto& [key, value] : v.items()) {
      if (key != "use" && key != "move" && key != "scale" && key != "rotate" && key != "pivot") {
        at.fail("unknown key \"" + key + "\" beside \"use\"");
      }
    }
    if (!v["use"].is_string()) at.fail("\"use\" must name a part");
    const std::string& name = v["use"].get_ref<const std::string&>();
    // The empty iterator only gives the expression a value when there is no parts map; the next
    // line tests ctx.parts first and so does not compare it.
    auto part = ctx.parts ? ctx.parts->find(name) : Parts::const_iterator{};
    if (!ctx.parts || part == ctx.parts->end()) at.fail("unknown part \"" + name + "\"");
    // A sprite's own list has depth 0, so a chain of eight uses is allowed and the ninth fails.
    // This is what ends a part that uses itself, directly or through others.
    if (ctx.depth >= 8) at.fail("parts use each other too deeply (a part that uses itself?)");
    // Copied from the caller's context, so the part is drawn with the palette and frame values of
    // the sprite that uses it.
    Context inside = at;
    inside.where = at.where + " (part \"" + name + "\")";
    inside.depth = ctx.depth + 1;
    // Marks where this part's layers start in the shared list. Everything from here on, nested
    // parts included, gets this use's placement, and earlier layers stay untouched.
    const size_t first = out.size();
    addLayers(part->second, inside, spriteCentre, out);
    // Scaled and turned about the pivot (the sprite's centre unless given), then moved.
    Placement by;
    const Vec2 pivot = v.contains("pivot") ? point(v["pivot"], at, "\"pivot\"") : spriteCentre;
    if (v.contains("scale")) {
      const double scale = number(v["scale"], at, "\"scale\"");
      if (scale <= 0) at.fail("\"scale\" must be positive");
      by = Placement::scaling(scale, pivot);
    }
    // Scale, then turn, then move: each step is composed after the one before, so the move is
    // neither scaled nor turned.
    if (v.contains("rotate")) by = Placement::rotation(number(v["rotate"], at, "\"rotate\""), pivot).after(by);
    if (v.contains("move")) by = Placement::shift(point(v["move"], at, "\"move\"")).after(by);
    // A "pivot" alone changes nothing, and a plain "use" leaves the layers as they were read.
    if (v.contains("move") || v.contains("scale") || v.contains("rotate")) {
      for (size_t k = first; k < out.size(); ++k) placeLayer(out[k], by);
    }
  }
}

// A seamless tile: each shape also appears shifted by the tile's size, so what leaves one edge comes back in
// at the other (across or down only, for a strip such as a fence or a shore). Gradients do not repeat; tiles
// keep to plain colours.

void wrapAround(Layer& l, int width, int height, Wrap wrap) {
  // A copy matters while its shape, or the shifted outline of its shadow or shades, reaches into the tile.
  double margin = 1;
  // How far an effect can reach beyond the shape, taking the longer axis of the offset: offset (0,
  // 4) with blur 3 gives 4 + 3 + 1 = 8.
  auto reachOf = [](Vec2 offset, double blur) { return std::max(std::abs(offset.x), std::abs(offset.y)) + blur + 1; };
  if (l.shadow) margin = std::max(margin, reachOf(l.shadow->offset, l.shadow->blur));
  for (const auto& shade : l.shades) margin = std::max(margin, reachOf(shade.offset, shade.blur));
  Geometry joined;
  joined.kind = Geometry::Kind::Union;
  // Runs over -1, 0, 1 in a wrapped direction and over 0 alone otherwise: nine candidates for a
  // full tile, three for a strip.
  for (int dy = wrap.down ? -1 : 0; dy <= (wrap.down ? 1 : 0); ++dy) {
    for (int dx = wrap.across ? -1 : 0; dx <= (wrap.across ? 1 : 0); ++dx) {
      Geometry copy = l.geometry;
      copy.placement = Placement::shift({dx * double(width), dy * double(height)}).after(l.geometry.placement);
      const Box b = copy.bounds().grown(margin);
      // Drops copies that cannot touch the tile. On a strip 64 wide, with margin 1, a shape from x
      // = 50 to 70 keeps itself and its left copy at -14 to 6; the right copy, at 114 to 134, is
      // skipped.
      if (b.x1 < 0 || b.y1 < 0 || b.x0 > width || b.y0 > height) continue;
      joined.parts.push_back(std::move(copy));
    }
  }
  // The copies become one union inside the same layer, so the layer keeps a single set of paints.
  // The layer's placement must be final by now, as it is already built into each copy.
  l.geometry = std::move(joined);
}

// The values of each parameter of a clip, one per frame.
struct Clip {
  int frames = 1;
  // Each list holds exactly `frames` values; parseDescription indexes them by frame number without
  // a check.
  std::map<std::string, std::vector<double>, std::less<>> params;
};

// Works out each parameter for all frames at once, so building a frame is only a lookup.
Clip clip(const json& v, const Context& ctx) {
  if (!v.is_object()) ctx.fail("a clip must be an object");
  for (const auto& [key, value] : v.items()) {
    if (key != "frames" && key != "params") ctx.fail("unknown key \"" + key + "\"");
  }
  Clip c;
  if (!v.contains("frames") || !v["frames"].is_number_integer() || v["frames"].get<int>() < 1 || v["frames"].get<int>() > 64) {
    ctx.fail("\"frames\" must be a whole number from 1 to 64");
  }
  c.frames = v["frames"].get<int>();
  const json& params = v.value("params", json::object());
  if (!params.is_object()) ctx.fail("\"params\" must be an object");
  for (const auto& [name, p] : params.items()) {
    // Holds only the place text. With no params set, number() refuses text, so one parameter
    // cannot be written in terms of another.
    Context at{ctx.where + ", parameter \"" + name + "\""};
    std::vector<double>& values = c.params[name];
    if (p.is_number()) {
      values.assign(static_cast<size_t>(c.frames), p.get<double>());
    } else if (p.is_array()) {
      values = numbers(p, static_cast<size_t>(c.frames), at, "a list of values");
    } else if (p.is_object()) {
      // A wave over the clip: base + wave * sin(360 * cycles * frame / frames + phase), a loop that closes.
      for (const auto& [key, value] : p.items()) {
        if (key != "wave" && key != "cycles" && key != "phase" && key != "base") at.fail("unknown key \"" + key + "\"");
      }
      if (!p.contains("wave")) at.fail("needs a \"wave\" (its height)");
      const double wave = number(p["wave"], at, "\"wave\"");
      const double cycles = p.contains("cycles") ? number(p["cycles"], at, "\"cycles\"") : 1;
      const double phase = p.contains("phase") ? number(p["phase"], at, "\"phase\"") : 0;
      const double base = p.contains("base") ? number(p["base"], at, "\"base\"") : 0;
      for (int i = 0; i < c.frames; ++i) {
        // Dividing by the number of frames, not by one less, keeps the last frame from repeating
        // the first. With wave 20 over 8 frames the values are 0, 14.142, 20, 14.142, 0, -14.142,
        // -20, -14.142. The loop closes only when "cycles" is a whole number.
        const double turn = 2 * std::numbers::pi * cycles * i / c.frames + phase * std::numbers::pi / 180;
        // Rounded to 1/1000 px so that the drawing does not hang on the last bits of sin().
        values.push_back(std::round((base + wave * std::sin(turn)) * 1000) / 1000);
      }
    } else {
      at.fail("a parameter is a number, a list with one value a frame, or a wave");
    }
  }
  return c;
}

const std::set<std::string, std::less<>> kSpriteKeys{"name", "size", "border", "layers", "palette", "clip", "wrap"};

}  // namespace

std::vector<SpriteSpec> parseDescription(std::string_view text, const std::string& source) {
  // The false turns off the parser's exceptions; broken JSON comes back as a discarded value and
  // is reported below like other mistakes.
  json doc = json::parse(text, nullptr, false);
  Context ctx{source};
  if (doc.is_discarded() || !doc.is_object()) ctx.fail("not a JSON object");
  for (const auto& [key, value] : doc.items()) {
    if (key != "palette" && key != "sprites" && key != "parts" && key != "clips") ctx.fail("unknown key \"" + key + "\"");
  }
  auto readPalette = [](const json& list, const std::string& where, Palette& palette) {
    if (!list.is_object()) Context{where}.fail("\"palette\" must be an object");
    for (const auto& [name, value] : list.items()) {
      // The context points at the palette being filled, so an entry may build on a colour already
      // in it. The json type visits keys in sorted order, so within one palette "b" can refer to
      // "a" but not the reverse.
      Context at{where + ": palette \"" + name + "\"", &palette};
      palette[name] = color(value, at);
    }
  };
  Palette palette;
  if (doc.contains("palette")) readPalette(doc["palette"], source, palette);
  Parts parts;
  if (doc.contains("parts")) {
    if (!doc["parts"].is_object()) ctx.fail("\"parts\" must be an object of layer lists");
    // Parts stay as raw JSON and are read again at each use, because their numbers and colours
    // depend on the sprite and frame. A mistake inside a part therefore shows only once a sprite
    // uses it.
    for (const auto& [name, list] : doc["parts"].items()) parts[name] = list;
  }
  std::map<std::string, Clip, std::less<>> clips;
  if (doc.contains("clips")) {
    if (!doc["clips"].is_object()) ctx.fail("\"clips\" must be an object");
    for (const auto& [name, c] : doc["clips"].items()) clips[name] = clip(c, Context{source + ": clip \"" + name + "\""});
  }
  if (!doc.contains("sprites") || !doc["sprites"].is_array()) ctx.fail("needs a \"sprites\" list");
  std::vector<SpriteSpec> out;
  for (size_t i = 0; i < doc["sprites"].size(); ++i) {
    const json& s = doc["sprites"][i];
    Context at{source + ": sprite " + std::to_string(i), &palette, nullptr, &parts};
    if (!s.is_object()) at.fail("expected an object");
    for (const auto& [key, value] : s.items()) {
      if (!kSpriteKeys.contains(key)) at.fail("unknown key \"" + key + "\"");
    }
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) at.fail("needs a \"name\"");
    const std::string name = s["name"].get<std::string>();
    at.where = source + ": sprite \"" + name + "\"";
    if (name.front() == '/' || name.find("..") != std::string::npos) at.fail("the name must be a relative path");
    // A sprite's own colours stand over the set's: one figure drawn in another's clothes.
    Palette own = palette;
    if (s.contains("palette")) readPalette(s["palette"], at.where, own);
    at.palette = &own;
    const Clip* frames = nullptr;
    const size_t slot = name.find("{frame}");
    if (s.contains("clip")) {
      if (!s["clip"].is_string() || !clips.contains(s["clip"].get<std::string>())) at.fail("names no clip of the set");
      // Points into the clips map, which is not changed once the sprites are being read.
      frames = &clips.find(s["clip"].get<std::string>())->second;
      if (slot == std::string::npos) at.fail("a clip's name needs \"{frame}\" where the frame number goes");
    } else if (slot != std::string::npos) {
      at.fail("\"{frame}\" in the name of a sprite without a \"clip\"");
    }
    Wrap wrap;
    if (s.contains("wrap")) {
      const json& w = s["wrap"];
      if (w == json(true)) wrap = {true, true};
      else if (w == json("x")) wrap = {true, false};
      else if (w == json("y")) wrap = {false, true};
      else if (w != json(false)) at.fail("\"wrap\" is true, false, \"x\" (across) or \"y\" (down)");
    }
    // A sprite without a clip goes round once with params unset, so its numbers must be plain.
    for (int f = 0; f < (frames ? frames->frames : 1); ++f) {
      SpriteSpec spec;
      spec.name = name;
      spec.wrap = wrap;
      Params values;
      if (frames) {
        // Seven is the length of "{frame}". The number counts from 0 without padding, so
        // "walk/{frame}" gives "walk/0", "walk/1" and so on.
        spec.name.replace(slot, 7, std::to_string(f));
        values["frame"] = f;
        values["frames"] = frames->frames;
        // Written after the two built-in values, so a clip parameter called "frame" or "frames"
        // replaces the built-in one.
        for (const auto& [param, list] : frames->params) values[param] = list[static_cast<size_t>(f)];
        // `values` lives for one frame only, so the pointer has to be set again on each round,
        // before any number of the sprite is read.
        at.params = &values;
      }
      if (!s.contains("size")) at.fail("needs a \"size\"");
      // Read inside the frame loop, so size and border may be expressions too and may differ
      // between frames.
      auto size = numbers(s["size"], 2, at, "\"size\"");
      spec.width = static_cast<int>(size[0]);
      spec.height = static_cast<int>(size[1]);
      // Comparing the truncated value with the original catches fractions: 96.5 becomes 96, which
      // differs, and is refused.
      if (spec.width < 1 || spec.height < 1 || spec.width > 4096 || spec.height > 4096 || spec.width != size[0] ||
          spec.height != size[1]) {
        at.fail("\"size\" must be whole numbers from 1 to 4096");
      }
      if (s.contains("border")) {
        auto b = numbers(s["border"], 4, at, "\"border\"");
        spec.border = {static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]), static_cast<int>(b[3])};
        // Opposite borders may meet but not overlap: left 48 and right 48 fit a width of 96.
        if (spec.border.left < 0 || spec.border.top < 0 || spec.border.right < 0 || spec.border.bottom < 0 ||
            spec.border.left + spec.border.right > spec.width || spec.border.top + spec.border.bottom > spec.height) {
          at.fail("\"border\" does not fit the sprite");
        }
      }
      if (!s.contains("layers") || !s["layers"].is_array()) at.fail("needs a \"layers\" list");
      Context frameAt = at;
      if (frames) frameAt.where += ", frame " + std::to_string(f);
      // The centre is halved in floating point, so a sprite 33 wide has its centre at 16.5.
      addLayers(s["layers"], frameAt, {spec.width / 2.0, spec.height / 2.0}, spec.layers);
      if (wrap.across || wrap.down) {
        // Runs after addLayers so that layers from parts already have their final placement and
        // wrap like the others.
        for (auto& l : spec.layers) wrapAround(l, spec.width, spec.height, wrap);
      }
      out.push_back(std::move(spec));
    }
  }
  return out;
}

}  // namespace spritegen
