/*
 * Binds type names, as written in the "type" field of templates, to the component classes that
 * implement them.
 */
#include "ui/register_ui_components.h"

#include "engine/template.h"
#include "ui/base_panel.h"
#include "ui/currency_label.h"
#include "ui/event_system.h"
#include "ui/persistent_event_system.h"
#include "ui/home_panel.h"
#include "ui/long_press_button.h"
#include "ui/menu_canvas_controller.h"
#include "ui/my_button.h"
#include "ui/notification_launcher.h"
#include "ui/popup_confirm_panel.h"
#include "ui/rotate.h"
#include "ui/save_notice_display.h"
#include "ui/switch.h"

namespace qm {

// The strings are the contract with the template data: a class may be renamed freely, but changing
// a string here means changing the templates that use it. A new UI component that templates should
// name needs its header above and a line here.
void registerAppUiComponents() {
  ComponentTypes::add<EventSystem>("EventSystem");
  ComponentTypes::add<PersistentEventSystem>("PersistentEventSystem");
  ComponentTypes::add<CurrencyLabel>("CurrencyLabel");
  ComponentTypes::add<BasePanel>("BasePanel");
  ComponentTypes::add<PopupConfirmPanel>("PopupConfirmPanel");
  ComponentTypes::add<HomePanel>("HomePanel");
  ComponentTypes::add<MenuCanvasController>("MenuCanvasController");
  ComponentTypes::add<LongPressButton>("LongPressButton");
  ComponentTypes::add<MyButton>("MyButton");
  ComponentTypes::add<Switch>("Switch");
  ComponentTypes::add<Rotate>("Rotate");
  ComponentTypes::add<NotificationLauncher>("NotificationLauncher");
  // Creating this one has an effect at once: its constructor takes over the save notices that are
  // waiting.
  ComponentTypes::add<SaveNoticeDisplay>("SaveNoticeDisplay");
}

}  // namespace qm
