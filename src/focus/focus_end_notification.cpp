#include "focus/focus_end_notification.h"

#include "core/item.h"
#include "core/player_data_mgr.h"
#include "core/product.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "platform/platform.h"

namespace qm {
namespace {

constexpr const char* kTitleKey = "专注完成";
constexpr const char* kBodyKey = "{0} × {1} 已备好，回来领取吧";
constexpr const char* kAppNameKey = "Quillmere";

// In front: the window has the input focus, is shown and the session is not locked.
bool windowInFront() {
  Engine* engine = Engine::current();
  return engine && engine->appState().hasFocus();
}

}  // namespace

FocusEndNotificationText FocusEndNotificationTexts(const Product& product, std::int32_t quantity) {
  const PlayerDataMgr& data = PlayerDataMgr::GetInstance();
  return {data.GetTranslation(kTitleKey), data.GetTranslation(kBodyKey, data.GetTranslation(ItemName(product.Type)), quantity)};
}

bool NotifyFocusPeriodEnded(const Product& product, std::int32_t quantity) {
  if (windowInFront()) return false;
  FocusEndNotificationText text = FocusEndNotificationTexts(product, quantity);
  platform::DesktopNotification notification{PlayerDataMgr::GetInstance().GetTranslation(kAppNameKey),
                                             std::move(text.title), std::move(text.body)};
  try {
    platform::current().showDesktopNotification(notification);
  } catch (const std::exception& e) {
    // The notice is a courtesy: the period's end goes on without it.
    log::warning(std::string("[FocusEndNotification] not shown: ") + e.what());
    return false;
  }
  return true;
}

}  // namespace qm
