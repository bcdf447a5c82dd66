/*
 * Runs the save tool as a process of its own on a folder of save files and judges it by exit code
 * and printed text. The fixture writes a small save set through the app's save layer into a
 * temporary folder; a test may then damage or add files, names the folder on the command line, and
 * searches the report or parses the dump as JSON. Exit code 0 stands for success, 1 for damage
 * found by a check, 2 for wrong usage or a missing folder. The seed test fills a new folder and
 * reads it back with a dump.
 */
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/dotnet/date_time.h"
#include "core/player_data.h"
#include "core/records.h"
#include "core/save/nrbf/dotnet_dictionary.h"
#include "core/utility.h"
#include "engine/app_paths.h"
#include "support/engine_fixture.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct ToolRun {
  // Stays -1 when the command could not be started or did not exit normally, a value that no exit
  // code can have.
  int code = -1;
  std::string out;
};

// Runs the save tool as a user would (arguments are fixed strings of the test, never user input).
ToolRun tool(const std::string& args) {
  ToolRun r;
  // Error output goes into the same pipe, so usage errors land in `out` too, and a stray message
  // during a dump would make its JSON unparsable.
  std::string command = std::string(QUILLMERE_SAVE_TOOL) + " " + args + " 2>&1";
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // The pipe has been read to its end by now; closing it earlier could end the tool while it still
  // writes.
  int status = ::pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class SaveTool : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id keeps test programs running side by side apart; the removal below clears what
    // an earlier process with the same id may have left.
    dir = fs::temp_directory_path() / ("qm-savetool-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Must come before the saves below, which find their folder through these paths. The tool is
    // told its folder on the command line instead.
    setAppPaths({dir, dir / "no-assets"});
    PlayerData p;
    p.coin = 321;
    p.language = "繁體中文";
    // A fatal failure here skips the test body, so no test runs on a half-written set.
    ASSERT_TRUE(Utility::SaveData(E_DataType::Json, p, "PlayerData").ok());
    DotNetDictionary<int32_t, int32_t> backpack;
    backpack.set(4, 12);
    ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, backpack, "mBackpack").ok());
    DotNetDictionary<int32_t, TodoData> todos;
    TodoData t;
    t.onlyID = 1;
    t.content = "写周报";
    todos.set(1, t);
    ASSERT_TRUE(Utility::SaveData(E_DataType::Binary, todos, "TodoDatas").ok());
  }
  void TearDown() override {
    EngineTest::TearDown();
    setAppPaths({});
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(SaveTool, DumpPrintsEverySaveFileAsOneJsonDocument) {
  ToolRun r = tool("dump " + dir.string());
  ASSERT_EQ(r.code, 0) << r.out;
  auto doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["PlayerData"]["coin"], 321);
  EXPECT_EQ(doc["PlayerData"]["language"], "繁體中文");
  EXPECT_EQ(doc["PlayerData"]["marketTime"], nullptr);
  // JSON object keys are strings, so the entry saved under the number 4 is found under "4".
  EXPECT_EQ(doc["Data"]["mBackpack"]["4"], 12);
  EXPECT_EQ(doc["Data"]["TodoDatas"]["1"]["content"], "写周报");
  EXPECT_EQ(doc["Data"]["TodoDatas"]["1"]["FinishedDate"], nullptr);
  EXPECT_FALSE(doc["Data"].contains("FocusDatas")) << "absent files are left out";
}

TEST_F(SaveTool, CheckNamesWhatIsDamagedAndExitsOne) {
  ToolRun ok = tool("check " + dir.string());
  EXPECT_EQ(ok.code, 0) << ok.out;
  // The state word is padded to nine columns: "ok" takes seven spaces, "absent" three.
  EXPECT_THAT(ok.out, HasSubstr("ok       Data/mBackpack.bytes"));
  EXPECT_THAT(ok.out, HasSubstr("absent   Data/FocusDatas.bytes"));

  // Cut a collection short and break the record.
  fs::resize_file(dir / "Data" / "TodoDatas.bytes", 40);
  // The closing brace is missing. Writing the bytes directly puts broken JSON where the save layer
  // would have written a whole record.
  ASSERT_TRUE(writeFileAtomic(dir / "PlayerData.json", "{\"coin\": 1").ok());
  ToolRun bad = tool("check " + dir.string());
  EXPECT_EQ(bad.code, 1) << bad.out;
  EXPECT_THAT(bad.out, HasSubstr("DAMAGED  Data/TodoDatas.bytes: "));
  EXPECT_THAT(bad.out, HasSubstr("DAMAGED  PlayerData.json: "));
  EXPECT_THAT(bad.out, HasSubstr("2 damaged"));
  EXPECT_TRUE(fs::exists(dir / "Data" / "TodoDatas.bytes")) << "the tool only reads";

  // Damage does not fail a dump: it still exits 0 and prints valid JSON, with a "damaged" entry
  // where the collection's records would stand.
  ToolRun dump = tool("dump " + dir.string());
  EXPECT_EQ(dump.code, 0);
  EXPECT_TRUE(nlohmann::json::parse(dump.out)["Data"]["TodoDatas"].contains("damaged"));
}

