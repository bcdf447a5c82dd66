// The Binary back-end at the file level: what a load reports for each kind of file, and saves that go
// through the atomic write.
#include "core/save/binary_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/save/nrbf/oracle_text.h"
#include "core/save/nrbf/sample_histories.h"
#include "engine/atomic_file.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using IntMap = DotNetDictionary<std::int32_t, std::int32_t>;
using CookMap = DotNetDictionary<std::int32_t, CookData>;
using FocusMap = DotNetDictionary<std::int64_t, FocusData>;

// Neither the test nor TempFolder is told to create "Data", so the save has to make the folder
// itself before it can write the file.
TEST(BinarySave, SavesIntoAMissingDataFolderAndLoadsItBack) {
  TempFolder dir;
  const fs::path file = dir / "Data/FocusDatas.bytes";
  const FocusMap focus = runHistory(focusHistory());
  ASSERT_TRUE(saveBinary(focus, file).ok());
  const auto loaded = loadBinary<FocusMap>(file);
  // Fatal, because the next line dereferences the value, which is present only for Ok.
  ASSERT_EQ(loaded.status, BinaryLoad<FocusMap>::Status::Ok) << loaded.error;
  // Compares the maps through their oracle text, the same form that the Mono tests match against
  // Mono's output.
  EXPECT_EQ(oracleState(*loaded.value), oracleState(focus));
  EXPECT_EQ(loaded.error, "");
}

// Both saves go to one path, the larger map first. If the second save wrote over the start of the
// file without replacing it, the tail of the first would remain.
TEST(BinarySave, ASmallerMapOverALargerFileReadsBackOnlyTheNewEntries) {
  TempFolder dir;
  const fs::path file = dir / "Data/mBackpack.bytes";
  ASSERT_TRUE(saveBinary(runHistory(backpackHistory()), file).ok());
  ASSERT_TRUE(saveBinary(runHistory(smallIntHistory()), file).ok());
  const auto loaded = loadBinary<IntMap>(file);
  ASSERT_EQ(loaded.status, BinaryLoad<IntMap>::Status::Ok) << loaded.error;
  EXPECT_EQ(loaded.value->pairs(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 3}, {4, 7}}));
}

// Reads every file as a map of CookData, so the integer map is a sound file of the wrong type,
// while the cut, text and empty files are not valid streams at all. Callers can then tell a first
// run (Missing) from damage.
TEST(BinarySave, TellsEveryKindOfFileApart) {
  using Status = BinaryLoad<CookMap>::Status;
  TempFolder dir;
  ASSERT_TRUE(saveBinary(runHistory(smallIntHistory()), dir / "ints.bytes").ok());
  ASSERT_TRUE(saveBinary(runHistory(cookHistory()), dir / "cook.bytes").ok());
  const std::string cook = *readFile(dir / "cook.bytes");
  // Half of a real file begins with a valid header, so the reader fails partway through and its
  // message gives a byte position.
  ASSERT_TRUE(writeFileAtomic(dir / "cut.bytes", cook.substr(0, cook.size() / 2)).ok());
  ASSERT_TRUE(writeFileAtomic(dir / "text.bytes", "{\"coin\":100}").ok());
  ASSERT_TRUE(writeFileAtomic(dir / "empty.bytes", "").ok());
  // A directory with the file's name exists but cannot be read as a file, so it must be reported
  // as ReadError and not as Missing.
  fs::create_directories(dir / "folder.bytes");

  struct Case {
    const char* file;
    Status status;
    const char* errorPart;
  };
  for (const Case& c : {Case{"absent.bytes", Status::Missing, ""}, Case{"cook.bytes", Status::Ok, ""},
                        Case{"ints.bytes", Status::WrongType, "not a Dictionary<Int32, CookData>"},
                        Case{"cut.bytes", Status::Malformed, ": byte "}, Case{"text.bytes", Status::Malformed, "stream header"},
                        Case{"empty.bytes", Status::Malformed, "byte 0"}, Case{"folder.bytes", Status::ReadError, "folder"}}) {
    const auto r = loadBinary<CookMap>(dir / c.file);
    EXPECT_EQ(r.status, c.status) << c.file << ": " << r.error;
    EXPECT_EQ(r.value.has_value(), c.status == Status::Ok) << c.file;
    // An empty errorPart means that no message is expected. Otherwise the message must name the
    // file as well as the reason, so it is useful on its own in a log.
    if (*c.errorPart) {
      EXPECT_NE(r.error.find(c.file), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << c.file << ": " << r.error;
    }
  }
}

TEST(BinarySave, RefusesAFileTooLargeToBeACollectionWithoutReadingItAll) {
  TempFolder dir;
  const fs::path file = dir / "huge.bytes";
  { std::ofstream(file, std::ios::binary) << '\0'; }
  // One byte above the limit is the smallest size that must be refused. Extending the file avoids
  // writing that many bytes in the test.
  fs::resize_file(file, binary_save_detail::kMaxFileBytes + 1);  // sparse
  const auto r = loadBinary<IntMap>(file);
  EXPECT_EQ(r.status, BinaryLoad<IntMap>::Status::Malformed);
  EXPECT_NE(r.error.find("MiB"), std::string::npos) << r.error;
}

TEST(BinarySave, AFailedSaveReportsWhyAndKeepsTheOldFile) {
  TempFolder dir;
  // An ordinary file takes the name of the folder, so the folder cannot be created and the save
  // has to fail.
  ASSERT_TRUE(writeFileAtomic(dir / "Data", "a file where the folder should be").ok());
  const Status blocked = saveBinary(runHistory(smallIntHistory()), dir / "Data/mBackpack.bytes");
  ASSERT_FALSE(blocked.ok());
  EXPECT_NE(blocked.message().find("Data"), std::string::npos) << blocked.message();
  // The file that stood in the way must not be removed to make room.
  EXPECT_EQ(readFile(dir / "Data"), "a file where the folder should be");

  const fs::path file = dir / "cook.bytes";
  ASSERT_TRUE(saveBinary(runHistory(cookHistory()), file).ok());
  const std::string before = *readFile(file);
  const Status badName = saveBinary(runHistory(cookHistory()), file, BinaryOptions{"No,Commas"});
  ASSERT_FALSE(badName.ok());
  EXPECT_NE(badName.message().find("No,Commas"), std::string::npos) << badName.message();
  EXPECT_EQ(readFile(file), before);
}

TEST(BinarySave, NamesTheRecordLibraryItIsGiven) {
  TempFolder dir;
  const fs::path file = dir / "todo.bytes";
  ASSERT_TRUE(saveBinary(runHistory(todoHistory()), file, BinaryOptions{"Village.Records"}).ok());
  // The given name is completed with a fixed version, culture and key token to form the full
  // assembly name.
  EXPECT_NE(readFile(file)->find("Village.Records, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null"),
            std::string::npos);
  using TodoMap = DotNetDictionary<std::int32_t, TodoData>;
  // Loading is given no library name, so the reader must accept records from a library other than
  // the default.
  EXPECT_EQ(loadBinary<TodoMap>(file).status, BinaryLoad<TodoMap>::Status::Ok);
}

}  // namespace
}  // namespace qm::test
