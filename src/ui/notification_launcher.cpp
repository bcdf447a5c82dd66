/*
 * Shows a notification from a template on the System layer, or a toast when the template cannot be
 * loaded. Each notification carries its own lifetime component, which destroys it when its time is
 * up, so neither the launcher nor the caller has to remove it.
 */
#include "ui/notification_launcher.h"

#include "core/player_data_mgr.h"
#include "core/res_mgr.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/toast_manager.h"
#include "ui/ui_mgr.h"

namespace qm {

namespace {

// Removes a notification after its time on screen, in real time, whatever the panel that raised it does.
class NotificationLifetime : public Component {
 public:
  void start() override { startRoutine(expire()); }

 private:
  Routine expire() {
    co_await waitRealSeconds(NotificationLauncher::kShowSeconds);
    // The pointer that launch returned must not be used after this; a caller that keeps it longer
    // needs a way to notice the destruction.
    destroy(&gameObject());
  }
};

void fill(GameObject& root, const char* name, const std::string& text) {
  GameObject* o = root.findDescendant(name);
  Text* label = o ? o->getComponent<Text>() : nullptr;
  // A template may leave out either text; the other is still filled.
  if (!label) return;
  label->setText(text);
  if (auto font = PlayerDataMgr::GetInstance().GetCurrentLanguageFont()) label->setFont(font);
}

}  // namespace

GameObject* NotificationLauncher::launch(const std::string& title, const std::string& message, NotificationStyle style) {
  const char* path = style == NotificationStyle::Complete ? kCompleteTemplate : kClearTemplate;
  // No resources and a failed load both give null here, so they share the toast path below.
  GameObject* shown = hasResources() ? ResMgr::GetInstance().Load<GameObject>(path) : nullptr;
  if (!shown) {
    log::warning(std::string("[NotificationLauncher] template ") + path + " is missing; showing a toast");
    ToastManager::Show(title, message);
    return nullptr;
  }
  shown->setParent(UIMgr::GetInstance().GetLayerFather(E_UI_Layer::System));
  fill(*shown, "Title", title);
  fill(*shown, "Description", message);
  shown->addComponent<NotificationLifetime>();
  return shown;
}

}  // namespace qm
