/*
 * Turns a template, a JSON tree of nodes, into game objects with components. A file is decoded and
 * its structure validated first; building then walks the nodes, pulls in the templates they use
 * and checks component entries against their type's declared properties. Object references are
 * only recorded on the way and resolved once the whole tree stands. Validation and building share
 * the component registry, so a type must be registered before a template naming it is built. One
 * Build travels through an instantiation with the palette, the pending references and, for a
 * trial, the list of problems.
 */
#include "engine/bounded_json.h"
#include "engine/template.h"

#include <algorithm>
#include <cmath>

#include "engine/asset_problems.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/palette.h"
#include "engine/render/types.h"

namespace qm {

namespace {

using nlohmann::json;

// The map is created on first use, so types can be registered from static initialisers in other
// files. Map nodes stay put when entries are added, which keeps the pointers handed out by
// findType valid.
std::map<std::string, ComponentTypes::Type>& registry() {
  static std::map<std::string, ComponentTypes::Type> r;
  return r;
}

// Counts templates nested through "use", not children. It also ends a template that uses itself:
// at depth 16 the next "use" is refused and a plain object stands in.
constexpr int kMaxUseDepth = 16;
constexpr const char* kTag = "[Template]";

// Falls back on a wrong type as well as on a missing name, because validation calls it on nodes
// not yet checked.
std::string nameOf(const json& node, const std::string& fallback) {
  return node.is_object() && node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                                : fallback;
}

// A child's name in node paths: its own, else (a node that uses another template) the used file's name.
std::string childName(const json& node, size_t index) {
  // "ui/button" gives "button". Without a slash, find_last_of returns npos and the + 1 wraps to 0,
  // so the whole path is kept. This name serves reports only; the object itself is named by the
  // used file's root.
  if (node.is_object() && !node.contains("name") && node.contains("use") && node["use"].is_string()) {
    const std::string used = node["use"].get<std::string>();
    return used.substr(used.find_last_of('/') + 1);
  }
  return nameOf(node, std::to_string(index));
}

// The caller must have seen that "components" exists: reading a missing key of a const json object
// is undefined.
void validateComponents(const json& node, const std::string& at, std::vector<std::string>& errors) {
  const auto& comps = node["components"];
  if (!comps.is_array()) {
    errors.push_back(at + ": \"components\" must be an array");
    return;
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    std::string where = at + ".components[" + std::to_string(i) + "]";
    if (!comps[i].is_object() || !comps[i].contains("type") || !comps[i]["type"].is_string()) {
      errors.push_back(where + ": a component needs a \"type\" string");
    } else if (!ComponentTypes::find(comps[i]["type"].get<std::string>())) {
      // decodeTemplate drops this error by searching for the words "unknown component type", so
      // the two texts must change together.
      errors.push_back(where + ": unknown component type \"" + comps[i]["type"].get<std::string>() + "\"");
    }
  }
}

// Checks the shape of the overrides only. Whether a path names an object is found out in
// applyOverrides, when the used template has been built.
void validateOverrides(const json& overrides, const std::string& at, std::vector<std::string>& errors) {
  if (!overrides.is_object()) {
    errors.push_back(at + ": \"overrides\" must be an object of paths below the used template's root");
    return;
  }
  for (const auto& [path, entry] : overrides.items()) {
    const std::string where = at + ".overrides[\"" + path + "\"]";
    if (!entry.is_object()) {
      errors.push_back(where + ": an override must be an object");
      continue;
    }
    // An override may not add children or swap the used template, so "children" and "use" count as
    // unknown keys here.
    for (const auto& [key, value] : entry.items())
      if (key != "name" && key != "active" && key != "components") errors.push_back(where + ": unknown key \"" + key + "\"");
    if (entry.contains("name") && !entry["name"].is_string()) errors.push_back(where + ": \"name\" must be a string");
    if (entry.contains("active") && !entry["active"].is_boolean())
      errors.push_back(where + ": \"active\" must be true or false");
    if (entry.contains("components")) validateComponents(entry, where, errors);
  }
}

// Collects errors instead of stopping at the first, so one pass shows the mistakes of the whole
// tree. A node that is not an object ends its own branch, since nothing below can be read. Later
// code reads these fields without checking their types again and relies on this pass.
void validateNode(const json& node, const std::string& at, bool isUse, std::vector<std::string>& errors) {
  if (!node.is_object()) {
    errors.push_back(at + ": a node must be an object");
    return;
  }
  for (auto& [key, value] : node.items()) {
    if (key != "name" && key != "active" && key != "components" && key != "children" && key != "use" &&
        key != "overrides")
      errors.push_back(at + ": unknown key \"" + key + "\"");
  }
  bool hasUse = node.contains("use");
  if (hasUse && (!node["use"].is_string() || node["use"].get<std::string>().empty()))
    errors.push_back(at + ": \"use\" must be a resource path");
  if (node.contains("overrides")) {
    // The overrides are still validated when "use" is missing, so both kinds of mistake appear
    // together.
    if (!hasUse) errors.push_back(at + ": \"overrides\" needs \"use\"");
    validateOverrides(node["overrides"], at, errors);
  }
  // A node with "use" may leave out its name, as it then keeps the one from the used template's
  // root.
  if (node.contains("name")) {
    if (!node["name"].is_string()) errors.push_back(at + ": \"name\" must be a string");
  } else if (!hasUse && !isUse) {
    errors.push_back(at + ": \"name\" is required");
  }
  if (node.contains("active") && !node["active"].is_boolean()) errors.push_back(at + ": \"active\" must be true or false");
  if (node.contains("components")) validateComponents(node, at, errors);
  if (node.contains("children")) {
    const auto& kids = node["children"];
    if (!kids.is_array()) {
      errors.push_back(at + ": \"children\" must be an array");
    } else {
      // The path grows with each level: the third child of "Menu", having neither name nor "use",
      // is reported as "Menu/2".
      for (size_t i = 0; i < kids.size(); ++i) validateNode(kids[i], at + "/" + childName(kids[i], i), false, errors);
    }
  }
}

// Where a node is written: the file (for reports and "@/" references) and the node's path inside it.
struct Place {
  std::string file;
  std::string path;
  GameObject* fileRoot = nullptr;  // the object built from the file's root node
  bool report = true;              // false once the file's mistakes were reported
};

// A reference may point to an object built later than the component that holds it, so it waits
// here until the tree is complete.
struct PendingReference {
  Ref<Component> component;
  std::string property;
  std::string path;  // without the "@"
  // The object carrying the component; relative paths start from it.
  GameObject* node;
  // Held by value, because the Place objects that build passes down are locals, gone by the time
  // references are resolved.
  Place place;
  std::string where;
};

// One instantiation: the store, the palette once loaded, and the references to resolve at the end.
struct Build {
  // May be null: then asset paths go unchecked, "$" colours are not found and every "use" fails
  // with a report.
  Resources* store;
  std::vector<PendingReference> references;
  std::shared_ptr<Palette> palette;
  // Kept apart from the pointer so that a palette that failed to load is not requested again for
  // each colour.
  bool paletteLoaded = false;
  // A trial build gathers every problem here instead of reporting it.
  std::vector<std::string>* gathered = nullptr;

