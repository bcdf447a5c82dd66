#pragma once
// A loaded player record over the app's staged assets (every component type registered, the UI's hit
// test installed), with the asset problems of the set-up taken; a failing case shows what was logged.
#include <gtest/gtest.h>

#include <iostream>

#include "engine/asset_problems.h"
#include "engine/input.h"
#include "support/player_data_fixture.h"
#include "support/shipped_assets.h"

namespace qm::test {

class ShippedAssetsTest : public LoadedPlayerDataTest {
 protected:
  void SetUp() override {
    LoadedPlayerDataTest::SetUp();
    Input::get().reset();
    useShippedAssets();  // installs the UI's hit test
    takeAssetProblems();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& r : logs->records()) std::cerr << log::levelPrefix(r.level) << r.text << "\n";
    Input::get().reset();
    LoadedPlayerDataTest::TearDown();
    setResources(nullptr);
  }
};

}  // namespace qm::test
