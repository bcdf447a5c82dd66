/*
 * Checks the stored preferences against the rules of Android's SharedPreferences: edits are staged
 * in an editor, values keep their type, and reading a key as another type throws. The last two
 * tests take the values through their JSON form and back, then feed that parser damaged text.
 * There the error string is the channel for the reason.
 */
#include "platform/shared_preferences_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::test {
namespace {

using platform::JavaException;
using platform::StoredSharedPreferences;

TEST(SharedPreferencesStore, EditsTakeEffectOnlyOnApplyOrCommit) {
  StoredSharedPreferences p;
  auto editor = p.edit();
  editor.putBoolean("privacy_accepted", true);
  EXPECT_FALSE(p.getBoolean("privacy_accepted", false));
  editor.apply();
  EXPECT_TRUE(p.getBoolean("privacy_accepted", false));
  // The setters can be chained because they hand back the editor. The value 1LL << 40 doesn't fit
  // in 32 bits, so a store that narrowed longs would fail below.
  EXPECT_TRUE(p.edit().putInt("n", 3).putLong("l", 1LL << 40).putFloat("f", 0.5f).putString("s", "文").commit());
  EXPECT_EQ(p.getInt("n", 0), 3);
  EXPECT_EQ(p.getLong("l", 0), 1LL << 40);
  EXPECT_EQ(p.getFloat("f", 0), 0.5f);
  EXPECT_EQ(p.getString("s", std::nullopt), "文");
  EXPECT_EQ(p.getString("missing", std::nullopt), std::nullopt);
  EXPECT_EQ(p.getString("missing", "d"), "d");
}

TEST(SharedPreferencesStore, ClearComesFirstAndLaterChangesToAKeyWin) {
  StoredSharedPreferences p({{"old", true}, {"k", 1}});
  // The position of clear() in the chain doesn't matter: the stored "old" and k = 1 go first, then
  // both puts are applied, leaving k = 2 and "new".
  p.edit().putInt("k", 2).clear().putBoolean("new", true).apply();
  EXPECT_FALSE(p.contains("old"));
  EXPECT_EQ(p.getInt("k", 0), 2) << "a put in the same editor as clear() survives it";
  EXPECT_TRUE(p.getBoolean("new", false));

  // For one key the last call counts: remove then put leaves 5, put then remove leaves nothing.
  p.edit().remove("k").putInt("k", 5).apply();
  EXPECT_EQ(p.getInt("k", 0), 5);
  p.edit().putInt("k", 6).remove("k").apply();
  EXPECT_FALSE(p.contains("k"));
}

TEST(SharedPreferencesStore, ReadingAKeyAsAnotherTypeThrowsClassCastException) {
  // Spelling out std::string makes sure the value is stored as text and not converted to a bool.
  StoredSharedPreferences p({{"privacy_accepted", std::string("true")}, {"i", 1}});
  try {
    p.getBoolean("privacy_accepted", false);
    FAIL();
  } catch (const JavaException& e) {
    EXPECT_EQ(e.javaClass(), "java.lang.ClassCastException");
    EXPECT_EQ(e.message(), "java.lang.String cannot be cast to java.lang.Boolean");
  }
  EXPECT_THROW(p.getLong("i", 0), JavaException) << "an Integer is not a Long";
  EXPECT_THROW(p.getString("i", std::nullopt), JavaException);
}

TEST(SharedPreferencesStore, FileFormRoundTripsEveryType) {
  // Values that a careless format would lose: the largest int64_t is rounded if it passes through
  // a double, and infinity has no JSON number.
  StoredSharedPreferences::Values v{{"b", true},
                                    {"i", std::numeric_limits<int32_t>::min()},
                                    {"l", std::numeric_limits<int64_t>::max()},
                                    {"f", 0.1f},
                                    {"inf", std::numeric_limits<float>::infinity()},
                                    {"s", std::string("繁體中文")}};
  std::string error;
  auto back = platform::sharedPreferencesFromJson(platform::sharedPreferencesToJson(v), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, v);

  // NaN is unequal to itself, so it can't be part of the map comparison above and is tested on its
  // own.
  StoredSharedPreferences::Values withNan{{"nan", std::numeric_limits<float>::quiet_NaN()}};
  auto nan = platform::sharedPreferencesFromJson(platform::sharedPreferencesToJson(withNan), error);
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(std::get<float>(nan->at("nan"))));
}

TEST(SharedPreferencesStore, DamagedFileFormsAreRejectedWithAReason) {
  // The two large numbers are one above the int and long maximum; they must be refused, not
  // wrapped to a negative value.
  for (const char* text : {"", "[]", R"({"a": 1})", R"({"a": {"type": "boolean", "value": 1}})",
                           R"({"a": {"type": "int", "value": 2147483648}})",
                           R"({"a": {"type": "long", "value": 9223372036854775808}})",
                           R"({"a": {"type": "set", "value": []}})", R"({"a": {"type": "float", "value": "x"}})"}) {
    // Fresh for every text, so a reason left by an earlier one can't satisfy the check below.
    std::string error;
    EXPECT_FALSE(platform::sharedPreferencesFromJson(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
}  // namespace qm::test
