/*
 * Drives the scene one frame at a time. step() moves the clocks, delivers messages, runs the
 * component passes and the draw, and carries out queued destroys last, when no pass is walking the
 * components. The passes share frameList_, where a destroyed component leaves a null slot until
 * step() compacts the list. Between frames, idleSeconds() uses what the last step() recorded to
 * say how long the next may wait. The Time functions read whichever engine is current.
 */
#include "engine/engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio/audio_components.h"
#include "engine/clock.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/messages.h"
#include "engine/object.h"
#include "engine/ui/ui_system.h"
#include "engine/world/world.h"

namespace qm {

namespace {
Engine* g_current = nullptr;
// An idle wait stays this far below the longest frame, for the wake-up's own lateness.
constexpr double kIdleShareOfLongestFrame = 0.9;
}  // namespace

// Engines nest: each remembers the one it replaced and the destructor puts it back. They must
// therefore be destroyed in reverse order of creation, or g_current would end up pointing at a
// dead engine.
Engine::Engine() : previous_(g_current) {
  g_current = this;
  startReal_ = clock().monotonicSeconds();
  lastReal_ = startReal_;
  // Templates name the built-in UI, world and audio components by type.
  registerUiComponents();
  registerWorldComponents();
  audio::registerAudioComponents();
}

Engine::~Engine() {
  // Tear the scene down with the usual callbacks, kept objects included.
  while (!roots_.empty()) destroyNow(roots_.back().get());
  routines_.clear();
  // Systems go after the scene: its components leave their registries as they are destroyed.
  while (!extensions_.empty()) extensions_.pop_back();
  g_current = previous_;
}

Engine* Engine::current() { return g_current; }

Engine& Engine::require() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}

double Engine::realtimeSinceStartup() const { return clock().monotonicSeconds() - startReal_; }

double Engine::frameInterval() const {
  // A target of 0 gives 60 frames a second and 500 is held to 240.
  int fps = targetFrameRate_ > 0 ? std::min(targetFrameRate_, kMaxFrameRate) : kDefaultFrameRate;
  return 1.0 / fps;
}

size_t Engine::componentCount() const { return frameList_.size() - frameListHoles_; }

void Engine::registerComponent(Component* c) {
  // The stored slot lets destruction blank the entry without searching the list.
  c->frameIndex_ = frameList_.size();
  frameList_.push_back(c);
}

void Engine::adoptRoot(std::shared_ptr<GameObject> o) {
  o->parent_ = nullptr;
  roots_.push_back(std::move(o));
}

std::shared_ptr<GameObject> Engine::releaseRoot(GameObject* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == o; });
  if (it == roots_.end()) return nullptr;
  // This copy shares ownership, so the erase cannot free the object being handed back.
  auto self = *it;
  roots_.erase(it);
  return self;
}

template <class F>
void Engine::forEachLive(F&& f) {
  // Components added during the pass are not in it: they start next frame.
  const size_t n = frameList_.size();
  for (size_t i = 0; i < n && i < frameList_.size(); ++i) {
    // Read by index each turn, because a callback may register components and reallocate the list.
    Component* c = frameList_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) f(*c);
  }
}

void Engine::beginFrame() {
  double now = clock().monotonicSeconds();
  // A clock that steps back counts as no time passed.
  double real = std::max(0.0, now - lastReal_);
  lastReal_ = now;
  time_.frameCount += 1;
  time_.unscaledDeltaTime = real;
  time_.unscaledTime = now - startReal_;
  // The cap applies before the scale: a 1 s gap with a maximum of 0.1 and a scale of 2 advances
  // game time by 0.2 s. The unscaled values keep the full gap.
  time_.deltaTime = std::min(real, time_.maximumDeltaTime) * std::max(0.0, time_.timeScale);
  time_.time += time_.deltaTime;
  // Moves a fifth of the way to the new delta, so 0.010 followed by a 0.020 frame gives 0.012. The
  // first frame has nothing to blend with and is taken as it is.
  time_.smoothDeltaTime = firstFrame_ ? time_.deltaTime : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2;
  firstFrame_ = false;
}

