// Every file the app reads goes through readFileBounded: regular files only, never waiting on a pipe, never
// more than the caller's limit.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

using ::testing::HasSubstr;

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

struct Outcome {
  BoundedRead result;
  std::string bytes;
  std::string error;
};

Outcome boundedRead(const std::filesystem::path& file, std::uintmax_t limit) {
  Outcome o;
  o.result = readFileBounded(file, limit, o.bytes, o.error);
  return o;
}

TEST(BoundedRead, RefusesWhatIsNotARegularFileOrIsTooLarge) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  writeBytes(dir / "ten", "0123456789");

  struct Case {
    std::filesystem::path file;
    std::uintmax_t limit;
    BoundedRead result;
    std::string error;
  };
  const std::vector<Case> cases{
      {dir / "missing", 100, BoundedRead::Missing, ""},
      {dir / "ten", 10, BoundedRead::Ok, ""},
      {dir / "ten", 9, BoundedRead::TooLarge, ""},
      {dir / "folder", 100, BoundedRead::ReadError, "Is a directory"},
      // A pipe without a writer would hold the reader for ever; a device may never end.
      {dir / "pipe", 100, BoundedRead::ReadError, "not a regular file"},
      {"/dev/zero", 100, BoundedRead::ReadError, "not a regular file"},
  };
  // Run off this thread so that a reader stuck on the pipe fails the test instead of hanging it.
  auto reads = std::async(std::launch::async, [&] {
    std::vector<Outcome> out;
    for (const auto& c : cases) out.push_back(boundedRead(c.file, c.limit));
    return out;
  });
  if (reads.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = ::open((dir / "pipe").c_str(), O_WRONLY | O_NONBLOCK);  // lets the stuck open return
    reads.wait();
    if (writer >= 0) ::close(writer);
    FAIL() << "a read waited on the pipe";
  }
  const auto outcomes = reads.get();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(outcomes[i].result, c.result) << c.file << " limit " << c.limit;
    if (c.result == BoundedRead::Ok) {
      EXPECT_EQ(outcomes[i].bytes, "0123456789");
    }
    if (c.result == BoundedRead::ReadError) {
      EXPECT_THAT(outcomes[i].error, HasSubstr(c.file.string())) << c.file;
      EXPECT_THAT(outcomes[i].error, HasSubstr(c.error)) << c.file;
    }
  }
}

TEST(BoundedRead, ReadFileHasALimitToo) {
  TempFolder dir;
  writeBytes(dir / "ten", "0123456789");
  EXPECT_EQ(readFile(dir / "ten", 10), "0123456789");
  EXPECT_EQ(readFile(dir / "ten", 9), std::nullopt);
  EXPECT_EQ(readFile("/dev/zero"), std::nullopt);
}

}  // namespace
}  // namespace qm::test
