/*
 * Builds a navigation mesh from the world's colliders and moves agents over it. Enabled surfaces
 * register in a list held by the engine, and agents use the mesh of the first one. Nearly every
 * agent call goes through agent(), whose place() asks for that mesh, and the first such request
 * gathers the collider outlines, validates them and builds or reads back the mesh. Each update
 * steps the agent and copies its position and facing to the object's WorldTransform.
 */
#include "engine/world/navigation.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/object.h"
#include "engine/time.h"
#include "engine/world/colliders.h"
#include "engine/world/nav_convert.h"
#include "engine/world/world.h"
#include "engine/world/world_json.h"
#include "engine/world/world_transform.h"

namespace qm {

namespace {

// Corners of a circle's outline, one every 30 degrees. They lie on the circle, so the outline runs
// slightly inside it: at radius 1 the middle of an edge is about 0.966 from the center.
constexpr int kCircleSides = 12;

// The surfaces of one engine, in the order they were enabled.
struct NavigationSurfaces {
  explicit NavigationSurfaces(Engine&) {}
  std::vector<NavigationSurface*> list;
};

// Only enabling a surface passes true; looking up or removing one does not need a list to exist.
NavigationSurfaces* surfaces(bool make) {
  Engine* e = Engine::current();
  if (!e) return nullptr;
  return make ? &e->extension<NavigationSurfaces>() : e->findExtension<NavigationSurfaces>();
}

// The object's own transform comes first, then the one parentOf finds. With neither, toWorld takes
// the collider's coordinates as world coordinates.
const WorldTransform* placementOf(const Collider& c) {
  if (auto* t = c.gameObject().getComponent<WorldTransform>()) return t;
  return WorldTransform::parentOf(c.gameObject());
}

Vec3 toWorld(const WorldTransform* t, Vec3 local) { return t ? t->toWorld(local) : local; }

// A collider's outline seen from above, in world space, at the height of its top.
std::vector<Vec3> outlineOf(const Collider& c) {
  const WorldTransform* t = placementOf(c);
  const Vec3 o = c.center();
  std::vector<Vec3> local;
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 h = box->size() * 0.5f;
    // The corners go around the box in ring order, as the triangle fan and the obstacle outlines
    // need; swapping two would make the outline cross itself.
    for (auto [sx, sz] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
      local.push_back({o.x + sx * h.x, o.y + h.y, o.z + sz * h.z});
  } else if (auto* circle = dynamic_cast<const CircleCollider*>(&c)) {
    for (int i = 0; i < kCircleSides; ++i) {
      const float a = 2 * 3.14159265f * static_cast<float>(i) / kCircleSides;
      local.push_back({o.x + circle->radius() * std::cos(a), o.y + circle->height() * 0.5f,
                       o.z + circle->radius() * std::sin(a)});
    }
  } else if (auto* polygon = dynamic_cast<const PolygonCollider*>(&c)) {
    // Boxes and circles reach half their height above the center, but a polygon stands on it. With
    // the center at y 0 and a height of 1, a circle's top is at 0.5 and a polygon's at 1.
    for (Vec2 p : polygon->points()) local.push_back({o.x + p.x, o.y + polygon->height(), o.z + p.y});
  }
  std::vector<Vec3> world;
  for (Vec3 p : local) world.push_back(toWorld(t, p));
  return world;
}

}  // namespace

// --- NavigationSurface

NavigationSurface* NavigationSurface::main() {
  auto* s = surfaces(false);
  return s && !s->list.empty() ? s->list.front() : nullptr;
}

void NavigationSurface::onEnable() {
  if (auto* s = surfaces(true)) s->list.push_back(this);
}

void NavigationSurface::onDisable() {
  // When the first surface goes, the next one enabled becomes main(), and agents move to its mesh
  // on their next call if it has one.
  if (auto* s = surfaces(false)) std::erase(s->list, this);
}

nav::Ground NavigationSurface::groundFromColliders() const {
  nav::Ground ground;
  const int walkable = PhysicsLayers::layerOf(walkableLayer_);
  std::vector<int> blocked;
  for (const auto& name : blockedLayers_) blocked.push_back(PhysicsLayers::layerOf(name));
  for (const Collider* c : World::current().colliders()) {
    if (c->isTrigger()) continue;
    const auto outline = outlineOf(*c);
    // Fewer than three corners enclose no area. This also skips collider types outlineOf does not
    // know, which give an empty outline.
    if (outline.size() < 3) continue;
    // Tested before the blocked layers, so a layer named in both settings counts as ground.
    if (c->layer() == walkable) {
      // A fan from the first corner: ground pieces are convex outlines.
      const int first = static_cast<int>(ground.vertices.size());
      // Indices count from the vertices already present. With 8 there, a box adds vertices 8 to 11
      // and the triangles (8, 9, 10) and (8, 10, 11).
      for (Vec3 p : outline) ground.vertices.push_back(toNav(p));
      for (int i = 1; i + 1 < static_cast<int>(outline.size()); ++i)
        ground.triangles.insert(ground.triangles.end(), {first, first + i, first + i + 1});
    } else if (std::find(blocked.begin(), blocked.end(), c->layer()) != blocked.end()) {
      nav::Obstacle obstacle;
      // Only x and z are passed on, so the height of a blocking collider plays no part.
      for (Vec3 p : outline) obstacle.outline.push_back({p.x, p.z});
      ground.obstacles.push_back(std::move(obstacle));
    }
  }
  return ground;
}

std::shared_ptr<const nav::NavSurface> NavigationSurface::surface() {
  if (!built_) {
    // Set before the work, so a failed build is not tried and logged again on every agent call;
    // only rebuild() clears it.
    built_ = true;
    const nav::Ground ground = groundFromColliders();
    // Ground that fails validation never reaches the builder, and its status is the one reported
    // below.
    status_ = nav::validate(ground);
    if (status_) {
      const auto& folder = nav::meshCacheFolder();
      if (folder.empty()) {
        auto built = nav::NavMesh::build(ground, settings_);
        mesh_ = built.mesh;
        status_ = built.status;
      } else {
        auto kept = nav::buildOrReadBack(ground, settings_, folder);
        if (!kept.note.empty()) log::info("[Navigation] " + objectName() + ": " + kept.note);
        readBack_ = kept.readBack;
        mesh_ = kept.built.mesh;
        status_ = kept.built.status;
      }
    }
    if (!status_) log::error("[Navigation] " + objectName() + ": no navigation mesh: " + status_.message());
    else log::info("[Navigation] " + objectName() + ": " + std::to_string(mesh_->polygonCount()) + " polygons" +
                   (readBack_ ? " (kept from an earlier build)" : ""));
  }
  return mesh_;
}

// Builds nothing itself. The settings are read during a build, so a change made after the first
// one takes effect only through this call.
void NavigationSurface::rebuild() {
  built_ = false;
  mesh_.reset();
}

void NavigationSurface::load(const nlohmann::json& props) {
  worldjson::read(props, "walkableLayer", walkableLayer_);
  // A given list replaces the default whole, so an empty one blocks nothing.
  if (props.contains("blockedLayers")) blockedLayers_ = props["blockedLayers"].get<std::vector<std::string>>();
  worldjson::read(props, "agentRadius", settings_.agentRadius);
}

PropertyList NavigationSurface::declaredProperties() {
  return {prop::text("walkableLayer"), prop::strings("blockedLayers"), prop::number("agentRadius")};
}

// --- NavMeshAgent

void NavMeshAgent::place() {
  NavigationSurface* owner = NavigationSurface::main();
  auto surface = owner ? owner->surface() : nullptr;
  if (!surface) return;
  // Keeps the agent and its path while the mesh is the same one. The comparison notices both a
  // rebuilt mesh and another surface having become main.
  if (agent_ && !placedOn_.expired() && placedOn_.lock() == surface) return;
  // A new agent starts from the object's position and receives the stored settings and yaw below.
  // A destination set on the previous agent is not carried over.
  agent_.emplace(surface, toNav(WorldTransform::positionOf(gameObject())));
  placedOn_ = surface;
  agent_->setSpeed(speed_);
  agent_->setStoppingDistance(stoppingDistance_);
  agent_->setAngularSpeed(angularSpeed_);
  if (auto* t = gameObject().getComponent<WorldTransform>()) agent_->setFacing(t->yaw());
}

nav::NavAgent* NavMeshAgent::agent() {
  place();
  return agent_ ? &*agent_ : nullptr;
}

bool NavMeshAgent::setDestination(Vec3 target) {
  auto* a = agent();
  return a && a->setDestination(toNav(target));
}

Vec3 NavMeshAgent::destination() {
  auto* a = agent();
  // Without an agent the object's own position is given, as if it had already arrived.
  return a ? fromNav(a->destination()) : WorldTransform::positionOf(gameObject());
}

bool NavMeshAgent::pathPending() {
  auto* a = agent();
  return a && a->pathPending();
}

bool NavMeshAgent::hasPath() {
  auto* a = agent();
  return a && a->hasPath();
}

float NavMeshAgent::remainingDistance() {
  auto* a = agent();
  // 0 is also the answer when there is no agent, so it does not prove an arrival by itself.
  return a ? a->remainingDistance() : 0;
}

bool NavMeshAgent::isOnNavMesh() {
  auto* a = agent();
  return a && a->isOnNavMesh();
}

bool NavMeshAgent::warp(Vec3 position) {
  auto* a = agent();
  auto* t = gameObject().getComponent<WorldTransform>();
  // The object still moves when there is no mesh, but the result is false.
  if (!a) {
    if (t) t->setPosition(position);
    return false;
  }
  const bool on = a->warp(toNav(position));
  // The object takes the position the agent ended up with, not the one asked for, so the two
  // agree.
  if (t) t->setPosition(fromNav(a->position()));
  return on;
}

void NavMeshAgent::resetPath() {
  if (auto* a = agent()) a->resetPath();
}

Vec3 NavMeshAgent::velocity() {
  auto* a = agent();
  return a ? fromNav(a->velocity()) : Vec3{};
}

void NavMeshAgent::setSpeed(float unitsPerSecond) {
  // Negative speeds become 0. The value is kept here as well because the agent may not exist yet;
  // place() hands it over later.
  speed_ = std::max(0.f, unitsPerSecond);
  if (agent_) agent_->setSpeed(speed_);
}

void NavMeshAgent::setStoppingDistance(float distance) {
  stoppingDistance_ = std::max(0.f, distance);
  if (agent_) agent_->setStoppingDistance(stoppingDistance_);
}

void NavMeshAgent::setAngularSpeed(float degreesPerSecond) {
  angularSpeed_ = std::max(0.f, degreesPerSecond);
  if (agent_) agent_->setAngularSpeed(angularSpeed_);
}

void NavMeshAgent::update() {
  auto* a = agent();
  auto* t = gameObject().getComponent<WorldTransform>();
  if (!a || !t) return;
  // Something else may have turned the object since the last step (a figure facing its work).
  a->setFacing(t->yaw());
  // Read before the step, because the step may end the walk and its last stretch must still reach
  // the transform.
  const bool walking = a->pathPending() || a->hasPath();
  a->step(static_cast<float>(Time::deltaTime()));
  // An agent with nowhere to go leaves the transform alone.
  if (!walking || !a->isOnNavMesh()) return;
  t->setPosition(fromNav(a->position()));
  t->setYaw(a->facing());
  // Frames are requested only while a path is pending or the agent moves along the ground, so an
  // arrived agent stops asking for them.
  if (a->pathPending() || a->velocity().x != 0 || a->velocity().z != 0) {
    // A walk is shown no more often than the still view's pictures; a moving view asks for every frame.
    const double interval = World::current().stillPictureInterval();
    if (interval > 0) Engine::require().requestFrameWithin(interval);
    else Engine::require().requestFrame();
  }
}

void NavMeshAgent::load(const nlohmann::json& props) {
  // Each read starts from the current value, so a missing property keeps it. Going through the
  // setters applies their lower limit of 0 and updates an agent that already exists.
  float v = speed_;
  worldjson::read(props, "speed", v);
  setSpeed(v);
  v = stoppingDistance_;
  worldjson::read(props, "stoppingDistance", v);
  setStoppingDistance(v);
  v = angularSpeed_;
  worldjson::read(props, "angularSpeed", v);
  setAngularSpeed(v);
}

PropertyList NavMeshAgent::declaredProperties() {
  return {prop::number("speed"), prop::number("stoppingDistance"), prop::number("angularSpeed")};
}

}  // namespace qm