// What a start set aside is still there: the check names every copy, with its size and when it was kept.
TEST_F(SaveTool, CheckNamesTheCopiesKeptOfDamagedFiles) {
  // The name carries all that the report tells but the size: 20261223-174502 becomes 2026-12-23
  // 17:45:02, and the rest, bad-json, is printed as it stands. The five characters written give "5
  // bytes".
  ASSERT_TRUE(writeFileAtomic(dir / "Data" / "FocusDatas.bytes.damaged-20261223-174502-bad-json", "12345").ok());
  ASSERT_TRUE(writeFileAtomic(dir / "PlayerData.json.damaged-20261224-080910-unreadable-2", "{").ok());
  fs::create_directories(dir / "Data" / "mBackpack.bytes.damaged-20261223-174502-x");  // not a file: no copy
  ToolRun r = tool("check " + dir.string());
  EXPECT_EQ(r.code, 0) << "copies are no damage of the save set\n" << r.out;
  EXPECT_THAT(r.out, HasSubstr("aside    Data/FocusDatas.bytes.damaged-20261223-174502-bad-json: copy of "
                               "Data/FocusDatas.bytes, 5 bytes, set aside 2026-12-23 17:45:02 (bad-json)\n"));
  EXPECT_THAT(r.out, HasSubstr("aside    PlayerData.json.damaged-20261224-080910-unreadable-2: copy of "
                               "PlayerData.json, 1 bytes, set aside 2026-12-24 08:09:10 (unreadable-2)\n"));
  EXPECT_THAT(r.out, HasSubstr("2 damaged copies kept aside"));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("mBackpack.bytes.damaged")));
}

TEST_F(SaveTool, CheckNamesAPipeInPlaceOfASaveFileInsteadOfWaitingOnIt) {
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so a
  // tool that simply opened the file would hang the test. The fixture saves no FocusDatas, which
  // leaves the name free for mkfifo.
  ASSERT_EQ(::mkfifo((dir / "Data" / "FocusDatas.bytes").c_str(), 0600), 0);
  ToolRun r = tool("check " + dir.string());
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("DAMAGED  Data/FocusDatas.bytes: "));
  EXPECT_THAT(r.out, HasSubstr("not a regular file"));
}

// The benchmarks and manual trials load this set: it must be what the app itself would have written.
TEST_F(SaveTool, SeedWritesRealDatesInTheChosenCultureIntoANewFolder) {
  // Neither "new" nor "data" exists yet, so the seed has to create both levels.
  const fs::path fresh = dir / "new/data";
  ToolRun seed = tool("seed " + fresh.string() + " --now 2026-03-02T20:00 --culture en-GB");
  ASSERT_EQ(seed.code, 0) << seed.out;
  ToolRun dump = tool("dump " + fresh.string());
  ASSERT_EQ(dump.code, 0) << dump.out;
  const auto doc = nlohmann::json::parse(dump.out);

  const auto& focus = doc["Data"]["FocusDatas"];
  ASSERT_FALSE(focus.empty());
  for (const auto& [key, record] : focus.items()) {
    SCOPED_TRACE(key);
    // Twelve digits are year, month, day, hour and minute, as in 202603022000; the length is
    // checked first because the cuts below rely on it.
    ASSERT_EQ(key.size(), 12u);
    const auto at = dotnet::DateTime::FromParts(std::stoi(key.substr(0, 4)), std::stoi(key.substr(4, 2)),
                                                std::stoi(key.substr(6, 2)), std::stoi(key.substr(8, 2)),
                                                std::stoi(key.substr(10, 2)));
    ASSERT_TRUE(at.has_value()) << "not a calendar date";
    // Compared as text, which agrees with the order in time because both sides are digits of equal
    // length, largest unit first.
    EXPECT_LE(key, "202603022000") << "after the seed's now";
    EXPECT_EQ(record["FinishedDate"], std::stoll(key));
  }
  // The newest wheel result, the evening before, in the British general form (day first, 24 hours).
  const auto& wheel = doc["Data"]["WheelDatas"];
  ASSERT_FALSE(wheel.empty());
  // The keys count up from 0, so the newest of five results would be "4".
  EXPECT_EQ(wheel[std::to_string(wheel.size() - 1)]["time"], "01/03/2026 21:30:00");
  // ...and, as the app does, the culture that wrote them is remembered beside the save.
  std::ifstream prefsFile(fresh / "prefs.json");
  ASSERT_TRUE(prefsFile);
  EXPECT_EQ(nlohmann::json::parse(prefsFile)["SavedDateCulture.WheelDatas"]["value"], "0=en-GB");
}

TEST_F(SaveTool, BadUsageAndMissingFoldersExitTwo) {
  // In turn: no command, a command without its folder, an unknown command, a folder that does not
  // exist, a date that does not exist (30 February), and an option without its value.
  for (const std::string& args : {std::string(""), std::string("dump"), std::string("remove ") + dir.string(),
                                  std::string("check ") + (dir / "nope").string(),
                                  std::string("seed ") + dir.string() + " --now 2026-02-30T20:00",
                                  std::string("seed ") + dir.string() + " --culture"}) {
    ToolRun r = tool(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.out;
  }
}

}  // namespace
}  // namespace qm::test
