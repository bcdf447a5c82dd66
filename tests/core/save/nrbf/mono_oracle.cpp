/*
 * Builds a C# program and two libraries with mcs in a per-process temporary folder, then lets
 * tests feed that program scripts under mono. The constructor finds the tools and compiles one
 * target after another, leaving a reason in problem_ at the first failure; run() checks that
 * before starting anything. Compiler and oracle processes alike go through runProgram, which
 * trades input and output as files in folder_. The destructor deletes the folder.
 */
#include "core/save/nrbf/mono_oracle.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

extern char** environ;

namespace qm::test {
namespace {

namespace fs = std::filesystem;

// The C# sources live beside this file's tests; the fixtures folder is a fixed neighbour of them.
fs::path sourceFolder() { return fs::path(QUILLMERE_TEST_FIXTURES).parent_path() / "core" / "save" / "nrbf"; }

std::optional<fs::path> findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs `argv` (no shell) with `input` as its standard input, collecting its output through files.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& input, const fs::path& folder) {
  // Calls that overlap share one folder, so their file names must differ; the atomic counter gives
  // run-0, run-1 and so on.
  static std::atomic<int> counter{0};
  const std::string stem = "run-" + std::to_string(counter++);
  const fs::path in = folder / (stem + ".in"), out = folder / (stem + ".out"), err = folder / (stem + ".err");
  // The temporary stream closes at the end of this statement, so the input is fully written before
  // the child opens it.
  std::ofstream(in, std::ios::binary) << input;

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  RunResult r;
  pid_t pid = 0;
  // posix_spawn takes a path without searching PATH and returns the error number instead of
  // setting errno. On failure exitCode keeps its -1, which callers treat like another non-zero
  // exit.
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    r.err = "cannot start " + argv[0] + ": " + std::strerror(spawned);
    return r;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal has no exit code; as in a shell it gets 128 plus the signal, so
  // signal 9 becomes 137.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = readAll(out);
  r.err = readAll(err);
  fs::remove(in);
  fs::remove(out);
  fs::remove(err);
  return r;
}

}  // namespace

MonoOracle& MonoOracle::instance() {
  static MonoOracle oracle;
  return oracle;
}

MonoOracle::MonoOracle() {
  const std::optional<fs::path> mcs = findOnPath("mcs");
  const std::optional<fs::path> mono = findOnPath("mono");
  if (!mcs || !mono) {
    problem_ = "mcs and mono must be on PATH (Debian package mono-devel, installed by tools/setup.sh)";
    return;
  }
  mono_ = *mono;
  // The process id keeps test programs running side by side apart, and remove_all clears what an
  // earlier process with the same id may have left.
  folder_ = fs::temp_directory_path() / ("quillmere-mono-" + std::to_string(::getpid()));
  fs::remove_all(folder_);
  fs::create_directories(folder_);

  const std::string records = (sourceFolder() / "records.cs").string();
  const std::string oracle = (sourceFolder() / "nrbf_oracle.cs").string();
  const std::vector<std::vector<std::string>> builds = {
      {mcs->string(), "-nologo", "-target:library", "-out:" + (folder_ / "Assembly-CSharp.dll").string(), records},
      {mcs->string(), "-nologo", "-target:library", "-out:" + (folder_ / (std::string(kOtherLibrary) + ".dll")).string(),
       records, (sourceFolder() / "other_library_version.cs").string()},
      {mcs->string(), "-nologo", "-out:" + (folder_ / "nrbf_oracle.exe").string(), oracle},
  };
  for (const auto& build : builds) {
    const RunResult r = runProgram(build, "", folder_);
    if (r.exitCode != 0) {
      // build[3] is the -out option for the two libraries but the C# source for the program, whose
      // command has no -target option.
      problem_ = "compiling " + build[3] + " failed: " + r.out + r.err;
      return;
    }
  }
}

MonoOracle::~MonoOracle() {
  // folder_ stays empty when the tools were not found. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  if (folder_.empty()) return;
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

std::string MonoOracle::run(const std::string& script, std::string* error) const {
  if (!ready()) {
    if (error) *error = problem_;
    return {};
  }
  const RunResult r = runProgram({mono_.string(), (folder_ / "nrbf_oracle.exe").string()}, script, folder_);
  if (error) *error = r.exitCode == 0 ? std::string() : "oracle exited with " + std::to_string(r.exitCode) + ": " + r.err;
  return r.out;
}

fs::path MonoOracle::scratchFile(const std::string& stem) const {
  static std::atomic<int> counter{0};
  return folder_ / (stem + "-" + std::to_string(counter++) + ".bytes");
}

}  // namespace qm::test
