/*
 * Tests the whole-file writers and the reader: content comes back byte for byte, a replacement is
 * whole, and a failed write leaves the old file and no extra entries. The tests work in a
 * TempFolder and look at the returned Status, at what readFile gives back, and at the names listed
 * by entries(), where a stray temporary file would show. The size limit test writes in a child
 * process, judges it by its exit code, and then inspects the disk from the parent.
 */
#include "engine/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <string>

#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator gives names in no fixed order, and the tests compare whole
// lists.
std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(AtomicFile, WritesCreatesFoldersAndReadsBackBinaryContent) {
  TempFolder dir;
  // The explicit length keeps the string from ending at the embedded NUL. The literal has 11
  // characters, so 12 also takes in its closing NUL, and the content ends in a zero byte.
  const std::string bytes("a\0b\r\n\xff\xfe end", 12);
  const auto file = dir / "Data/deep/PlayerData.json";
  ASSERT_TRUE(writeFileAtomic(file, bytes).ok());
  EXPECT_EQ(readFile(file), bytes);
  EXPECT_EQ(entries(file.parent_path()), std::vector<std::string>{"PlayerData.json"});
}

TEST(AtomicFile, ReplacesOldContentWholeAndKeepsNoTemporaryFiles) {
  TempFolder dir;
  // Sizes go 10000, 5, 0, so any bytes left over from a longer version would show in the final
  // read.
  const auto file = dir / "prefs.json";
  ASSERT_TRUE(writeFileAtomic(file, std::string(10000, 'x')).ok());
  ASSERT_TRUE(writeFileAtomic(file, "short").ok());
  ASSERT_TRUE(writeFileAtomic(file, "").ok());
  EXPECT_EQ(readFile(file), "");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"prefs.json"});
}

// The unsynced writer replaces as whole as the synced one; only the waits for the disk differ.
TEST(AtomicFile, OnlyTheDurableWriterWaitsForTheDisk) {
  struct Writer {
    const char* name;
    // Default arguments do not carry over to a function pointer, so the calls below must pass the
    // access themselves.
    Status (*write)(const fs::path&, std::string_view, FileAccess);
    std::uint64_t syncs;  // the file and its folder
  };
  for (const Writer& w : {Writer{"atomic", writeFileAtomic, 2}, Writer{"no sync", writeFileAtomicNoSync, 0}}) {
    SCOPED_TRACE(w.name);
    TempFolder dir;
    const auto file = dir / "report.txt";
    ASSERT_TRUE(w.write(file, std::string(10000, 'x'), FileAccess::Private).ok());
    // Taken after the first write, so the difference counts only the replacement: 2 for the synced
    // writer, 0 for the other.
    const std::uint64_t before = fileSyncCount();
    ASSERT_TRUE(w.write(file, "short", FileAccess::Private).ok());
    EXPECT_EQ(fileSyncCount() - before, w.syncs);
    EXPECT_EQ(readFile(file), "short");
    EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"report.txt"});
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST(AtomicFile, KeepsThePermissionsOfTheFileItReplaces) {
  TempFolder dir;
  const auto file = dir / "shared.json";
  ASSERT_TRUE(writeFileAtomic(file, "one").ok());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The new file starts as 0600; adding group read makes it 0640, which a replacement created with
  // the default mode would lose.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(writeFileAtomic(file, "two").ok());
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(AtomicFile, AParentThatIsAFileFailsWithAClearMessage) {
  TempFolder dir;
  ASSERT_TRUE(writeFileAtomic(dir / "Data", "I am a file").ok());
  // The parent folder cannot be created because a plain file already has its name. The message
  // must name that path, and the file in the way must survive.
  Status s = writeFileAtomic(dir / "Data/TodoData.bytes", "x");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Data"), std::string::npos) << s.message();
  EXPECT_EQ(readFile(dir / "Data"), "I am a file");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"Data"});
}

TEST(AtomicFile, ATargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
  TempFolder dir;
  // The inner folder makes the target non-empty, and its survival shows that the failed write
  // removed nothing.
  fs::create_directories(dir / "prefs.json/inner");
  Status s = writeFileAtomic(dir / "prefs.json", "x");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Is a directory"), std::string::npos) << s.message();
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"prefs.json"});
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json/inner"));
}

TEST(AtomicFile, AnUnwritableFolderFailsAndLeavesTheOldContent) {
  // Permission bits do not bind root, so the write below would succeed and the test would fail for
  // no good reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders anyway";
  TempFolder dir;
  const auto file = dir / "locked/prefs.json";
  ASSERT_TRUE(writeFileAtomic(file, "old").ok());
  // Without the write bit no new entry can be made in the folder, though the file itself is still
  // writable.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  Status s = writeFileAtomic(file, "new");
  // Given back before the assertions, because a failing ASSERT returns at once and would leave a
  // folder that cannot be emptied.
  fs::permissions(dir / "locked", fs::perms::owner_all);
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Permission denied"), std::string::npos) << s.message();
  EXPECT_EQ(readFile(file), "old");
  EXPECT_EQ(entries(dir / "locked"), std::vector<std::string>{"prefs.json"});
}

// In a child process: writes under a small file size limit and exits 0 when the failure was reported.
[[noreturn]] void writePastAFileSizeLimit(const fs::path& file) {
  ::signal(SIGXFSZ, SIG_IGN);
  // 4096 bytes against a write of 100000. With SIGXFSZ ignored, passing the limit makes the write
  // fail with an error instead of killing the process.
  rlimit limit{4096, 4096};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  Status s = writeFileAtomic(file, std::string(100000, 'n'));
  bool reported = !s.ok() && s.message().find("cannot write") != std::string::npos;
  // _Exit skips exit handlers and static destructors, so the child ends without running the test
  // program's own cleanup.
  std::_Exit(reported ? 0 : 1);
}

// A disk that fills up half-way through the write: simulated with a file size limit, in a child process so
// the limit does not touch the rest of the test run.
TEST(AtomicFileDeathTest, AWriteCutShortByAFullDiskKeepsTheOldFile) {
  TempFolder dir;
  const auto file = dir / "PlayerData.json";
  ASSERT_TRUE(writeFileAtomic(file, "old content").ok());
  EXPECT_EXIT(writePastAFileSizeLimit(file), ::testing::ExitedWithCode(0), "");
  // The limit applied to the child alone, so the parent can read the folder as the failed write
  // left it.
  EXPECT_EQ(readFile(file), "old content");
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"PlayerData.json"});
}

TEST(AtomicFile, ReadingWhatIsNotAFileGivesNone) {
  TempFolder dir;
  // A missing file and a folder both give nullopt, unlike an empty file, which reads as an empty
  // string.
  EXPECT_EQ(readFile(dir / "missing"), std::nullopt);
  EXPECT_EQ(readFile(dir.path()), std::nullopt);
}

TEST(AtomicFile, APathWithoutAFileNameIsRefused) {
  EXPECT_FALSE(writeFileAtomic("", "x").ok());
  TempFolder dir;
  EXPECT_FALSE(writeFileAtomic(dir.path() / "", "x").ok());
}

}  // namespace
}  // namespace qm::test