bool Engine::deliverMessages() {
  auto messages = takeMessages();
  for (auto& m : messages) {
    GameObject* target = GameObject::find(m.objectName);
    bool handled = false;
    if (target) {
      auto comps = target->components();
      // The call stands left of ||, so every component gets the message even after one has handled
      // it.
      for (auto& c : comps) handled = c->receiveMessage(m.method, m.text) || handled;
    }
    if (!handled)
      log::warning("[Messages] no receiver for " + m.objectName + "." + m.method + " (object " +
                   (target ? "has no such method" : "not found") + ")");
  }
  return !messages.empty();
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  const double frameDelta = time_.deltaTime;
  const double fixedStart = time_.time - frameDelta;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the accumulator a hair short. With a
  // step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over to the next frame. A
  // step length of zero runs nothing, as the accumulator would never shrink.
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
    if (steps >= time_.maximumFixedStepsPerFrame) {
      // The game runs faster than its fixed step can follow: the frame must end, so the rest is dropped.
      if (!droppedFixedSteps_)
        log::warning("[Engine] the game speed outruns the fixed step: dropping fixed steps beyond " +
                     std::to_string(time_.maximumFixedStepsPerFrame) + " a frame");
      droppedFixedSteps_ = true;
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= time_.fixedDeltaTime;
    ++steps;
    time_.fixedTime = fixedStart + steps * time_.fixedDeltaTime;
    time_.inFixedStep = true;
    // Code in a fixed step sees the step length as deltaTime; the frame's own value is put back
    // afterwards for update.
    time_.deltaTime = time_.fixedDeltaTime;
    forEachLive([](Component& c) { c.fixedUpdate(); });
    for (size_t i = 0; i < fixedStepHooks_.size(); ++i) fixedStepHooks_[i]();
    time_.inFixedStep = false;
    time_.deltaTime = frameDelta;
  }
}

void Engine::runStarts() {
  // The size is read again each turn, so components created by a start() are started in this same
  // pass if active.
  for (size_t i = 0; i < frameList_.size(); ++i) {
    Component* c = frameList_[i];
    if (c && !c->started_ && c->isActiveAndEnabled()) {
      // Set before the call, so a nested pass would not start it twice.
      c->started_ = true;
      c->start();
    }
  }
}

void Engine::step() {
  // lastReal_ is left alone while paused, so the first frame back measures the whole absence; the
  // cap in beginFrame keeps game time from jumping by it.
  if (paused()) return;
  // Cleared before any work, so that requests made during this frame are what idleSeconds() finds
  // afterwards.
  frameBusy_ = false;
  frameWithin_ = std::numeric_limits<double>::infinity();
  const uint64_t resumesBefore = routines_.resumeCount();
  beginFrame();
  for (auto& hook : frameStartHooks_) hook(time_);
  if (deliverMessages()) frameBusy_ = true;
  runStarts();
  runFixedSteps();
  // Catches components created or activated during the fixed steps, so they start before this
  // frame's updates.
  runStarts();
  forEachLive([](Component& c) { c.update(); });
  routines_.resumeAfterUpdate(time_, realtimeSinceStartup());
  forEachLive([](Component& c) { c.lateUpdate(); });
  for (size_t i = 0; i < lateFrameHooks_.size(); ++i) lateFrameHooks_[i]();
  if (drawHook_) drawHook_();
  routines_.resumeEndOfFrame(time_);
  forEachLive([](Component& c) { c.endOfFrame(); });
  processDestroys();
  if (routines_.resumeCount() != resumesBefore) frameBusy_ = true;
  routines_.compact();
  // Compacts only when holes are both numerous and over half the list: 100 holes in 150 slots
  // qualify, 100 in 300 do not. It waits until the passes are over because they walk by index, and
  // every frameIndex_ must be rewritten to match.
  if (frameListHoles_ > 64 && frameListHoles_ * 2 > frameList_.size()) {
    std::erase(frameList_, nullptr);
    for (size_t i = 0; i < frameList_.size(); ++i) frameList_[i]->frameIndex_ = i;
    frameListHoles_ = 0;
  }
}

