/*
 * Hands the native timer's completion message to the focus panel: the constructor registers the
 * handler, and EnsureExists creates the object that carries it.
 */
#include "focus/focus_android_bridge.h"

#include "core/focus_flow.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "ui/ui_mgr.h"

namespace qm {

FocusAndroidBridge::FocusAndroidBridge() {
  onMessage(kCompletedMethod, [this](const std::string& message) { OnFocusTimerCompletedFromNative(message); });
}

void FocusAndroidBridge::EnsureExists() {
  // Inactive objects are searched too, so a switched-off receiver does not get a twin.
  if (!Engine::current() || GameObject::findIncludingInactive(ObjectName)) return;
  GameObject* object = GameObject::create(ObjectName);
  object->dontDestroyOnLoad();
  object->addComponent<FocusAndroidBridge>();
}

void FocusAndroidBridge::OnFocusTimerCompletedFromNative(const std::string& /*message*/) {
  if (FocusFlow* panel = UIMgr::GetInstance().GetPanel<FocusFlow>(FocusFlow::kPanelName))
    panel->OnNativeFocusTimerCompleted();
}

}  // namespace qm