  const Palette* colours() {
    if (!paletteLoaded) {
      paletteLoaded = true;
      if (store) palette = store->load<Palette>(Palette::kPath);
    }
    return palette.get();
  }
};

// A trial gathers problems whatever the place says; otherwise only places whose file still reports
// get through.
void report(Build& b, const Place& at, const std::string& where, const std::string& problem) {
  if (b.gathered) b.gathered->push_back(at.file + ": " + where + ": " + problem);
  else if (at.report) reportAssetProblem(kTag, at.file + ": " + where + ": " + problem);
}

// Keeps long values from flooding a report: beyond 40 characters, the first 37 and "..." are
// shown.
std::string shown(const json& value) {
  std::string s = value.dump();
  return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

// A float without a fraction counts as whole: 3.0 passes, 3.5 does not.
bool isInt(const json& v) {
  return v.is_number_integer() || (v.is_number_float() && std::floor(v.get<double>()) == v.get<double>());
}
bool isNumbers(const json& v, size_t n) {
  return v.is_array() && v.size() == n && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
}

std::string joined(const std::vector<std::string>& choices) {
  std::string out;
  for (const auto& c : choices) out += (out.empty() ? "\"" : ", \"") + c + "\"";
  return out;
}

// Checks one value against its declaration. Returns the value to load (a palette colour becomes its hex
// text), or none with `problem` set.
std::optional<json> checkValue(const PropertySpec& spec, const json& value, Build& b, std::string& problem) {
  // Sets the message and yields nullopt, so that a case can fail in a single return statement.
  auto expected = [&](const std::string& what) {
    problem = "\"" + spec.name + "\" must be " + what + ", not " + shown(value);
    return std::nullopt;
  };
  // A case that breaks has accepted the value, which still has to pass the length check below the
  // switch.
  switch (spec.kind) {
    case PropKind::Number:
      if (!value.is_number()) return expected("a number");
      break;
    case PropKind::Int:
      if (!isInt(value)) return expected("a whole number");
      break;
    case PropKind::Bool:
      if (!value.is_boolean()) return expected("true or false");
      break;
    case PropKind::String:
      if (!value.is_string()) return expected("a text");
      break;
    case PropKind::Vec2:
      // A single number is handed to load as it stands, not spread into a pair here; the component
      // has to accept both forms.
      if (!value.is_number() && !isNumbers(value, 2)) return expected("[x, y] or one number");
      break;
    case PropKind::Vec3:
      if (!isNumbers(value, 3)) return expected("[x, y, z]");
      break;
    case PropKind::Points:
      if (!value.is_array() || value.size() < 3 ||
          !std::all_of(value.begin(), value.end(), [](const json& e) { return isNumbers(e, 2); }))
        return expected("at least three points [[x, y], ...]");
      break;
    case PropKind::Padding:
      if (!value.is_number() && !isNumbers(value, 4)) return expected("[left, top, right, bottom] or one number");
      break;
    case PropKind::Strings:
      if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json& e) { return e.is_string(); }))
        return expected("an array of texts");
      break;
    case PropKind::Enum:
      if (!value.is_string() || std::find(spec.choices.begin(), spec.choices.end(), value.get<std::string>()) == spec.choices.end())
        return expected("one of " + joined(spec.choices));
      break;
    case PropKind::Color: {
      if (!value.is_string()) return expected("a colour \"#RRGGBB[AA]\" or \"$name\"");
      const std::string text = value.get<std::string>();
      // "$accent" looks up "accent", and load receives the hex text found, never the "$" name. The
      // palette is loaded only when the first such colour turns up.
      if (text.starts_with("$")) {
        const Palette* palette = b.colours();
        const std::string* hex = palette ? palette->find(text.substr(1)) : nullptr;
        if (!hex) {
          problem = "\"" + spec.name + "\": no colour \"" + text.substr(1) + "\" in the palette " + Palette::kPath;
          return std::nullopt;
        }
        return json(*hex);
      }
      if (!Color::fromHex(text)) return expected("a colour \"#RRGGBB[AA]\" or \"$name\"");
      break;
    }
    case PropKind::Asset: {
      if (!value.is_string() || value.get<std::string>().empty()) return expected("an asset path");
      const std::string path = value.get<std::string>();
      // Without a store or a declared asset type there is nothing to look the path up in, so it
      // passes.
      if (b.store && spec.assetType && !b.store->resolveIndex(*spec.assetType, path)) {
        problem = "\"" + spec.name + "\": no asset \"" + path + "\"";
        return std::nullopt;
      }
      break;
    }
    case PropKind::Object:
      if (!value.is_string() || !value.get<std::string>().starts_with("@"))
        return expected("an object reference \"@path\"");
      break;
    case PropKind::Objects:
      if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json& e) {
            return e.is_string() && e.get<std::string>().starts_with("@");
          }))
        return expected("an array of object references [\"@path\", ...]");
      break;
    case PropKind::Ints:
      if (!value.is_array() || !std::all_of(value.begin(), value.end(), isInt))
        return expected("an array of whole numbers");
      break;
    case PropKind::Assets: {
      if (!value.is_array() || !std::all_of(value.begin(), value.end(), [](const json& e) {
            return e.is_string() && !e.get<std::string>().empty();
          }))
        return expected("an array of asset paths");
      for (size_t i = 0; i < value.size(); ++i) {
        const std::string path = value[i].get<std::string>();
        if (b.store && spec.assetType && !b.store->resolveIndex(*spec.assetType, path)) {
          problem = "\"" + spec.name + "[" + std::to_string(i) + "]\": no asset \"" + path + "\"";
          return std::nullopt;
        }
      }
      break;
    }
  }
  // Applies to array values of whatever kind. With a length of 3, two entries fail; a lone number
  // given for a Vec2 or Padding is no array and passes.
  if (spec.length && value.is_array() && value.size() != *spec.length) {
    problem = "\"" + spec.name + "\" must have " + std::to_string(*spec.length) + " entries, not " +
              std::to_string(value.size());
    return std::nullopt;
  }
  return value;
}