double Engine::idleSeconds(double limit) const {
  if (frameBusy_) return 0;
  double wait = std::min({limit, frameWithin_, routines_.secondsUntilDue(time_, realtimeSinceStartup())});
  if (const double speed = time_.timeScale; speed > 0) {
    // A frame moves game time by at most maximumDeltaTime; the rest of a longer gap would be lost.
    wait = std::min(wait, kIdleShareOfLongestFrame * time_.maximumDeltaTime);
    // Due times are in game time, so dividing by the speed gives real seconds: 0.5 s left at speed
    // 2 is a wait of 0.25 s.
    for (const auto& p : pendingDestroys_) wait = std::min(wait, p.due < 0 ? 0.0 : (p.due - time_.time) / speed);
  }
  return std::max(0.0, wait);
}

void Engine::applicationPause(bool paused) {
  forEachLive([&](Component& c) { c.onApplicationPause(paused); });
}

void Engine::applicationFocus(bool focused) {
  forEachLive([&](Component& c) { c.onApplicationFocus(focused); });
}

void Engine::setAppState(const AppState& next) {
  // Stored first, so appState() already gives the new state inside the hook and the event
  // handlers.
  const AppState before = std::exchange(appState_, next);
  if (before == next) return;
  if (appStateHook_) appStateHook_(next);
  if (before.hasFocus() && !next.hasFocus()) applicationFocus(false);
  if (!before.paused() && next.paused()) applicationPause(true);
  if (before.paused() && !next.paused()) applicationPause(false);
  if (!before.hasFocus() && next.hasFocus()) applicationFocus(true);
  requestRedraw();
}

void Engine::applicationQuit() {
  // An app quits once, however many ways there are to ask (a script's quit, then the runner's shut-down).
  if (std::exchange(quitDelivered_, true)) return;
  forEachLive([](Component& c) { c.onApplicationQuit(); });
}

void Engine::changeScene(const std::function<void()>& build) {
  // Iterates over a copy, since destroyNow removes entries from roots_. A root destroyed by an
  // earlier root's callback is still in the copy, hence the destroyed_ check.
  auto roots = roots_;
  for (auto& r : roots)
    if (!r->kept_ && !r->destroyed_) destroyNow(r.get());
  if (build) build();
}

void Engine::scheduleDestroy(GameObject* o, double delaySeconds) {
  Pending p;
  // Held weakly, so an object that goes before its due time is simply skipped.
  p.object = o->weak_from_this();
  if (delaySeconds > 0) {
    p.due = time_.time + delaySeconds;
  } else {
    // A negative due time means the next processDestroys, whatever the game clock says. Only this
    // case marks the object as pending; a delayed one stays unmarked.
    p.due = -1;
    o->destroyPending_ = true;
  }
  pendingDestroys_.push_back(std::move(p));
}

void Engine::scheduleDestroy(Component* c) {
  Pending p;
  p.component = c->weak_from_this();
  p.due = -1;
  pendingDestroys_.push_back(std::move(p));
}

void Engine::processDestroys() {
  // Destroying can schedule more destroys (onDestroy); those due now go in the same frame.
  for (int pass = 0; pass < 16 && !pendingDestroys_.empty(); ++pass) {
    std::vector<Pending> due, later;
    for (auto& p : pendingDestroys_) (p.due < 0 || time_.time >= p.due ? due : later).push_back(std::move(p));
    // The queue is replaced before anything is destroyed, so requests made by callbacks land in it
    // and are sorted by the next pass. After 16 passes the remainder waits for the next frame.
    pendingDestroys_ = std::move(later);
    if (due.empty()) break;
    for (auto& p : due) {
      if (auto o = p.object.lock()) destroyNow(o.get());
      if (auto c = p.component.lock()) destroyComponentNow(c.get());
    }
  }
}

