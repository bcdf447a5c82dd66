#pragma once
// Scene objects: a name, an active flag, a parent with ordered children, and components.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"

namespace qm {

class Engine;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  // Creates an object in the current engine's scene, under `parent` (the scene root when null).
  static GameObject* create(std::string name, GameObject* parent = nullptr);
  // Like create, but nothing in the new tree wakes until wake(): templates are built whole first.
  static GameObject* createDormant(std::string name, GameObject* parent = nullptr);
  void wake();

  // The first active object with this name, searching the whole scene; "A/B" walks a path from a root.
  static GameObject* find(std::string_view nameOrPath);
  // Like find, but inactive objects count too.
  static GameObject* findIncludingInactive(std::string_view name);
  // Every component of type T in the scene, inactive ones included when asked.
  template <class T>
  static std::vector<T*> findComponents(bool includeInactive);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool destroyed() const { return destroyed_; }
  bool destroyPending() const { return destroyPending_; }

  GameObject* parent() const { return parent_; }
  // Moves the object under another parent (null: the scene root), at the end of its children.
  void setParent(GameObject* parent);
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  // A direct child by name, or a path "A/B" below this object; inactive objects count.
  GameObject* findChild(std::string_view nameOrPath) const;
  // Any descendant by name, depth first.
  GameObject* findDescendant(std::string_view name) const;
  GameObject* root();
  bool isDescendantOf(const GameObject* ancestor) const;

  template <class T, class... Args>
  T* addComponent(Args&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Keeps the object's root when the scene changes.
  void dontDestroyOnLoad();
  bool keptAcrossScenes() const { return kept_; }

  // Visits this object and its descendants depth first, parents before children.
  template <class F>
  void visit(F&& f, bool includeInactive = true);

 private:
  friend class Engine;
  explicit GameObject(std::string name) : name_(std::move(name)) {}
  void attachComponent(std::shared_ptr<Component> c);
  void refreshActive();
  void collect(std::vector<GameObject*>& out);

  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool held_ = false;  // built but not yet awake (templates are awoken once whole)
  bool destroyed_ = false;
  bool destroyPending_ = false;
  bool kept_ = false;
  GameObject* parent_ = nullptr;
  Engine* engine_ = nullptr;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Destroys an object (with its children) or a component at the end of this frame, or after a delay in game
// seconds.
void destroy(GameObject* object, double delaySeconds = 0);
void destroy(Component* component);
// Destroys at once; for scene teardown and tests.
void destroyImmediate(GameObject* object);

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_shared<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  attachComponent(std::move(c));
  return raw;
}

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
  return nullptr;
}

template <class F>
void GameObject::visit(F&& f, bool includeInactive) {
  if (destroyed_ || (!includeInactive && !activeInHierarchy_)) return;
  f(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->visit(f, includeInactive);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<GameObject*>(this)->visit(
      [&](GameObject& o) {
        for (auto& c : o.components_)
          if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
      },
      includeInactive);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  auto all = getComponentsInChildren<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace qm

#include "engine/engine.h"

namespace qm {
template <class T>
std::vector<T*> GameObject::findComponents(bool includeInactive) {
  std::vector<T*> out;
  Engine& e = Engine::require();
  for (size_t i = 0; i < e.roots().size(); ++i) {
    auto part = e.roots()[i]->getComponentsInChildren<T>(includeInactive);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}
}  // namespace qm
