#pragma once
// The sign-in calendar as the app sees it after start-up, on the fixture's Wednesday 2026-01-07, so the
// week runs from Monday 2026-01-05 to Sunday 2026-01-11.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/dotnet/date_format.h"
#include "core/dotnet/date_time.h"
#include "core/player_data_mgr.h"
#include "support/player_data_fixture.h"

namespace qm::test {

class SignInTest : public PlayerDataTest {
 protected:
  // Slot keys by weekday, and the two extra slots.
  static constexpr std::int32_t kMon = 1, kTue = 2, kWed = 3, kThu = 4, kExtra1 = 5, kFri = 6, kSat = 7,
                                kSun = 8, kExtra2 = 9;

  void SetUp() override {
    PlayerDataTest::SetUp();
    mgr().InitData();
  }

  RewardData* slot(std::int32_t key) { return mgr().RewardDatas.find(key); }

  // A day of the fixture's week (5 = Monday ... 11 = Sunday) or any other date, at 00:00.
  static dotnet::DateTime day(int y, int m, int d) { return dotnet::DateTime::Of(y, m, d); }
  static std::string dateText(int y, int m, int d) { return dotnet::ToString(day(y, m, d)); }

  // Makes a slot's reward a plain amount of coins, so that crediting can be checked exactly.
  void setCoins(std::int32_t key, std::int32_t coins) {
    RewardData* s = slot(key);
    ASSERT_NE(s, nullptr);
    s->itemType.reset();
    s->itemNum = 0;
    s->GemNum = 0;
    s->ExpNum = 0;
    s->CoinNum = coins;
  }
  void setAllCoins(std::int32_t coins) {
    for (std::int32_t key = 1; key <= 9; ++key) setCoins(key, coins);
  }
  void moveTo(int y, int m, int d, int h = 10, int mi = 0, int s = 0) { clockPtr->setLocal(y, m, d, h, mi, s); }
};

}  // namespace qm::test
