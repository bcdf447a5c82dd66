/*
 * Checks that the vault reads experience from the player record, while setting it only raises the
 * event and leaves the record unwritten.
 */
#include "village/vault.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "village/village_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;

using VaultTest = VillageFacadeTest;

TEST_F(VaultTest, ReadsTheExperienceOfThePlayerRecord) {
  EXPECT_EQ(Vault::EXP(), 0);
  mgr().AddEXP(37);
  EXPECT_EQ(Vault::EXP(), 37);
}

TEST_F(VaultTest, WritingOnlyAnnouncesTheChange) {
  mgr().SetEXP(12);
  // Discards the write made by SetEXP above, so the final count covers only the vault's call.
  writes->take();
  std::int32_t seen = -1;
  const auto id = Vault::OnExpChanged.add([&] { seen = Vault::EXP(); });

  Vault::SetEXP(999);

  Vault::OnExpChanged.remove(id);
  EXPECT_EQ(seen, 12);
  EXPECT_EQ(Vault::EXP(), 12) << "the written value is not stored";
  EXPECT_THAT(trace->raised, ElementsAre("Vault"));
  EXPECT_EQ(writes->take(), 0);
}

}  // namespace
}  // namespace qm::test
