/*
 * Registers the app's component types by calling each feature's own register function in turn,
 * ending with the rewarded ad offers. No state is kept here, so calling it twice relies on those
 * functions tolerating a repeat. A feature left out of this list stays unregistered by this call.
 */
#include "app/app_components.h"

#include "account/register_login_components.h"
#include "account/register_privacy_components.h"
#include "account/register_settings_components.h"
#include "app/scene_loader.h"
#include "focus/register_focus_win_components.h"
#include "focus/register_focus_panel_components.h"
#include "focus/register_sound_components.h"
#include "focus/register_song_list_components.h"
#include "rewards/rewarded_ad_offers.h"
#include "ui/register_ui_components.h"
#include "village/register_village_components.h"

namespace qm::app {

void registerAppComponents() {
  registerAppUiComponents();
  registerLoginComponents();
  registerPrivacyComponents();
  registerSettingsComponents();
  registerSongListComponents();
  registerFocusWinComponents();
  registerFocusPanelComponents();
  registerVillageComponents();
  registerSoundComponents();
  registerSceneComponents();
  rewards::registerRewardedAdOffers();
}

}  // namespace qm::app
