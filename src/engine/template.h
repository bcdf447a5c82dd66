#pragma once
// Templates: object trees described in readable JSON files ("<path>.tpl.json") and instantiated fresh.
//
// A template node:
//   {
//     "name": "Canvas",                      required, the object's name
//     "active": true,                        optional, default true
//     "components": [ {"type": "Image", ...properties...} ],   optional; properties go to Component::load
//     "children": [ <node>, ... ],           optional, in order
//     "use": "UI/Other"                      optional: this node is an instance of another template, whose
//                                            root takes this node's name/active when given; its
//                                            components/children are added after the used template's
//   }
// Component types are registered by name before templates are used.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/resources.h"

namespace qm {

class Component;
class GameObject;

class TemplateData : public Asset {
 public:
  explicit TemplateData(nlohmann::json root) : root_(std::move(root)) {}
  const nlohmann::json& root() const { return root_; }

 private:
  nlohmann::json root_;
};

// Decodes and checks a template file; null (with a warning naming the problems) when it is not valid.
std::shared_ptr<Asset> decodeTemplate(const std::filesystem::path& file, const std::string& resourcePath);

// The problems of a template document, empty when it is valid. Component types must be registered.
std::vector<std::string> validateTemplate(const nlohmann::json& root);

// Builds the whole tree dormant, then wakes it, so every component's awake sees the complete tree.
GameObject* instantiateTemplate(const TemplateData& data, GameObject* parent, Resources* store);

class ComponentTypes {
 public:
  using Factory = std::function<Component*(GameObject&)>;
  template <class T>
  static void add(const std::string& typeName);
  static void addFactory(const std::string& typeName, Factory f);
  static const Factory* find(const std::string& typeName);
  static std::vector<std::string> names();
};

}  // namespace qm

#include "engine/object.h"

template <class T>
void qm::ComponentTypes::add(const std::string& typeName) {
  addFactory(typeName, [](GameObject& o) -> Component* { return o.addComponent<T>(); });
}
