// The staged asset folder is read by every user of the machine (the app, the tests, someone trying a
// build): whatever the umask of the one who staged it, its files come out 0644 and its folders 0755.
#ifdef QUILLMERE_SPRITEGEN_TESTS
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(QUILLMERE_ASSETS_DIR).parent_path();

// Runs with the strictest umask a user might have, so that the modes checked below cannot come from it.
class RestrictiveUmask {
 public:
  RestrictiveUmask() : previous_(::umask(077)) {}
  ~RestrictiveUmask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

int run(const std::string& command, std::string& out) {
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every entry under `root` whose mode is not the shared one, as "<path> <octal mode>".
std::vector<std::string> notShared(const fs::path& root) {
  std::vector<std::string> wrong;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st{};
    if (::lstat(e.path().c_str(), &st) != 0) continue;
    const unsigned mode = st.st_mode & 07777;
    const unsigned want = S_ISDIR(st.st_mode) ? 0755 : 0644;
    if (mode != want) {
      char octal[8];
      std::snprintf(octal, sizeof octal, "%o", mode);
      wrong.push_back(fs::relative(e.path(), root).string() + " " + octal);
    }
  }
  return wrong;
}

struct StagingStep {
  const char* name;
  // The command that stages into `staged` (a folder that does not exist yet), with scratch space in `work`.
  std::string (*command)(const fs::path& staged, const fs::path& work);
};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

const StagingStep kSteps[] = {
    {"copy of the source assets",
     [](const fs::path& staged, const fs::path& work) {
       const fs::path source = work / "assets";
       fs::create_directories(source / "UI/Icons");
       // A checkout made under a strict umask holds private files; the copies must not stay private.
       for (const char* f : {"UI/Icons/coin.png", "readme.txt"}) {
         EXPECT_TRUE(writeFileAtomic(source / f, "bytes").ok());
       }
       return std::string(QUILLMERE_CMAKE) + " -DSOURCE=" + quoted(source) + " -DSTAGED=" + quoted(staged) +
              " -DMANIFEST=" + quoted(work / "staged.txt") + " -P " + quoted(kSource / "cmake/assets.cmake");
     }},
    {"table generator",
     [](const fs::path& staged, const fs::path&) {
       return std::string(QUILLMERE_TABLEGEN) + " " + quoted(kSource / "assets/tables/productData.tsv") + " " +
              quoted(staged / "Binary/productData.bytes");
     }},
    {"sprite generator",
     [](const fs::path& staged, const fs::path& work) {
       return std::string(QUILLMERE_SPRITEGEN) + " " + quoted(staged) + " " + quoted(work / "sprites.txt") + " " +
              quoted(kSource / "tools/spritegen/sprites/ui_frames.json");
     }},
};

TEST(StagedAssets, EveryStagingStepWritesFilesThatEveryUserCanRead) {
  for (const StagingStep& step : kSteps) {
    SCOPED_TRACE(step.name);
    TempFolder work;
    const fs::path staged = work / "staged/share/assets";
    const std::string command = step.command(staged, work.path());
    std::string out;
    int code;
    {
      RestrictiveUmask umask;
      code = run(command, out);
    }
    ASSERT_EQ(code, 0) << out;
    ASSERT_TRUE(fs::is_directory(staged)) << out;
    EXPECT_EQ(notShared(work / "staged"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace qm::test
#endif
