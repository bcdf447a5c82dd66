/*
 * Builds and edits the tree of scene objects: creation, lookup by name, moves between parents, and
 * activation with its component callbacks. A parent owns its children through shared pointers and
 * the engine holds the roots, so a move hands the owning pointer from one list to another.
 * activeInHierarchy_ is a cached value derived from an object's own flags and its parent's cached
 * value. setActive, setParent and wake all go through refreshActive, which updates that cache and
 * sends awake, onEnable and onDisable.
 */
#include "engine/object.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"

namespace qm {

GameObject* GameObject::create(std::string name, GameObject* parent) {
  Engine& engine = Engine::require();
  std::shared_ptr<GameObject> obj(new GameObject(std::move(name)));
  obj->engine_ = &engine;
  GameObject* raw = obj.get();
  // A destroyed parent counts as none, so the new object becomes a root.
  if (parent && !parent->destroyed_) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(obj));
  } else {
    engine.adoptRoot(std::move(obj));
  }
  // Set directly rather than through refreshActive: a new object has no components to call back.
  raw->activeInHierarchy_ = raw->activeSelf_ && (!raw->parent_ || raw->parent_->activeInHierarchy_);
  engine.requestRedraw();
  return raw;
}

GameObject* GameObject::createDormant(std::string name, GameObject* parent) {
  GameObject* o = create(std::move(name), parent);
  // Later children read this object's false activeInHierarchy_ and start inactive too, so
  // components attached anywhere below it are not awoken yet.
  o->held_ = true;
  o->activeInHierarchy_ = false;
  return o;
}

void GameObject::wake() {
  if (!held_) return;
  held_ = false;
  refreshActive();
}

GameObject::~GameObject() = default;

GameObject* GameObject::find(std::string_view path) {
  Engine* e = Engine::current();
  if (!e || path.empty()) return nullptr;
  auto slash = path.find('/');
  if (slash != std::string_view::npos) {
    auto first = path.substr(0, slash);
    for (auto& r : e->roots()) {
      if (r->name_ != first || !r->activeInHierarchy_) continue;
      if (auto* o = r->findChild(path.substr(slash + 1)); o && o->activeInHierarchy_) return o;
    }
    return nullptr;
  }
  // visit cannot stop early, so the !hit test is what keeps the first match in depth-first order.
  for (size_t i = 0; i < e->roots().size(); ++i) {
    GameObject* hit = nullptr;
    e->roots()[i]->visit(
        [&](GameObject& o) {
          if (!hit && o.name_ == path) hit = &o;
        },
        false);
    if (hit) return hit;
  }
  return nullptr;
}

// The name is compared whole: a slash has no path meaning here.
GameObject* GameObject::findIncludingInactive(std::string_view name) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  for (size_t i = 0; i < e->roots().size(); ++i) {
    if (e->roots()[i]->name_ == name && !e->roots()[i]->destroyed_) return e->roots()[i].get();
    if (auto* o = e->roots()[i]->findDescendant(name)) return o;
  }
  return nullptr;
}

GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (at && !path.empty()) {
    auto slash = path.find('/');
    // Without a slash, substr(0, npos) takes the whole rest. "A/B" gives "A" with "B" left over,
    // then "B" with nothing left, which ends the loop.
    auto part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& c : at->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  // An empty path never leaves this object, and that answers null rather than the object itself.
  return at == this ? nullptr : const_cast<GameObject*>(at);
}

GameObject* GameObject::findDescendant(std::string_view name) const {
  for (auto& c : children_) {
    if (c->destroyed_) continue;
    if (c->name_ == name) return c.get();
    if (auto* o = c->findDescendant(name)) return o;
  }
  return nullptr;
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

size_t GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : engine_->roots();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void GameObject::setSiblingIndex(size_t index) {
  if (!parent_) return;  // root order does not matter to anything that draws
  engine_->requestRedraw();
  auto& list = parent_->children_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == this; });
  if (it == list.end()) return;
  // This copy keeps the object alive while its list entry is erased.
  auto self = *it;
  list.erase(it);
  // The index is clamped after the erase: with three children the list now holds two, so index 5
  // inserts at 2, the end.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), std::move(self));
}

