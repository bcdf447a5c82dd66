#pragma once
// A started player-data manager for the village facades, with the record's rewrites counted and every
// facade event traced.
#include <optional>

#include "core/player_data/record_writes.h"
#include "support/player_data_fixture.h"
#include "village/backpack.h"
#include "village/cook_completed_tray.h"
#include "village/event_trace.h"
#include "village/storage.h"
#include "village/vault.h"

namespace qm::test {

class VillageFacadeTest : public PlayerDataTest {
 protected:
  void SetUp() override {
    PlayerDataTest::SetUp();
    mgr().InitData();
    writes.emplace(root);
    trace.emplace(&*writes);
    trace->watch(Backpack::OnUpdated, "Backpack");
    trace->watch(Storage::OnUpdated, "Storage");
    trace->watch(CookCompletedTray::OnUpdated, "CookCompletedTray");
    trace->watch(Vault::OnExpChanged, "Vault");
    logs->clear();
  }
  void TearDown() override {
    trace.reset();
    writes.reset();
    PlayerDataTest::TearDown();
  }

  std::optional<RecordWrites> writes;
  std::optional<EventTrace> trace;
};

}  // namespace qm::test