void Engine::destroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  // Keeps the component alive to the end of this function, though its owner's list lets go of it
  // below.
  auto keep = c->shared_from_this();
  if (c->enableDelivered_) {
    c->enableDelivered_ = false;
    c->onDisable();
  }
  // A component that never awoke gets no onDestroy. destroyed_ is set only afterwards, so the
  // callback still runs on a component that counts as live.
  if (c->awoken_) c->onDestroy();
  c->destroyed_ = true;
  routines_.stopOwnedBy(c);
  c->subscriptions_.clear();
  // Confirms the slot still holds this component before blanking it, so the hole is counted once.
  if (c->frameIndex_ < frameList_.size() && frameList_[c->frameIndex_] == c) {
    frameList_[c->frameIndex_] = nullptr;
    ++frameListHoles_;
  }
  auto& list = c->owner_->components_;
  std::erase_if(list, [&](auto& p) { return p.get() == c; });
}

// Works on the whole subtree in phases: every onDisable comes before the first onDestroy, and the
// destroyed flags are set only after both. Callbacks can thus still reach other objects of the
// tree before those are marked destroyed.
void Engine::destroyNow(GameObject* o) {
  if (o->destroyed_) return;
  requestRedraw();
  auto keep = o->shared_from_this();
  std::vector<GameObject*> tree;
  o->collect(tree);
  for (GameObject* g : tree) g->destroyPending_ = true;
  for (GameObject* g : tree) {
    // Indexed with the size read again, because onDisable may change the component list.
    for (size_t i = 0; i < g->components_.size(); ++i) {
      // The shared pointer keeps the component alive through its own callback.
      auto c = g->components_[i];
      if (c->enableDelivered_) {
        c->enableDelivered_ = false;
        c->onDisable();
      }
    }
  }
  for (GameObject* g : tree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      auto c = g->components_[i];
      if (c->awoken_ && !c->destroyed_) c->onDestroy();
    }
  }
  for (GameObject* g : tree) {
    g->destroyed_ = true;
    g->activeInHierarchy_ = false;
    for (auto& c : g->components_) {
      c->destroyed_ = true;
      routines_.stopOwnedBy(c.get());
      c->subscriptions_.clear();
      if (c->frameIndex_ < frameList_.size() && frameList_[c->frameIndex_] == c.get()) {
        frameList_[c->frameIndex_] = nullptr;
        ++frameListHoles_;
      }
    }
  }
  // Only the top object is detached; its descendants stay linked below it and are released with
  // it.
  if (o->parent_) {
    auto& list = o->parent_->children_;
    std::erase_if(list, [&](auto& p) { return p.get() == o; });
    o->parent_ = nullptr;
  } else {
    releaseRoot(o);
  }
}

const TimeState& Time::state() {
  // Stands in when no engine is current, so the getters return default values instead of failing.
  static TimeState idle;
  Engine* e = Engine::current();
  return e ? e->time() : idle;
}
double Time::deltaTime() { return state().deltaTime; }
double Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
double Time::smoothDeltaTime() { return state().smoothDeltaTime; }
double Time::time() { return state().time; }
double Time::unscaledTime() { return state().unscaledTime; }
double Time::fixedDeltaTime() { return state().fixedDeltaTime; }
double Time::timeScale() { return state().timeScale; }
void Time::setTimeScale(double scale) {
  // Negative scales become 0, which stops game time; with no current engine the call does nothing.
  if (Engine* e = Engine::current()) e->time().timeScale = std::max(0.0, scale);
}
int64_t Time::frameCount() { return state().frameCount; }
double Time::realtimeSinceStartup() {
  Engine* e = Engine::current();
  // Without an engine there is no start to subtract, so this is the raw clock reading.
  return e ? e->realtimeSinceStartup() : clock().monotonicSeconds();
}

}  // namespace qm