void GameObject::setParent(GameObject* parent) {
  if (destroyed_ || parent == parent_) return;
  // Either case would make a cycle, and the walks along parent_ in root and isDescendantOf would
  // not end.
  if (parent == this || (parent && parent->isDescendantOf(this))) {
    log::warning("[Scene] cannot make \"" + name_ + "\" a child of itself or of its own child");
    return;
  }
  if (parent && parent->destroyed_) return;
  std::shared_ptr<GameObject> self;
  if (parent_) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == this; });
    self = *it;
    list.erase(it);
  } else {
    self = engine_->releaseRoot(this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(std::move(self));
  } else {
    engine_->adoptRoot(std::move(self));
  }
  // Must follow the change of parent_, since the new state is computed from the new parent.
  refreshActive();
}

void GameObject::setActive(bool active) {
  if (destroyed_ || activeSelf_ == active) return;
  activeSelf_ = active;
  refreshActive();
}

void GameObject::dontDestroyOnLoad() { root()->kept_ = true; }

// Lists parents before children, the order refreshActive depends on.
void GameObject::collect(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (auto& c : children_) c->collect(out);
}

void GameObject::refreshActive() {
  engine_->requestRedraw();
  std::vector<GameObject*> tree;
  // The list is taken before any callback runs, so children added by a callback do not disturb the
  // loop.
  collect(tree);
  bool anyDeactivated = false;
  for (GameObject* o : tree) {
    if (o->destroyed_) continue;
    // The parent's value is already up to date here. If a parent was just switched off, its child
    // gets false even though its own activeSelf_ stays true.
    bool now = !o->held_ && o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    if (now == o->activeInHierarchy_) continue;
    o->activeInHierarchy_ = now;
    if (now) {
      // awake and onEnable may add components, so the size is read again each time and the
      // component is held by a copied pointer.
      for (size_t i = 0; i < o->components_.size(); ++i) {
        auto c = o->components_[i];
        if (c->destroyed_) continue;
        if (!c->awoken_) {
          // Set before the call so that a nested refresh cannot awaken the component twice.
          c->awoken_ = true;
          c->awake();
        }
        // Checked again because awake may have deactivated the object or disabled the component.
        if (o->activeInHierarchy_ && c->enabled_ && !c->enableDelivered_ && !c->destroyed_) {
          c->enableDelivered_ = true;
          c->onEnable();
        }
      }
    } else {
      anyDeactivated = true;
      for (size_t i = 0; i < o->components_.size(); ++i) {
        auto c = o->components_[i];
        // Only a component that was sent onEnable gets onDisable, which keeps the two paired.
        if (c->enableDelivered_) {
          c->enableDelivered_ = false;
          c->onDisable();
        }
      }
    }
  }
  if (anyDeactivated) engine_->routines().stopInactive();
}

void GameObject::attachComponent(std::shared_ptr<Component> c) {
  if (destroyed_) return;
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(c);
  engine_->registerComponent(raw);
  // On an inactive object the component waits; refreshActive awakens it when the object becomes
  // active.
  if (!activeInHierarchy_) return;
  raw->awoken_ = true;
  raw->awake();
  if (activeInHierarchy_ && raw->enabled_ && !raw->enableDelivered_ && !raw->destroyed_) {
    raw->enableDelivered_ = true;
    raw->onEnable();
  }
}

void destroy(GameObject* object, double delaySeconds) {
  if (!object || object->destroyed()) return;
  Engine::require().scheduleDestroy(object, delaySeconds);
}

void destroy(Component* component) {
  if (!component || component->destroyed()) return;
  Engine::require().scheduleDestroy(component);
}

void destroyImmediate(GameObject* object) {
  if (!object || object->destroyed()) return;
  Engine::require().destroyNow(object);
}

}  // namespace qm