// The properties of one component entry that load may see; object references go to `references`.
json checkedProperties(const json& spec, const PropertyList& declared, Build& b, const Place& at, const std::string& where,
                       std::vector<std::pair<std::string, std::string>>& references) {
  json props = json::object();
  for (const auto& [key, value] : spec.items()) {
    // "type" chose the component and is not one of its properties.
    if (key == "type") continue;
    auto it = std::find_if(declared.begin(), declared.end(), [&](const PropertySpec& p) { return p.name == key; });
    if (it == declared.end()) {
      report(b, at, where, "unknown property \"" + key + "\"");
      continue;
    }
    std::string problem;
    auto checked = checkValue(*it, value, b, problem);
    // A rejected value is left out of the result, so load sees the property as absent while the
    // others still arrive.
    if (!checked) {
      report(b, at, where, problem);
    } else if (it->kind == PropKind::Object) {
      // Strips the "@" and keeps the reference out of the loaded properties; it reaches the
      // component later through setReference.
      references.emplace_back(key, checked->get<std::string>().substr(1));
    } else if (it->kind == PropKind::Objects) {
      // Each element becomes a reference of its own, named by its index, so one missing target
      // does not affect the others. An empty array records nothing, and load does not see the
      // property either.
      for (size_t i = 0; i < checked->size(); ++i)
        references.emplace_back(Component::listReferenceName(key, i), (*checked)[i].get<std::string>().substr(1));
    } else {
      props[key] = std::move(*checked);
    }
  }
  return props;
}

