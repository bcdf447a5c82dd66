#pragma once
// The real .NET peer of the save-format tests: the C# program nrbf_oracle.cs and the record classes
// records.cs, compiled with Mono's mcs once per test run into a temporary folder and run with mono.
// CI installs mono-devel, so a missing mcs or mono is a test failure, not a skip.
#include <filesystem>
#include <string>

namespace qm::test {

class MonoOracle {
 public:
  // The record library our files name by default, and one of another build of the app (version 1.2.3.4).
  static constexpr const char* kAppLibrary = "Assembly-CSharp";
  static constexpr const char* kOtherLibrary = "Quillmere.SaveRecords";

  // Compiled on first use; the folder is removed when the test program ends.
  static MonoOracle& instance();

  // Empty when the oracle is ready; otherwise why not (tools missing, compilation failed).
  const std::string& problem() const { return problem_; }
  bool ready() const { return problem_.empty(); }

  // Runs the oracle with `script` on its standard input and returns its standard output. A non-zero exit
  // is reported through `error` (with the oracle's standard error) and gives what was printed so far.
  std::string run(const std::string& script, std::string* error = nullptr) const;

  // A fresh path in the oracle's folder for files the two sides exchange.
  std::filesystem::path scratchFile(const std::string& stem) const;

  ~MonoOracle();
  MonoOracle(const MonoOracle&) = delete;
  MonoOracle& operator=(const MonoOracle&) = delete;

 private:
  MonoOracle();

  std::filesystem::path folder_;
  std::filesystem::path mono_;
  std::string problem_;
};

}  // namespace qm::test
