#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/atomic_file.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// Version n of the file: a header naming n, a body whose length depends on n, and a trailer that repeats n,
// so a cut or mixed file shows.
std::string version(int n) {
  std::string body(static_cast<size_t>(1000 + (n * 7919) % 200000), static_cast<char>('a' + n % 26));
  return "v" + std::to_string(n) + ":" + body + ":end" + std::to_string(n);
}

bool isSomeCompleteVersion(const std::string& text) {
  auto colon = text.find(':');
  if (text.empty() || text[0] != 'v' || colon == std::string::npos) return false;
  int n = std::stoi(text.substr(1, colon - 1));
  return text == version(n);
}

// A process that saves in a loop is killed at random moments; whatever is on disk afterwards is one whole
// version, never a mix or a cut-off file, and no temporary file is mistaken for it.
TEST(AtomicFileCrash, AKilledWriterLeavesAWholeVersion) {
  fs::path dir = fs::temp_directory_path() / ("qm-crash-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "PlayerData.json";
  ASSERT_TRUE(writeFileAtomic(file, version(0)).ok());

  std::mt19937 rng(20261223);
  int lastSeen = 0;
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = lastSeen + 1;; ++n) (void)writeFileAtomic(file, version(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 20000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    auto text = readFile(file);
    ASSERT_TRUE(text.has_value());
    ASSERT_TRUE(isSomeCompleteVersion(*text)) << "round " << round << ": a damaged file of " << text->size() << " bytes";
    lastSeen = std::stoi(text->substr(1, text->find(':') - 1));
  }
  EXPECT_GT(lastSeen, 0) << "the writer never finished a save";
  // What the killed writers left half-written is cleaned up, and nothing else.
  removeLeftoverTempFiles(dir);
  std::vector<std::string> left;
  for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"PlayerData.json"});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::test