// Compares the dynamic type exactly, so a component of a derived class does not match. Components
// already destroyed are passed over.
Component* firstOfType(GameObject& obj, std::type_index type) {
  for (const auto& c : obj.components()) {
    Component& component = *c;
    if (!c->destroyed() && std::type_index(typeid(component)) == type) return c.get();
  }
  return nullptr;
}

// Adds the node's components; with `merge`, an entry whose type the object already has changes that one.
void addComponents(GameObject& obj, const json& node, Build& b, const Place& at, bool merge) {
  if (!node.contains("components")) return;
  const auto& comps = node["components"];
  for (size_t i = 0; i < comps.size(); ++i) {
    const json& spec = comps[i];
    const std::string type = spec.value("type", "");
    const std::string where = at.path + ".components[" + std::to_string(i) + "] (" + type + ")";
    const auto* kind = ComponentTypes::findType(type);
    if (!kind) {
      report(b, at, where, "unknown component type \"" + type + "\"");
      continue;
    }
    std::vector<std::pair<std::string, std::string>> references;
    // A type registered without declared properties gets the raw entry, "type" included, with no
    // checks and no references recorded.
    json props = kind->properties ? checkedProperties(spec, *kind->properties, b, at, where, references) : spec;
    // Merging looks for the first component of the type each time, so two entries of one type both
    // change that same component. Without merging, each entry makes a new one.
    Component* c = merge && kind->exactType ? firstOfType(obj, *kind->exactType) : nullptr;
    if (!c) c = kind->make(obj);
    if (!c) continue;
    c->load(props);
    for (auto& [property, path] : references)
      b.references.push_back({Ref<Component>(c), property, path, &obj, at, where});
  }
}

