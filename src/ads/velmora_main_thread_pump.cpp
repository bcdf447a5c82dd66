/*
 * Once per frame runs the ad facade's queued actions, until destruction deregisters it.
 */
#include "ads/velmora_main_thread_pump.h"

#include "ads/velmora_ad_sdk.h"

namespace qm::ads {

void MainThreadPump::update() { VelmoraAdSdk::RunQueuedActions(); }

void MainThreadPump::onDestroy() { VelmoraAdSdk::ForgetPump(this); }

}  // namespace qm::ads
