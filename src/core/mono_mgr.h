/*
 * Both classes work as a pair: the manager forwards listeners and routines to a single controller
 * component, whose update fires the listeners.
 */
#pragma once
// Per-frame callbacks and routines for code that is not a scene object.
#include <functional>

#include "core/base_manager.h"
#include "engine/component.h"
#include "engine/event.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace qm {

class MonoController : public Component {
 public:
  Event<> updateEvent;
  void start() override;
  void update() override;
};

class MonoMgr : public BaseManager<MonoMgr> {
 public:
  using ListenerId = Event<>::Id;
  ListenerId AddUpdateListener(std::function<void()> fun);
  void RemoveUpdateListener(ListenerId id);
  RoutineHandle RunRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  // Never null-checked by the forwarding methods: it creates a controller whenever the reference
  // is empty, and listeners added to an earlier controller do not carry over.
  MonoController* controller();

 private:
  friend class BaseManager<MonoMgr>;
  MonoMgr();
  Ref<MonoController> controller_;
};

}  // namespace qm
