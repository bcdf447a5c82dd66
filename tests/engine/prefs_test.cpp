/*
 * Checks a store of typed settings saved as one JSON file in a given folder. The tests change
 * values through one store object, then open a second on the same folder or parse the file
 * directly to see what reached the disk. A captured log shows that damage and failed saves are
 * reported and that normal use stays silent. The last test covers the shared instance, which has
 * to be reset to move to another folder.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { log::addSink(logs); }
  void TearDown() override { log::removeSink(logs); }

  // A file that cannot be read turns into JSON null, which differs from the empty object that an
  // emptied store leaves behind.
  nlohmann::json onDisk() const { return nlohmann::json::parse(readFile(dir / "prefs.json").value_or("null")); }

  TempFolder dir;
  std::shared_ptr<log::CaptureSink> logs = std::make_shared<log::CaptureSink>();
};

TEST_F(PrefsTest, ValuesSurviveARestartWithTheirTypes) {
  {
    Prefs p(dir.path());
    EXPECT_TRUE(p.setInt("FocusAllowScreenSleep", 1).ok());
    p.setInt("min", std::numeric_limits<int32_t>::min());
    p.setFloat("volume", 0.1f);
    // JSON has no numbers for NaN or infinity, and the library writes them as null, so the store
    // must give them a form of their own to get them back.
    p.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    p.setFloat("-inf", -std::numeric_limits<float>::infinity());
    p.setString("lang", "繁體中文");
    p.setString("empty", "");
  }
  // The first store is gone by now, so these values can come from the file alone.
  Prefs p(dir.path());
  EXPECT_EQ(p.getInt("FocusAllowScreenSleep"), 1);
  EXPECT_EQ(p.getInt("min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(p.getFloat("volume"), 0.1f);
  EXPECT_TRUE(std::isnan(p.getFloat("nan")));
  EXPECT_EQ(p.getFloat("-inf"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(p.getString("lang"), "繁體中文");
  EXPECT_TRUE(p.hasKey("empty"));
  EXPECT_EQ(p.getString("empty", "fallback"), "");
  EXPECT_EQ(logs->records().size(), 0u);
}

TEST_F(PrefsTest, MissingKeysAndOtherTypesAnswerTheFallback) {
  Prefs p(dir.path());
  p.setString("s", "text");
  p.setInt("i", 7);
  EXPECT_EQ(p.getInt("missing", 42), 42);
  EXPECT_EQ(p.getInt("s", -1), -1);
  EXPECT_EQ(p.getFloat("i", 2.5f), 2.5f) << "an int is not read as a float";
  EXPECT_EQ(p.getString("i", "d"), "d");
  EXPECT_FALSE(p.hasKey("missing"));
}

TEST_F(PrefsTest, EveryChangeIsOnDiskAtOnceInTheDocumentedForm) {
  Prefs p(dir.path());
  p.setInt("FocusRelaxedBackground", 1);
  EXPECT_EQ(onDisk(), nlohmann::json::parse(R"({"FocusRelaxedBackground": {"type": "int", "value": 1}})"));
  p.setInt("FocusRelaxedBackground", 0);
  // 1.5 is exact in binary, so it compares equal to the parsed number; a value such as 0.1f might
  // not.
  p.setFloat("f", 1.5f);
  p.setString("s", "x");
  EXPECT_EQ(onDisk(), nlohmann::json::parse(R"({"FocusRelaxedBackground": {"type": "int", "value": 0},
                                                "f": {"type": "float", "value": 1.5},
                                                "s": {"type": "string", "value": "x"}})"));
  p.deleteKey("f");
  EXPECT_FALSE(onDisk().contains("f"));
  p.deleteAll();
  EXPECT_EQ(onDisk(), nlohmann::json::object());
  EXPECT_FALSE(p.hasKey("s"));
}

TEST_F(PrefsTest, ChangingTheTypeOfAKeyReplacesIt) {
  Prefs p(dir.path());
  p.setInt("k", 3);
  p.setString("k", "three");
  EXPECT_EQ(p.getInt("k", -1), -1);
  EXPECT_EQ(Prefs(dir.path()).getString("k"), "three");
}

TEST_F(PrefsTest, TheFileIsReadOnFirstUseNotOnConstruction) {
  Prefs p(dir.path());
  ASSERT_TRUE(writeFileAtomic(dir / "prefs.json", R"({"late": {"type": "int", "value": 5}})").ok());
  EXPECT_EQ(p.getInt("late"), 5);
}

TEST_F(PrefsTest, DamagedFilesWarnOnceAreKeptAsBadAndStartEmpty) {
  // 4294967296 is 2^32 and would turn into 0 if cut to 32 bits. 18446744073709551615 is 2^64 - 1
  // and would turn into -1, a valid int, if read as signed 64-bit. Both must count as damage
  // instead of yielding a wrong value.
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"not json", "{\"a\": {\"type\": \"int\", "},
      {"not an object", "[1, 2]"},
      {"entry without value", R"({"a": {"type": "int"}})"},
      {"int out of range", R"({"a": {"type": "int", "value": 4294967296}})"},
      {"huge unsigned", R"({"a": {"type": "int", "value": 18446744073709551615}})"},
      {"wrong value type", R"({"a": {"type": "string", "value": 3}})"},
      {"unknown type", R"({"a": {"type": "bool", "value": true}})"},
  };
  for (const auto& [name, text] : damaged) {
    TempFolder folder;
    ASSERT_TRUE(writeFileAtomic(folder / "prefs.json", text).ok());
    logs->clear();
    Prefs p(folder.path());
    EXPECT_FALSE(p.hasKey("a")) << name;
    EXPECT_EQ(p.getInt("a", 9), 9) << name;
    EXPECT_EQ(logs->count(log::Level::Warning, "[Prefs]"), 1u) << name;
    // The file is moved, not copied: the old text remains under the .bad name, and the original
    // name is free until the next save.
    EXPECT_EQ(readFile(folder / "prefs.json.bad"), text) << name;
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json")) << name;
    p.setInt("b", 1);
    EXPECT_EQ(Prefs(folder.path()).getInt("b"), 1) << name << ": the store works after the damage";
  }
}

TEST_F(PrefsTest, TextThatIsNotUtf8IsStillSaved) {
  Prefs p(dir.path());
  EXPECT_TRUE(p.setString("raw", std::string("ok\xff")).ok());
  EXPECT_TRUE(p.setString(std::string("key\xfe"), "v").ok());
  Prefs again(dir.path());
  // The byte 0xFF cannot occur in UTF-8, and by default the JSON library throws when asked to
  // write it. The text is saved with U+FFFD, the bytes EF BF BD, in its place.
  EXPECT_EQ(again.getString("raw"), "ok\xEF\xBF\xBD");
  EXPECT_EQ(logs->records().size(), 0u);
}

TEST_F(PrefsTest, AFailedSaveIsReportedAndTheValueStaysInMemory) {
  ASSERT_TRUE(writeFileAtomic(dir / "blocker", "a file").ok());
  // The store's folder is really a regular file, so prefs.json cannot be created inside it.
  Prefs p(dir / "blocker");
  Status s = p.setInt("k", 5);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(p.getInt("k"), 5);
  EXPECT_EQ(logs->count(log::Level::Error, "[Prefs] save failed"), 1u);
}

TEST_F(PrefsTest, TheProcessWideStoreFollowsTheDataFolder) {
  AppPaths saved = appPaths();
  setAppPaths({dir.path(), dir.path()});
  // Resetting after the paths are set makes the next prefs() call start from the new folder
  // instead of keeping a store opened earlier.
  Prefs::resetForTests();
  prefs().setInt("global", 11);
  EXPECT_EQ(&prefs(), &prefs());
  EXPECT_EQ(Prefs(dir.path()).getInt("global"), 11);

  TempFolder other;
  setAppPaths({other.path(), other.path()});
  Prefs::resetForTests();
  EXPECT_FALSE(prefs().hasKey("global"));
  // Drops the store that points at the temporary folder before the saved paths return, so later
  // tests do not inherit it.
  Prefs::resetForTests();
  setAppPaths(saved);
}

}  // namespace
}  // namespace qm::test
