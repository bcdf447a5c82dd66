#include "core/mono_mgr.h"

#include "engine/object.h"

namespace qm {

void MonoController::start() { gameObject().dontDestroyOnLoad(); }

void MonoController::update() {
  if (!updateEvent.empty()) updateEvent();
}

MonoMgr::MonoMgr() { controller(); }

MonoController* MonoMgr::controller() {
  // The controller lives for the whole run; should the scene be torn down under it (a new engine in tests),
  // a fresh one takes its place rather than leaving callers with nothing.
  if (!controller_) controller_ = Ref<MonoController>(GameObject::create("MonoController")->addComponent<MonoController>());
  return controller_.get();
}

MonoMgr::ListenerId MonoMgr::AddUpdateListener(std::function<void()> fun) {
  return controller()->updateEvent.add(std::move(fun));
}

void MonoMgr::RemoveUpdateListener(ListenerId id) { controller()->updateEvent.remove(id); }

RoutineHandle MonoMgr::RunRoutine(Routine routine) { return controller()->startRoutine(std::move(routine)); }

void MonoMgr::StopRoutine(const RoutineHandle& handle) { controller()->stopRoutine(handle); }

}  // namespace qm
