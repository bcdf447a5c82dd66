#include "engine/template.h"

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/object.h"

namespace qm {

namespace {

using nlohmann::json;

std::map<std::string, ComponentTypes::Factory>& registry() {
  static std::map<std::string, ComponentTypes::Factory> r;
  return r;
}

constexpr int kMaxUseDepth = 16;

void validateNode(const json& node, const std::string& at, bool isUse, std::vector<std::string>& errors) {
  if (!node.is_object()) {
    errors.push_back(at + ": a node must be an object");
    return;
  }
  for (auto& [key, value] : node.items()) {
    if (key != "name" && key != "active" && key != "components" && key != "children" && key != "use")
      errors.push_back(at + ": unknown key \"" + key + "\"");
  }
  bool hasUse = node.contains("use");
  if (hasUse && (!node["use"].is_string() || node["use"].get<std::string>().empty()))
    errors.push_back(at + ": \"use\" must be a resource path");
  if (node.contains("name")) {
    if (!node["name"].is_string()) errors.push_back(at + ": \"name\" must be a string");
  } else if (!hasUse && !isUse) {
    errors.push_back(at + ": \"name\" is required");
  }
  if (node.contains("active") && !node["active"].is_boolean()) errors.push_back(at + ": \"active\" must be true or false");
  if (node.contains("components")) {
    const auto& comps = node["components"];
    if (!comps.is_array()) {
      errors.push_back(at + ": \"components\" must be an array");
    } else {
      for (size_t i = 0; i < comps.size(); ++i) {
        std::string where = at + ".components[" + std::to_string(i) + "]";
        if (!comps[i].is_object() || !comps[i].contains("type") || !comps[i]["type"].is_string()) {
          errors.push_back(where + ": a component needs a \"type\" string");
        } else if (!ComponentTypes::find(comps[i]["type"].get<std::string>())) {
          errors.push_back(where + ": unknown component type \"" + comps[i]["type"].get<std::string>() + "\"");
        }
      }
    }
  }
  if (node.contains("children")) {
    const auto& kids = node["children"];
    if (!kids.is_array()) {
      errors.push_back(at + ": \"children\" must be an array");
    } else {
      for (size_t i = 0; i < kids.size(); ++i) {
        std::string name = kids[i].is_object() && kids[i].contains("name") && kids[i]["name"].is_string()
                               ? kids[i]["name"].get<std::string>()
                               : std::to_string(i);
        validateNode(kids[i], at + "/" + name, false, errors);
      }
    }
  }
}

void addComponents(GameObject& obj, const json& node) {
  if (!node.contains("components")) return;
  for (const auto& spec : node["components"]) {
    const std::string type = spec.value("type", "");
    const auto* factory = ComponentTypes::find(type);
    if (!factory) {
      log::warning("[Template] unknown component type \"" + type + "\" on " + obj.name());
      continue;
    }
    if (Component* c = (*factory)(obj)) c->load(spec);
  }
}

GameObject* build(const json& node, GameObject* parent, Resources* store, int depth) {
  GameObject* obj = nullptr;
  if (node.contains("use")) {
    const std::string used = node["use"].get<std::string>();
    auto data = store && depth < kMaxUseDepth ? store->load<TemplateData>(used) : nullptr;
    if (!data) {
      log::warning("[Template] cannot use \"" + used + "\"" + (depth >= kMaxUseDepth ? " (nested too deep)" : ""));
      obj = GameObject::create(node.value("name", used), parent);
    } else {
      obj = build(data->root(), parent, store, depth + 1);
    }
    if (node.contains("name")) obj->setName(node["name"].get<std::string>());
  } else {
    obj = GameObject::create(node.value("name", std::string{}), parent);
  }
  addComponents(*obj, node);
  if (node.contains("children"))
    for (const auto& child : node["children"]) build(child, obj, store, depth);
  if (node.contains("active")) obj->setActive(node["active"].get<bool>());
  return obj;
}

}  // namespace

void ComponentTypes::addFactory(const std::string& typeName, Factory f) { registry()[typeName] = std::move(f); }

const ComponentTypes::Factory* ComponentTypes::find(const std::string& typeName) {
  auto it = registry().find(typeName);
  return it == registry().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentTypes::names() {
  std::vector<std::string> out;
  for (auto& [k, v] : registry()) out.push_back(k);
  return out;
}

std::vector<std::string> validateTemplate(const json& root) {
  std::vector<std::string> errors;
  validateNode(root, root.is_object() && root.contains("name") && root["name"].is_string() ? root["name"].get<std::string>() : "<root>",
               false, errors);
  return errors;
}

std::shared_ptr<Asset> decodeTemplate(const std::filesystem::path& file, const std::string& resourcePath) {
  auto bytes = readFile(file);
  if (!bytes) return nullptr;
  json root = json::parse(*bytes, nullptr, false);
  if (root.is_discarded()) {
    log::warning("[Template] " + resourcePath + " is not valid JSON");
    return nullptr;
  }
  // Component types are checked when the tree is built: decoding may run before every type is registered.
  std::vector<std::string> errors;
  validateNode(root, resourcePath, false, errors);
  std::erase_if(errors, [](const std::string& e) { return e.find("unknown component type") != std::string::npos; });
  if (!errors.empty()) {
    std::string msg = "[Template] " + resourcePath + " is not a valid template:";
    for (auto& e : errors) msg += "\n  " + e;
    log::warning(msg);
    return nullptr;
  }
  return std::make_shared<TemplateData>(std::move(root));
}

GameObject* instantiateTemplate(const TemplateData& data, GameObject* parent, Resources* store) {
  // Build under a dormant holder so nothing wakes half-built, then move the root out and wake it.
  GameObject* holder = GameObject::createDormant("", nullptr);
  GameObject* root = build(data.root(), holder, store, 0);
  root->setParent(parent);
  destroyImmediate(holder);
  return root;
}

}  // namespace qm

