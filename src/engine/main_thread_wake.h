#pragma once
// Wakes the main thread's frame loop when it sleeps waiting for input. Threads that leave work for the main
// thread (scene messages, answers of asynchronous calls, queued SDK actions) call wakeMainThread(), so the
// work is picked up at once rather than at the next timed look.
#include <functional>

namespace qm {

// Safe from any thread; does nothing while no loop listens.
void wakeMainThread();
// The loop's way to be woken (the window runner pushes an input event); an empty hook stops it. Once this
// returns, the previous hook is no longer called.
void setMainThreadWakeHook(std::function<void()> hook);

}  // namespace qm
