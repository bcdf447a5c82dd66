#include "description.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace spritegen {

namespace {

using nlohmann::json;
using Palette = std::map<std::string, Color, std::less<>>;

struct Context {
  std::string where;
  const Palette* palette = nullptr;
  [[noreturn]] void fail(const std::string& why) const { throw DescriptionError(where + ": " + why); }
};

const std::set<std::string, std::less<>> kShapeKeys{"rect",   "radius", "circle", "ellipse", "polygon", "round",
                                                     "line",   "thickness", "smooth", "union", "cut", "rotate",
                                                     "pivot",  "repeat", "around"};
const std::set<std::string, std::less<>> kPaintKeys{"fill", "outline", "outlineWidth", "shade", "shadow", "opacity"};

void checkKeys(const json& object, const std::set<std::string, std::less<>>& a,
               const std::set<std::string, std::less<>>& b, const Context& ctx) {
  if (!object.is_object()) ctx.fail("expected an object");
  for (const auto& [key, value] : object.items()) {
    if (!a.contains(key) && !b.contains(key)) ctx.fail("unknown key \"" + key + "\"");
  }
}

double number(const json& v, const Context& ctx, const char* what) {
  if (!v.is_number()) ctx.fail(std::string(what) + " must be a number");
  return v.get<double>();
}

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

Paint paint(const json& v, const Context& ctx) {
  if (!v.is_object()) return Paint::solid(color(v, ctx));
  Paint p;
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
  const json& stops = v.value("stops", json());
  if (!stops.is_array() || stops.size() < 2) ctx.fail("a gradient needs at least two \"stops\"");
  for (size_t i = 0; i < stops.size(); ++i) {
    const json& s = stops[i];
    if (s.is_array()) {
      if (s.size() != 2) ctx.fail("a stop is [at, colour]");
      p.stops.push_back({number(s[0], ctx, "a stop's position"), color(s[1], ctx)});
    } else {
      p.stops.push_back({static_cast<double>(i) / static_cast<double>(stops.size() - 1), color(s, ctx)});
    }
  }
  if (!std::is_sorted(p.stops.begin(), p.stops.end(), [](auto& a, auto& b) { return a.at < b.at; })) {
    ctx.fail("gradient stops must ascend");
  }
  return p;
}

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
    g.parts = shapes(v["union"], ctx, spriteCentre, "\"union\"");
  }
  if (v.contains("cut")) g.cuts = shapes(v["cut"], ctx, spriteCentre, "\"cut\"");
  if (v.contains("rotate")) {
    const Vec2 pivot = v.contains("pivot") ? point(v["pivot"], ctx, "\"pivot\"") : g.localCentre();
    g.placement = Placement::rotation(number(v["rotate"], ctx, "\"rotate\""), pivot);
  }
  if (v.contains("repeat")) {
    if (!v["repeat"].is_number_integer() || v["repeat"].get<int>() < 1) ctx.fail("\"repeat\" must be a whole number >= 1");
    const int copies = v["repeat"].get<int>();
    const Vec2 around = v.contains("around") ? point(v["around"], ctx, "\"around\"") : spriteCentre;
    Geometry joined;
    joined.kind = Geometry::Kind::Union;
    for (int i = 0; i < copies; ++i) {
      Geometry copy = g;
      copy.placement = Placement::rotation(360.0 * i / copies, around).after(g.placement);
      joined.parts.push_back(std::move(copy));
    }
    return joined;
  }
  return g;
}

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
  if (v.contains("opacity")) l.opacity = std::clamp(number(v["opacity"], ctx, "\"opacity\""), 0.0, 1.0);
  if (!l.fill && !l.stroke && !l.shadow) ctx.fail("a layer that paints nothing");
  return l;
}

}  // namespace

std::vector<SpriteSpec> parseDescription(std::string_view text, const std::string& source) {
  json doc = json::parse(text, nullptr, false);
  Context ctx{source, nullptr};
  if (doc.is_discarded() || !doc.is_object()) ctx.fail("not a JSON object");
  for (const auto& [key, value] : doc.items()) {
    if (key != "palette" && key != "sprites") ctx.fail("unknown key \"" + key + "\"");
  }
  Palette palette;
  if (doc.contains("palette")) {
    if (!doc["palette"].is_object()) ctx.fail("\"palette\" must be an object");
    for (const auto& [name, value] : doc["palette"].items()) {
      Context at{source + ": palette \"" + name + "\"", nullptr};
      palette[name] = color(value, at);
    }
  }
  if (!doc.contains("sprites") || !doc["sprites"].is_array()) ctx.fail("needs a \"sprites\" list");
  std::vector<SpriteSpec> out;
  for (size_t i = 0; i < doc["sprites"].size(); ++i) {
    const json& s = doc["sprites"][i];
    Context at{source + ": sprite " + std::to_string(i), &palette};
    if (!s.is_object()) at.fail("expected an object");
    for (const auto& [key, value] : s.items()) {
      if (key != "name" && key != "size" && key != "border" && key != "layers") at.fail("unknown key \"" + key + "\"");
    }
    SpriteSpec spec;
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) at.fail("needs a \"name\"");
    spec.name = s["name"].get<std::string>();
    at.where = source + ": sprite \"" + spec.name + "\"";
    if (spec.name.front() == '/' || spec.name.find("..") != std::string::npos) at.fail("the name must be a relative path");
    if (!s.contains("size")) at.fail("needs a \"size\"");
    auto size = numbers(s["size"], 2, at, "\"size\"");
    spec.width = static_cast<int>(size[0]);
    spec.height = static_cast<int>(size[1]);
    if (spec.width < 1 || spec.height < 1 || spec.width > 4096 || spec.height > 4096 || spec.width != size[0] ||
        spec.height != size[1]) {
      at.fail("\"size\" must be whole numbers from 1 to 4096");
    }
    if (s.contains("border")) {
      auto b = numbers(s["border"], 4, at, "\"border\"");
      spec.border = {static_cast<int>(b[0]), static_cast<int>(b[1]), static_cast<int>(b[2]), static_cast<int>(b[3])};
      if (spec.border.left < 0 || spec.border.top < 0 || spec.border.right < 0 || spec.border.bottom < 0 ||
          spec.border.left + spec.border.right > spec.width || spec.border.top + spec.border.bottom > spec.height) {
        at.fail("\"border\" does not fit the sprite");
      }
    }
    if (!s.contains("layers") || !s["layers"].is_array()) at.fail("needs a \"layers\" list");
    const Vec2 centre{spec.width / 2.0, spec.height / 2.0};
    for (size_t j = 0; j < s["layers"].size(); ++j) {
      Context layerAt{at.where + ", layer " + std::to_string(j), &palette};
      spec.layers.push_back(layer(s["layers"][j], layerAt, centre));
    }
    out.push_back(std::move(spec));
  }
  return out;
}

}  // namespace spritegen