GameObject* build(const json& node, GameObject* parent, Build& b, const Place& at, int depth);

// Only the path in the Place changes: the file and its root stay those of the file that writes the
// override. A reference "@/x" in an override therefore starts at that file's root, while a
// relative one starts at the overridden object.
void applyOverrides(GameObject& used, const json& overrides, const std::string& usedPath, Build& b, const Place& at) {
  for (const auto& [path, entry] : overrides.items()) {
    Place here = at;
    here.path = at.path + ".overrides[\"" + path + "\"]";
    GameObject* target = used.findChild(path);
    if (!target) {
      report(b, here, here.path, "no object \"" + path + "\" in " + usedPath);
      continue;
    }
    addComponents(*target, entry, b, here, true);
    if (entry.contains("name")) target->setName(entry["name"].get<std::string>());
    if (entry.contains("active")) target->setActive(entry["active"].get<bool>());
  }
}

// Builds one node and everything below it. When a used template cannot be loaded, a plain object
// takes its place, so children and components of the node are still built and their mistakes
// reported too.
GameObject* build(const json& node, GameObject* parent, Build& b, const Place& at, int depth) {
  GameObject* obj = nullptr;
  bool usesTemplate = false;
  std::string used;
  if (node.contains("use")) {
    used = node["use"].get<std::string>();
    auto data = b.store && depth < kMaxUseDepth ? b.store->load<TemplateData>(used) : nullptr;
    if (!data) {
      report(b, at, at.path, "cannot use \"" + used + "\"" + (depth >= kMaxUseDepth ? " (nested too deep)" : ""));
      obj = GameObject::create(node.value("name", used), parent);
    } else {
      // The empty fileRoot makes the used file's own root the start of its "@/" references, rather
      // than the root of the file using it. Depth rises only here; children are built at their
      // parent's depth.
      Place inner{used, nameOf(data->root(), used), nullptr, data->firstBuild()};
      obj = build(data->root(), parent, b, inner, depth + 1);
      usesTemplate = true;
    }
    if (node.contains("name")) obj->setName(node["name"].get<std::string>());
  } else {
    obj = GameObject::create(node.value("name", std::string{}), parent);
  }
  Place here = at;
  // Unset only at the root node of a file; children get it through their copy of this Place.
  if (!here.fileRoot) here.fileRoot = obj;
  // On top of a used template, entries change the components already there; on a plain node they
  // are simply added.
  addComponents(*obj, node, b, here, usesTemplate);
  // Runs before this node's own children are added, so override paths see only what the used
  // template built.
  if (usesTemplate && node.contains("overrides")) applyOverrides(*obj, node["overrides"], used, b, here);
  if (node.contains("children")) {
    const auto& kids = node["children"];
    for (size_t i = 0; i < kids.size(); ++i) {
      Place child = here;
      child.path = here.path + "/" + childName(kids[i], i);
      build(kids[i], obj, b, child, depth);
    }
  }
  // Set after the used template and its overrides, so the value written on the using node wins.
  if (node.contains("active")) obj->setActive(node["active"].get<bool>());
  return obj;
}

// "@." is the component's own object, "@/" the root of the file and "@/a/b" a path below that
// root. Other paths are searched from the component's object.
GameObject* referenced(const PendingReference& r) {
  if (r.path == ".") return r.node;
  if (r.path.starts_with("/")) {
    const std::string below = r.path.substr(1);
    return below.empty() ? r.place.fileRoot : r.place.fileRoot->findChild(below);
  }
  return r.node->findChild(r.path);
}

void resolveReferences(Build& b) {
  for (const auto& r : b.references) {
    Component* c = r.component.get();
    // The component may have gone since the reference was recorded; then there is nobody to tell.
    if (!c) continue;
    GameObject* target = referenced(r);
    if (!target) report(b, r.place, r.where, "\"" + r.property + "\": no object \"@" + r.path + "\"");
    // Called with null too when the target was not found, so the component learns of the failed
    // reference.
    c->setReference(r.property, target);
  }
}

}  // namespace

