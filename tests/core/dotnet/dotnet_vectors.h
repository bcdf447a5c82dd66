/*
 * Turns a fixture file into lines of unescaped fields and gathers the differences a test finds in
 * them. A test reads its lines, looks up the culture each one names, counts each line it compares
 * and adds those that differ. The verdict comes when the collector goes out of scope, so it must
 * live until the loop is done. Tests that depend on the clock derive from the fixture, which
 * installs a virtual one and removes it afterwards.
 */
#pragma once
// Reads the vectors tools/dotnet-oracle printed from Mono (tests/fixtures/dotnet/*.tsv): one case a
// line, tab-separated fields with backslash escapes.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/dotnet/culture_info.h"
#include "engine/clock.h"

namespace qm::test::dotnet_vectors {

inline std::string unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    // A character without a meaning of its own stands for itself, which is how a doubled backslash
    // becomes one. A lone backslash at the end was already kept above.
    const char n = s[++i];
    out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n == '0' ? '\0' : n;
  }
  return out;
}

struct Line {
  int number = 0;
  std::vector<std::string> fields;
};

inline std::vector<Line> readVectors(const std::string& name) {
  const std::string path = std::string(QUILLMERE_TEST_FIXTURES) + "/dotnet/" + name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot open " << path;
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    // The number was raised first, so reported numbers still match the file when blank lines are
    // skipped.
    if (text.empty()) continue;
    Line line{number, {}};
    std::size_t start = 0;
    while (true) {
      const std::size_t tab = text.find('\t', start);
      // Unescaping follows the split, so an escaped tab stays inside its field. Two tabs in a row
      // give an empty field.
      line.fields.push_back(unescape(text.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
      if (tab == std::string::npos) break;
      start = tab + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

inline const dotnet::CultureInfo& culture(const std::string& name) {
  // The vectors write iv for the invariant culture, whose real name is empty.
  const dotnet::CultureInfo* c = dotnet::CultureInfo::GetCultureInfo(name == "iv" ? "" : name);
  if (!c) {
    ADD_FAILURE() << "no culture data for " << name;
    return dotnet::CultureInfo::InvariantCulture();
  }
  return *c;
}

// Collects the lines where we differ from Mono and reports a readable sample of them at the end.
class Mismatches {
 public:
  explicit Mismatches(std::string what) : what_(std::move(what)) {}
  void add(const Line& line, const std::string& got) {
    ++count_;
    // Only the first 40 differences are kept as text, while the count goes on.
    if (shown_.size() < 40) {
      std::ostringstream s;
      s << "  line " << line.number << ":";
      for (const std::string& f : line.fields) s << " [" << f << "]";
      s << " -> we give [" << got << "]";
      shown_.push_back(s.str());
    }
  }
  void checked() { ++checked_; }
  ~Mismatches() {
    std::ostringstream s;
    for (const std::string& l : shown_) s << l << "\n";
    EXPECT_EQ(count_, 0) << what_ << ": " << count_ << " of " << checked_ << " vectors differ from Mono:\n" << s.str();
    // Without this, an empty or unreadable file would pass with no differences.
    EXPECT_GT(checked_, 0) << what_ << ": no vectors read";
  }

 private:
  std::string what_;
  int count_ = 0;
  int checked_ = 0;
  std::vector<std::string> shown_;
};

// The oracle runs with TZ=UTC; the vectors are checked on a UTC virtual clock to match.
class DotnetVectorTest : public ::testing::Test {
 protected:
  void SetUp() override { setClock(std::make_shared<VirtualClock>()); }
  void TearDown() override { setClock(nullptr); }
};

}  // namespace qm::test::dotnet_vectors
