#pragma once
// Templates: object trees described in readable JSON files ("<path>.tpl.json") and instantiated fresh.
//
// A template node:
//   {
//     "name": "Canvas",                      required, the object's name
//     "active": true,                        optional, default true
//     "components": [ {"type": "Image", ...properties...} ],   optional; properties go to Component::load
//     "children": [ <node>, ... ],           optional, in order
//     "use": "UI/Other",                     optional: this node is an instance of another template, whose
//                                            root takes this node's name/active when given
//     "overrides": { "Row/Icon": {...} }     optional, with "use" only: changes to objects inside the used
//                                            template, by path below its root; each entry may give
//                                            "name", "active" and "components"
//   }
// In a node that uses another template, a component entry whose type the used root already has (the first
// of that type) changes that component's properties; other entries add components. Override entries work
// the same way on their object. Children are added after the used template's.
//
// Property values are checked against the component type's declared properties (Component::
// declaredProperties). Two kinds refer to other things:
//   - an asset property holds a resource path ("sprite": "UI/Sprites/panel"), an asset list several
//     ("clips": ["Music/Sound/Tap_0", "Music/Sound/Tap_1"]);
//   - an object reference holds "@path": "@Fill Area/Fill" is below the node that carries the component,
//     "@." is that node itself, "@/Window/Title" is below the root of the file the node is written in and
//     "@/" is that root. References are resolved when the whole tree is built, before anything wakes.
// A colour property may name a colour of the palette "UI/palette.json": "color": "$cream".
// Every mistake is reported once per template (see asset_problems.h) with the file and the node's path,
// e.g. `UI/Panel/SettingsPanel: SettingsPanel/Window/Button_Close.components[2] (Button): unknown property
// "colr"`; what was understood is still built.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/properties.h"
#include "engine/resources.h"

namespace qm {

class Component;
class GameObject;

class TemplateData : public Asset {
 public:
  explicit TemplateData(nlohmann::json root) : root_(std::move(root)) {}
  const nlohmann::json& root() const { return root_; }
  // True the first time only: the mistakes of a template are reported when it is first built.
  bool firstBuild() const { return !std::exchange(built_, true); }

 private:
  nlohmann::json root_;
  mutable bool built_ = false;
};

// Decodes and checks a template file; null (with a warning naming the problems) when it is not valid.
std::shared_ptr<Asset> decodeTemplate(const std::filesystem::path& file, const std::string& resourcePath);

// The problems of a template document, empty when it is valid. Component types must be registered.
std::vector<std::string> validateTemplate(const nlohmann::json& root);

// Every problem building the template would meet (its form, its properties, the assets and objects it
// refers to, the templates it uses), each with the file and node path; empty when it would build cleanly.
// It builds the tree dormant and throws it away unwoken, so nothing of it runs. Component types must be
// registered.
std::vector<std::string> checkTemplate(const TemplateData& data, Resources* store);

// Builds the whole tree dormant, resolves its object references, then wakes it, so every component's
// awake sees the complete tree. The data's resource path names the file in reports.
GameObject* instantiateTemplate(const TemplateData& data, GameObject* parent, Resources* store);

class ComponentTypes {
 public:
  using Factory = std::function<Component*(GameObject&)>;
  struct Type {
    Factory make;
    std::optional<std::type_index> exactType;  // which component an override entry changes
    std::optional<PropertyList> properties;    // none: not declared, so not checked
  };
  // Registers T with its declared properties.
  template <class T>
  static void add(const std::string& typeName);
  static void addFactory(const std::string& typeName, Factory f);
  static void addType(const std::string& typeName, Type type);
  static const Factory* find(const std::string& typeName);
  static const Type* findType(const std::string& typeName);
  static std::vector<std::string> names();
};

}  // namespace qm

#include "engine/object.h"

template <class T>
void qm::ComponentTypes::add(const std::string& typeName) {
  addType(typeName, Type{[](GameObject& o) -> Component* { return o.addComponent<T>(); }, std::type_index(typeid(T)),
                         T::declaredProperties()});
}
