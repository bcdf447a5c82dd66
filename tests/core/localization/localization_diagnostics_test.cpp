// The localization diagnostics: system-log pieces, the boot marker, the snapshot report and the probe of
// an empty translation table. They report and never change or break anything.
#include "core/localization_diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/binary_data_mgr.h"
#include "core/mono_mgr.h"
#include "core/player_data_mgr.h"
#include "core/tables/table_rows.h"
#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/url_loader.h"
#include "localization_fixture.h"
#include "platform/android.h"

namespace qm::test {
namespace {

using platform::SystemLanguage;

// Breaks on newlines without an empty last entry: "a\nb\n" gives {"a", "b"}, and so does "a\nb".
// Blank lines in the middle are kept, and an empty text gives no lines at all.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Characters as the system log counts them; every character here is in the Basic Multilingual Plane.
std::size_t characterCount(const std::string& text) {
  // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the other
  // bytes counts characters: "提示" is six bytes but two characters.
  std::size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

class LocalizationDiagnosticsTest : public LocalizationTest {
 protected:
  // What went to the system log under "LocDiag", in order.
  std::vector<std::string> systemLog() const {
    // The tag and priority checks do not stop the test, so a line with a wrong tag is still
    // returned and can be compared by the caller.
    std::vector<std::string> out;
    for (const auto& line : fake->logLines()) {
      EXPECT_EQ(line.tag, "LocDiag");
      EXPECT_EQ(line.priority, platform::Log::INFO);
      out.push_back(line.msg);
    }
    return out;
  }
  // Filters by level, so an error is not in the result. The test of a failed snapshot therefore
  // reads the records directly.
  std::vector<std::string> warnings() const {
    std::vector<std::string> out;
    for (const auto& r : logs->records()) {
      if (r.level == log::Level::Warning) out.push_back(r.text);
    }
    return out;
  }
  // The translation table as if the shipped file had come out empty.
  void emptyTranslationTable() {
    // Puts a container without rows in the table's place under the same type name, so the row
    // count becomes 0 while the other tables stay as they were.
    BinaryDataMgr::GetInstance().tableDic.insert_or_assign(std::string(translateDataContainer::typeName),
                                                           std::make_shared<translateDataContainer>());
  }
  // Hands the routine to the manager, then runs frames until it is done. The result is false if
  // the wait gave up first, so callers assert on it before they look at the log.
  bool runToEnd(Routine routine) {
    RoutineHandle handle = MonoMgr::GetInstance().RunRoutine(std::move(routine));
    return framesUntil([&] { return handle.done(); });
  }
};

// The expected values are spelled out because the other tests here also use the file names and
// tags as plain text. Whoever changes a constant has to change those as well.
TEST_F(LocalizationDiagnosticsTest, ConstantsAreTheOnesDevicesAreSearchedBy) {
  EXPECT_EQ(LocalizationDiagnostics::Tag, "[LocalizationDiag]");
  EXPECT_EQ(LocalizationDiagnostics::OutputFileName, "localization_diag_last.txt");
  EXPECT_EQ(LocalizationDiagnostics::BootMarkerFileName, "localization_diag_boot.txt");
  EXPECT_EQ(LocalizationDiagnostics::AndroidLogTag, "LocDiag");
  EXPECT_EQ(LocalizationDiagnostics::MaxCharsPerLogLine, 900u);
}

TEST_F(LocalizationDiagnosticsTest, SystemLogGetsPiecesOfAtMost900Characters) {
  struct Case {
    const char* what;
    std::string message;
    std::vector<std::size_t> pieceBytes;
  };
  // Each case lists the byte size of every piece expected. An empty message sends no line, not an
  // empty one. 2000 letters give 900 + 900 + 200. The Chinese text is cut after 900 characters,
  // which are 900 * 3 = 2700 bytes, and leaves one character of 3 bytes.
  const Case cases[] = {
      {"empty", "", {}},
      {"short", "hello", {5}},
      {"exactly 900", std::string(900, 'a'), {900}},
      {"2000 letters", std::string(2000, 'b'), {900, 900, 200}},
      // Characters, not bytes: 901 Chinese characters of three bytes each.
      {"901 CJK characters", [] {
         std::string s;
         for (int i = 0; i < 901; ++i) s += "语";
         return s;
       }(), {2700, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh platform, or the lines of earlier cases would be counted again. It
    // must be both stored in the fixture and installed: systemLog() reads the first, the
    // diagnostics write to the second.
    fake = std::make_shared<platform::FakePlatform>();
    platform::install(fake);
    LocalizationDiagnostics::TryAndroidSystemLog(c.message);
    const auto pieces = systemLog();
    ASSERT_EQ(pieces.size(), c.pieceBytes.size());
    std::string joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].size(), c.pieceBytes[i]);
      joined += pieces[i];
    }
    // Joined again the pieces must equal the message, so a cut may neither drop a character nor
    // add a continuation mark.
    EXPECT_EQ(joined, c.message);
  }
}

TEST_F(LocalizationDiagnosticsTest, FailingSystemLogIsSwallowed) {
  // From here on each write to the system log throws. The three entry points below all write
  // there, and none may let the exception reach its caller.
  fake->throwOn("Log.println", "log is gone");
  EXPECT_NO_THROW(LocalizationDiagnostics::TryAndroidSystemLog("anything"));
  EXPECT_NO_THROW(LocalizationDiagnostics::LogSnapshot("Boot"));
  EXPECT_NO_THROW(LocalizationDiagnostics::OnAfterFirstSceneLoad("Main"));
  EXPECT_TRUE(readFile(dataFile("localization_diag_last.txt"))) << "the report does not depend on the system log";
}

TEST_F(LocalizationDiagnosticsTest, BootMarkerAppendsOneUtcLinePerStart) {
  LocalizationDiagnostics::OnAfterFirstSceneLoad("Main");
  // The first line has the time the fixture's clock starts with; this moves it for the second. In
  // the fixture local time and UTC agree, so 7:05:09 appears unchanged before the Z. The fraction
  // always has seven digits.
  clockPtr->setLocal(2026, 1, 8, 7, 5, 9);
  LocalizationDiagnostics::OnAfterFirstSceneLoad("Main");

  auto marker = readFile(dataFile("localization_diag_boot.txt"));
  ASSERT_TRUE(marker);
  EXPECT_EQ(*marker,
            "2026-01-07T10:30:00.0000000Z AfterSceneLoad scene=Main\n"
            "2026-01-08T07:05:09.0000000Z AfterSceneLoad scene=Main\n");
  // The notice goes out once per start, so two starts give two equal lines.
  EXPECT_EQ(systemLog(), (std::vector<std::string>(
                             2, "[LocalizationDiag] boot marker written, see localization_diag_boot.txt")));
}

TEST_F(LocalizationDiagnosticsTest, BootMarkerThatCannotBeWrittenSaysNothing) {
  // The private folder's place is taken by a file.
  ASSERT_TRUE(writeFileAtomic(root / "taken", "x").ok());
  // A folder cannot be created below a regular file, so any write to the private folder fails from
  // here on.
  setAppPaths({root / "taken" / "data", QUILLMERE_STAGED_ASSETS});
  EXPECT_NO_THROW(LocalizationDiagnostics::OnAfterFirstSceneLoad("Main"));
  // The notice says that the marker was written, so it may be sent only after the write has
  // succeeded.
  EXPECT_TRUE(systemLog().empty());
}

TEST_F(LocalizationDiagnosticsTest, SnapshotReportsTheLocalizationState) {
  // The device has to be set before InitData, because setDevice forgets the managers. The device
  // speaks Traditional Chinese while the stored language becomes English, so the report cannot
  // pass by mixing up the two.
  setDevice({"zh-Hant-TW"}, "zh-TW", SystemLanguage::ChineseTraditional);
  mgr().InitData();
  mgr().SetLanguage("English", true);
  // Taken after the language change, which may itself save, so that a later difference can only
  // come from the snapshot.
  const auto jsonBefore = readFile(dataFile("PlayerData.json"));
  // InitData and SetLanguage may log too. Both logs are emptied so that the comparisons below can
  // demand exact equality.
  logs->clear();
  fake->clearCalls();

  LocalizationDiagnostics::LogSnapshot("AfterInit");

  const std::string reportPath = (root / "localization_diag_last.txt").string();
  const std::string assets = QUILLMERE_STAGED_ASSETS;
  BinaryDataMgr& tables = BinaryDataMgr::GetInstance();
  // Order matters, as the whole list is compared at once. The row counts are asked from the loaded
  // tables, so new rows in the shipped files do not break the test. "Notice" is the English cell
  // for the key, chosen because English is stored.
  const std::vector<std::string> expected = {
      "[LocalizationDiag] ===== snapshot phase=AfterInit =====",
      "[LocalizationDiag] platform=Linux desktop",
      "[LocalizationDiag] engineVersion=" + std::string(LocalizationDiagnostics::EngineVersion),
      "[LocalizationDiag] assetFolder=" + assets,
      "[LocalizationDiag] privateFolder=" + root.string(),
      "[LocalizationDiag] systemLanguage=ChineseTraditional",
      "[LocalizationDiag] preferredTag=zh-Hant-TW parsed=繁體中文",
      "[LocalizationDiag] packaged Binary/songData.bytes exists=True",
      "[LocalizationDiag] packaged Binary/translateData.bytes exists=True",
      "[LocalizationDiag] packaged Binary/productData.bytes exists=True",
      "[LocalizationDiag] tableRows songData=" + std::to_string(tables.GetTableRowCount<songDataContainer>()) +
          " translateData=" + std::to_string(tables.GetTableRowCount<translateDataContainer>()) +
          " productData=" + std::to_string(tables.GetTableRowCount<productDataContainer>()),
      "[LocalizationDiag] savedLanguage=\"English\" followSystem=False font=Font/PatrickHand-Regular SDF",
      "[LocalizationDiag] if translateDataRows=0 then GetTranslation always returns the original string",
      "[LocalizationDiag] GetTranslation(\"提示\")=\"Notice\"",
      "[LocalizationDiag] report=" + reportPath,
  };
  // The expected counts come from the same tables the report reads, so a translation table that
  // failed to load would agree with itself at 0. This rules that out.
  EXPECT_GT(tables.GetTableRowCount<translateDataContainer>(), 0);

  auto report = readFile(reportPath);
  ASSERT_TRUE(report);
  EXPECT_EQ(splitLines(*report), expected);

  // The same lines as warnings, between a start and an end naming the phase.
  std::vector<std::string> logged = {"[LocalizationDiag] ----- LogSnapshot start phase=AfterInit -----"};
  logged.insert(logged.end(), expected.begin(), expected.end());
  logged.push_back("[LocalizationDiag] ----- LogSnapshot end phase=AfterInit -----");
  EXPECT_EQ(warnings(), logged);

  // And to the system log, after the begin line.
  std::vector<std::string> system = {"[LocalizationDiag] LogSnapshot begin phase=AfterInit"};
  system.insert(system.end(), expected.begin(), expected.end());
  EXPECT_EQ(systemLog(), system);

  EXPECT_EQ(readFile(dataFile("PlayerData.json")), jsonBefore) << "a snapshot changes nothing";
  EXPECT_EQ(mgr().GetLanguage(), "English");
}

// The report is a clue written on the main thread at every start: it replaces the last one without holding
// up the frame for the disk.
TEST_F(LocalizationDiagnosticsTest, SnapshotReplacesItsReportWithoutWaitingForTheDisk) {
  ASSERT_TRUE(writeFileAtomic(root / LocalizationDiagnostics::OutputFileName, "the last start's report").ok());
  // Counted only after the old report is in place, since that write may sync by itself. An
  // unchanged count then shows that the snapshot caused no sync.
  const std::uint64_t syncs = fileSyncCount();
  LocalizationDiagnostics::LogSnapshot("Boot");
  EXPECT_EQ(fileSyncCount(), syncs);
  const auto report = readFile(root / LocalizationDiagnostics::OutputFileName);
  ASSERT_TRUE(report);
  // Searching backwards from position 0 can match only at the very start, so this means "begins
  // with". Had the new report been appended, the old text would stand there instead.
  EXPECT_EQ(report->rfind("[LocalizationDiag] ===== snapshot phase=Boot =====", 0), 0u) << *report;
}

TEST_F(LocalizationDiagnosticsTest, SnapshotCutsLongLinesIntoPieces) {
  // A translation long enough to need three pieces.
  const std::string longText(2000, 'n');
  useTranslations({translationRow("提示", longText, "提示", "提示")});
  // English selects the column with the 2000 letters; the other columns hold two characters and
  // would give a short line.
  setStoredLanguage("English");
  // Without an activity there is no locale list to ask, which the report shows as
  // preferredTag=(none).
  fake->setHasActivity(false);

  LocalizationDiagnostics::LogSnapshot("Long");

  const std::string line = "[LocalizationDiag] GetTranslation(\"提示\")=\"" + longText + "\"";
  auto report = readFile(root / "localization_diag_last.txt");
  ASSERT_TRUE(report);
  EXPECT_NE(report->find(line + "\n"), std::string::npos) << "the report keeps the line whole";
  EXPECT_NE(report->find("[LocalizationDiag] preferredTag=(none)\n"), std::string::npos);

  // Pieces are counted in characters: the line's two Chinese characters are six bytes.
  const std::size_t chars = characterCount(line);
  // Besides the 2000 letters the line has 42 characters: 41 up to and including the opening quote
  // of the translation, and the closing quote.
  ASSERT_EQ(chars, 2000u + 42u);
  // The offsets are bytes. The first 900 characters hold both Chinese ones, each two bytes longer
  // than a letter, so they end at byte 904. The next 900 are plain letters and end at 1804. The
  // remaining 242 make the total of 2042.
  const std::vector<std::string> pieces = {line.substr(0, 904), line.substr(904, 900), line.substr(1804)};
  for (const auto& piece : pieces) EXPECT_LE(characterCount(piece), 900u);

  // The system log and the warnings are cut by the same limit, so both are held to the same
  // pieces.
  for (const auto& sent : {systemLog(), warnings()}) {
    for (const auto& piece : sent) EXPECT_LE(characterCount(piece), 900u) << piece.substr(0, 60);
    const auto first = std::find(sent.begin(), sent.end(), pieces[0]);
    ASSERT_NE(first, sent.end());
    // Makes sure that two more entries follow the first piece before they are read through the
    // iterator.
    ASSERT_GE(sent.end() - first, 3);
    EXPECT_EQ(*(first + 1), pieces[1]);
    EXPECT_EQ(*(first + 2), pieces[2]);
  }
}

TEST_F(LocalizationDiagnosticsTest, SnapshotThatCannotWriteItsReportLogsTheFailure) {
  ASSERT_TRUE(writeFileAtomic(root / "taken", "x").ok());
  setAppPaths({root / "taken" / "data", QUILLMERE_STAGED_ASSETS});

  EXPECT_NO_THROW(LocalizationDiagnostics::LogSnapshot("Boot"));

  const auto records = logs->records();
  std::size_t failures = 0;
  for (const auto& r : records) {
    // The text after the prefix comes from the exception and is not fixed here; the size check
    // below only demands that there is some.
    if (r.text.rfind("[LocalizationDiag] LogSnapshot FAILED (exception — check BinaryData/BSA): ", 0) == 0) {
      EXPECT_EQ(r.level, log::Level::Error);
      EXPECT_GT(r.text.size(), std::string("[LocalizationDiag] LogSnapshot FAILED (exception — check BinaryData/BSA): ").size());
      ++failures;
    }
  }
  EXPECT_EQ(failures, 1u);
  const auto system = systemLog();
  // Just the begin line and the failure: none of the report's lines got there, so they are sent to
  // the system log only after the report file has been written.
  ASSERT_EQ(system.size(), 2u);
  EXPECT_EQ(system[0], "[LocalizationDiag] LogSnapshot begin phase=Boot");
  EXPECT_EQ(system[1].rfind("[LocalizationDiag] LogSnapshot FAILED: ", 0), 0u) << system[1];
}

TEST_F(LocalizationDiagnosticsTest, ProbeEndsAtOnceWhenTheTableHasRows) {
  // The precondition of the case. With an empty table the probe would go on to read the file.
  ASSERT_GT(BinaryDataMgr::GetInstance().GetTableRowCount<translateDataContainer>(), 0);
  ASSERT_TRUE(runToEnd(LocalizationDiagnostics::RunAndroidTranslateProbeWhenEmpty()));
  EXPECT_EQ(logs->count("UWR.probe"), 0u);
  EXPECT_TRUE(systemLog().empty());
}

TEST_F(LocalizationDiagnosticsTest, ProbeOfAnEmptyTableReportsWhatTheLoaderRead) {
  emptyTranslationTable();
  ASSERT_TRUE(runToEnd(LocalizationDiagnostics::RunAndroidTranslateProbeWhenEmpty()));

  const std::filesystem::path file = std::filesystem::path(QUILLMERE_STAGED_ASSETS) / "Binary/translateData.bytes";
  // The byte count is compared with the real file size, so the probe must have read the whole file
  // and not merely found it.
  const std::string line = "[LocalizationDiag] UWR.probe translateData (table was EMPTY): ok=True bytes=" +
                           std::to_string(std::filesystem::file_size(file)) + " error=\"\" url=" +
                           fileUrl(QUILLMERE_STAGED_ASSETS) + "/Binary/translateData.bytes";
  EXPECT_EQ(logs->count(log::Level::Warning, line), 1u);
  EXPECT_EQ(systemLog(), std::vector<std::string>{line});
  EXPECT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<translateDataContainer>(), 0) << "the probe only looks";
}

TEST_F(LocalizationDiagnosticsTest, ProbeOfAMissingFileReportsTheLoadersError) {
  const std::filesystem::path assets = root / "assets-without-tables";
  std::filesystem::create_directories(assets);
  setAppPaths({root, assets});
  ASSERT_EQ(BinaryDataMgr::GetInstance().GetTableRowCount<translateDataContainer>(), 0);
  // Loading tables from a folder without them may log by itself; cleared, the log holds only what
  // the probe adds.
  logs->clear();

  ASSERT_TRUE(runToEnd(LocalizationDiagnostics::RunAndroidTranslateProbeWhenEmpty()));

  // The loader's error text is not fixed here, so the line is checked from both ends, and its
  // length shows that something stands between them.
  const std::string prefix = "[LocalizationDiag] UWR.probe translateData (table was EMPTY): ok=False bytes=0 error=\"";
  const std::string suffix = "\" url=" + fileUrl(assets) + "/Binary/translateData.bytes";
  const auto logged = warnings();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind(prefix, 0), 0u) << logged[0];
  EXPECT_GT(logged[0].size(), prefix.size() + suffix.size()) << "the loader's error text is in the line";
  EXPECT_EQ(logged[0].substr(logged[0].size() - suffix.size()), suffix);
}

}  // namespace
}  // namespace qm::test