// With neither declared properties nor an exact type, entries of such a type are loaded unchecked
// and, when merging, add a component instead of changing one.
void ComponentTypes::addFactory(const std::string& typeName, Factory f) { addType(typeName, Type{std::move(f), {}, {}}); }

// Registering a name again replaces the earlier type, also for those holding a pointer from
// findType.
void ComponentTypes::addType(const std::string& typeName, Type type) { registry()[typeName] = std::move(type); }

const ComponentTypes::Type* ComponentTypes::findType(const std::string& typeName) {
  auto it = registry().find(typeName);
  return it == registry().end() ? nullptr : &it->second;
}

const ComponentTypes::Factory* ComponentTypes::find(const std::string& typeName) {
  const Type* t = findType(typeName);
  return t ? &t->make : nullptr;
}

// The names come out sorted, as the map is ordered by key.
std::vector<std::string> ComponentTypes::names() {
  std::vector<std::string> out;
  for (auto& [k, v] : registry()) out.push_back(k);
  return out;
}

// Looks at this file's structure alone; used templates are not opened, nor are property values
// checked.
std::vector<std::string> validateTemplate(const json& root) {
  std::vector<std::string> errors;
  validateNode(root, nameOf(root, "<root>"), false, errors);
  return errors;
}

std::shared_ptr<Asset> decodeTemplate(const std::filesystem::path& file, const std::string& resourcePath) {
  auto bytes = readFile(file);
  if (!bytes) return nullptr;
  std::string error;
  // Turns an empty parse result into a discarded value, so that the one test below catches it.
  json root = parseJsonBounded(*bytes, error).value_or(json::value_t::discarded);
  if (root.is_discarded()) {
    reportAssetProblem(kTag, resourcePath + ": not valid JSON (" + error + ")");
    return nullptr;
  }
  // Component types are checked when the tree is built: decoding may run before every type is registered.
  std::vector<std::string> errors = validateTemplate(root);
  // Removes just the errors about unregistered types; a component without a "type" string still
  // rejects the file.
  std::erase_if(errors, [](const std::string& e) { return e.find("unknown component type") != std::string::npos; });
  if (!errors.empty()) {
    for (auto& e : errors) reportAssetProblem(kTag, resourcePath + ": " + e);
    log::warning(std::string(kTag) + " " + resourcePath + " is not a valid template");
    return nullptr;
  }
  return std::make_shared<TemplateData>(std::move(root));
}

// Validates the structure, then does a full trial build to find problems in properties, assets,
// overrides, references and used templates.
std::vector<std::string> checkTemplate(const TemplateData& data, Resources* store) {
  std::vector<std::string> problems = validateTemplate(data.root());
  // The build reads fields by their expected type and would throw on a malformed node, so it must
  // not start after structural errors.
  if (!problems.empty()) return problems;
  // From here on, report appends to the same list that is returned.
  Build b{store, {}, nullptr, false, &problems};
  const std::string file = data.resourcePath().empty() ? "<template>" : data.resourcePath();
  Place at{file, nameOf(data.root(), file), nullptr, true};
  GameObject* holder = GameObject::createDormant("", nullptr);
  build(data.root(), holder, b, at, 0);
  resolveReferences(b);
  // Never woken: nothing of the trial ran beyond reading its properties.
  destroyImmediate(holder);
  return problems;
}

// Builds the tree for real and returns its root. Problems are reported only if this is the
// template's first build.
GameObject* instantiateTemplate(const TemplateData& data, GameObject* parent, Resources* store) {
  // Build under a dormant holder so nothing wakes half-built, then move the root out and wake it.
  Build b{store, {}, nullptr, false};
  const std::string file = data.resourcePath().empty() ? "<template>" : data.resourcePath();
  Place at{file, nameOf(data.root(), file), nullptr, data.firstBuild()};
  GameObject* holder = GameObject::createDormant("", nullptr);
  GameObject* root = build(data.root(), holder, b, at, 0);
  // Must come before the root leaves the dormant holder, so that components have their references
  // when they wake.
  resolveReferences(b);
  // Has to precede destroying the holder, which would otherwise take the new tree with it.
  root->setParent(parent);
  destroyImmediate(holder);
  return root;
}

}  // namespace qm
