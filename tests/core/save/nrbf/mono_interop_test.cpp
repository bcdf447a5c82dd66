// Our dictionary, writer and reader against the real thing: Mono's Dictionary and BinaryFormatter,
// driven by the C# oracle (nrbf_oracle.cs). Each test builds one script and its expected output side by
// side and runs Mono once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/save/nrbf/mono_oracle.h"
#include "core/save/nrbf/nrbf_codec.h"
#include "core/save/nrbf/nrbf_test_bytes.h"
#include "core/save/nrbf/oracle_text.h"
#include "core/save/nrbf/sample_histories.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;
using nrbf::DecodeStatus;

// Binary mode keeps line-end translation from altering bytes, which would spoil the comparisons.
std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// "identical", or where and how two files first differ.
std::string compareBytes(const std::string& ours, const std::string& theirs) {
  if (ours == theirs) return "identical";
  // The index stops at the end of the shorter text, so if one file is a prefix of the other, 10
  // bytes against 12, the difference is reported at byte 10.
  std::size_t i = 0;
  while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
  std::ostringstream s;
  s << "first difference at byte " << i << " (ours " << ours.size() << " bytes, Mono's " << theirs.size() << ")";
  return s.str();
}

class MonoInterop : public ::testing::Test {
 protected:
  // Touches the shared oracle once before the first test, so each SetUp only has to ask whether it
  // is ready.
  static void SetUpTestSuite() { MonoOracle::instance(); }
  // CI installs Mono: without it these tests fail rather than pass unseen.
  void SetUp() override { ASSERT_TRUE(oracle().ready()) << oracle().problem(); }

  static const MonoOracle& oracle() { return MonoOracle::instance(); }

  // An error fails the test without ending it, and the output so far is still returned, so the
  // caller's comparison shows how far the script got.
  static std::string run(const std::string& script) {
    std::string error;
    std::string out = oracle().run(script, &error);
    EXPECT_EQ(error, "");
    return out;
  }
};

// One script with the transcript our side expects of it.
struct Exchange {
  std::string script;
  std::string expected;
};

template <class K, class V>
void addHistory(Exchange& x, const History<K, V>& history, std::string_view library = MonoOracle::kAppLibrary) {
  // One history feeds both sides: it is turned into script text for Mono and replayed on our map,
  // which appends what it prints. Both strings grow together, so several histories can share one
  // run and their transcripts stay aligned.
  x.script += historyScript(history, library);
  runHistory(history, &x.expected);
}

TEST_F(MonoInterop, DictionaryFollowsMonoOnTheRecordedHistory) {
  using Op = DictOp<std::int32_t, std::int32_t>;
  // The state requests sit between the operations, so a difference shows near the step that caused
  // it and not just at the end.
  IntHistory h = {Op::state(), Op::remove(5), Op::state(), Op::clear(), Op::state(), Op::set(1, 1), Op::state(),
                  Op::set(1, 2), Op::state(), Op::add(2, 2), Op::add(2, 9), Op::state(), Op::remove(9),
                  Op::remove(1), Op::state(), Op::add(3, 3), Op::add(4, 4), Op::add(5, 5), Op::state(),
                  Op::remove(3), Op::remove(4), Op::add(6, 6), Op::add(7, 7), Op::state(), Op::clear(), Op::clear(),
                  Op::state()};
  for (int i = 0; i < 40; ++i) h.push_back(Op::set(i, i));
  h.push_back(Op::state());
  Exchange x;
  addHistory(x, h);
  EXPECT_EQ(run(x.script), x.expected);
}

TEST_F(MonoInterop, DictionaryFollowsMonoOnRandomHistories) {
  Exchange x;
  std::mt19937 rng(20241203);
  // The key type follows from what keyOf returns, so the same loop builds Int32 and Int64
  // histories.
  auto randomHistory = [&](auto keyOf) {
    using K = decltype(keyOf(0));
    using Op = DictOp<K, std::int32_t>;
    History<K, std::int32_t> h;
    for (int i = 0; i < 600; ++i) {
      // Fourteen keys over 600 operations force many overwrites, refused adds, failed removals and
      // reused slots.
      const K key = keyOf(static_cast<int>(rng() % 14));
      const auto value = static_cast<std::int32_t>(rng() % 1000);
      // The shares are 35 set, 25 add, 37 remove and 3 clear in a hundred. Clears are rare, so the
      // free list has time to build up between them.
      const unsigned pick = rng() % 100;
      if (pick < 35) h.push_back(Op::set(key, value));
      else if (pick < 60) h.push_back(Op::add(key, value));
      else if (pick < 97) h.push_back(Op::remove(key));
      else h.push_back(Op::clear());
      // Prints the state after every 15 operations, 40 times in each history.
      if (i % 15 == 14) h.push_back(Op::state());
    }
    return h;
  };
  for (int round = 0; round < 3; ++round) {
    // Gives keys from -20 to 71, so negative hash codes are placed in buckets too.
    addHistory(x, randomHistory([](int k) { return static_cast<std::int32_t>(k * 7 - 20); }));
    // Int64 keys whose hash codes collide.
    addHistory(x, randomHistory([](int k) { return (static_cast<std::int64_t>(k % 3) << 32) | (k % 5); }));
  }
  EXPECT_EQ(run(x.script), x.expected);
}

TEST_F(MonoInterop, DictionaryGrowsAsMonoDoes) {
  using Op = DictOp<std::int32_t, std::int32_t>;
  IntHistory h;
  for (int i = 0; i < 5000; ++i) {
    h.push_back(Op::add(i * 31, i));
    // A summary after each add pins every growth to the exact insertion that causes it.
    h.push_back(Op::summary());
  }
  // Frees 1667 slots spread over the table. The 2000 adds below use up that free list and then
  // continue with 333 fresh slots. Key 0 was among those removed, so adding it again succeeds.
  for (int i = 0; i < 5000; i += 3) h.push_back(Op::remove(i * 31));
  h.push_back(Op::summary());
  for (int i = 0; i < 2000; ++i) h.push_back(Op::add(-i, i));
  h.push_back(Op::state());
  Exchange x;
  addHistory(x, h);
  EXPECT_EQ(run(x.script), x.expected);
}

// Our file and the file Mono writes for the same history are the same bytes.
TEST_F(MonoInterop, WritesTheBytesMonoWritesForTheSameHistory) {
  // Our bytes are made at once, while Mono's side is only a path until the script has run.
  struct Case {
    std::string what;
    fs::path theirs;
    std::string ours;
  };
  std::vector<Case> cases;
  std::string script;
  auto add = [&](const std::string& what, const auto& history, const char* library = MonoOracle::kAppLibrary) {
    const fs::path file = oracle().scratchFile("mono-written");
    // The save request follows the history directly, so Mono writes the state that the history
    // left, with its version and table size.
    script += historyScript(history, library) + "save\t" + file.string() + "\n";
    const std::string ours = nrbf::encodeCollection(runHistory(history), library);
    cases.push_back({what, file, ours});
  };
  add("small int map", smallIntHistory());
  add("backpack with removals", backpackHistory());
  add("cleared int map", clearedIntHistory());
  // A map that was only cleared and one never touched are both empty but differ in version, so
  // each needs its own comparison.
  add("only cleared int map", onlyClearedIntHistory());
  add("never filled int map", IntHistory{});
  add("cooking jobs", cookHistory());
  add("wheel results", wheelHistory());
  add("focus records", focusHistory());
  add("sign-in slots", rewardHistory());
  add("to-do items", todoHistory());
  add("cleared to-do items", clearedTodoHistory());
  add("never filled to-do items", TodoHistory{});
  // The same with the classes of another library, our writer told its name.
  add("to-do items of another build", todoHistory(), MonoOracle::kOtherLibrary);
  add("focus records of another build", focusHistory(), MonoOracle::kOtherLibrary);
  // Everything has been queued by now. Mono's files exist only after this call, so the comparison
  // loop must come after it.
  run(script);
  for (const Case& c : cases) {
    std::string ours = c.ours;
    const std::string theirs = readBytes(c.theirs);
    // Relies on the case names above: a case that uses the other library must contain this phrase
    // or its version text will not match.
    if (c.what.find("another build") != std::string::npos) {
      // That library is version 1.2.3.4, ours always 0.0.0.0; everything else must match.
      const std::string oursName = "Version=0.0.0.0";
      const std::string theirName = "Version=1.2.3.4";
      // Both version texts have the same length, so replacing them moves no later byte and leaves
      // the length stored before each string correct.
      for (std::size_t at = ours.find(oursName); at != std::string::npos; at = ours.find(oursName, at + 1)) {
        ours.replace(at, oursName.size(), theirName);
      }
    }
    EXPECT_EQ(compareBytes(ours, theirs), "identical") << c.what;
  }
}

// Mono reads every file we write, whatever record library the file names; loading and saving it again
// in Mono gives our bytes back.
TEST_F(MonoInterop, MonoReadsEveryFileWeWrite) {
  Exchange x;
  std::vector<std::pair<fs::path, std::string>> resaved;  // Mono's re-save, our bytes
  // writtenAs is the library named in our file, and boundTo is the one whose classes Mono uses to
  // load it. When they differ, the load has to rebind the record types.
  auto add = [&](const auto& history, const char* writtenAs, const char* boundTo) {
    const auto dict = runHistory(history);
    using Dict = std::decay_t<decltype(dict)>;
    using K = typename nrbf::CollectionTraits<Dict>::Key;
    using V = typename nrbf::CollectionTraits<Dict>::Mapped;
    const std::string bytes = nrbf::encodeCollection(dict, writtenAs);
    const fs::path ours = oracle().scratchFile("ours"), again = oracle().scratchFile("mono-resaved");
    // The input must be on disk before the script runs, as Mono opens it by path.
    writeBytes(ours, bytes);
    x.script += "load\t" + ours.string() + "\t" + oracleKind<K, V>() + "\t" + boundTo + "\nstate\nsave\t" +
                again.string() + "\n";
    x.expected += "loaded\n" + oracleState(dict);
    // Compares contents, which two plain char pointers would not. When the names differ, the saved
    // file names another library, so only the printed state is checked and not the bytes.
    if (std::string_view(writtenAs) == boundTo) resaved.emplace_back(again, bytes);
  };
  const char* app = MonoOracle::kAppLibrary;
  add(smallIntHistory(), app, app);
  add(backpackHistory(), app, app);
  add(onlyClearedIntHistory(), app, app);
  add(cookHistory(), app, app);
  add(wheelHistory(), app, app);
  add(focusHistory(), app, app);
  add(rewardHistory(), app, app);
  add(todoHistory(), app, app);
  add(clearedTodoHistory(), app, app);
  add(TodoHistory{}, app, app);
  // A library Mono has never heard of: its reader needs the rebinding binder.
  add(focusHistory(), "VillageShop.Legacy", app);
  add(wheelHistory(), "VillageShop.Legacy", MonoOracle::kOtherLibrary);
  EXPECT_EQ(run(x.script), x.expected);
  // Proves that loading loses nothing that is written back, such as the version, the table size or
  // the order of entries.
  for (const auto& [file, bytes] : resaved) EXPECT_EQ(compareBytes(bytes, readBytes(file)), "identical") << file;
}

// We read every file Mono writes with the classes of another build: the same content as Mono printed.
TEST_F(MonoInterop, ReadsEveryFileMonoWrites) {
  std::string script;
  std::vector<std::function<std::string()>> ourSide;  // our state text of each file, in order
  auto add = [&](const auto& history) {
    using H = std::decay_t<decltype(history)>;
    using Op = typename H::value_type;
    using K = decltype(Op::key);
    using V = decltype(Op::value);
    const fs::path file = oracle().scratchFile("mono-other-build");
    script += historyScript(history, MonoOracle::kOtherLibrary) + "state\nsave\t" + file.string() + "\n";
    // Mono prints a line for some operations before the final state. Replaying the history on our
    // side yields the same lines, which must come first in our text.
    std::string printedByOperations;  // "removed", "refused", ...
    runHistory(history, &printedByOperations);
    // Captures by value because the function runs after add has returned, and reads the file only
    // when called, once Mono has written it.
    ourSide.push_back([file, printedByOperations]() -> std::string {
      const auto r = nrbf::decodeCollection<DotNetDictionary<K, V>>(readBytes(file));
      // A failed load becomes text, so it appears as a readable difference and the remaining files
      // are still checked.
      if (r.status != DecodeStatus::Ok) return printedByOperations + "not loaded: " + r.error + "\n";
      return printedByOperations + oracleState(*r.value);
    });
  };
  add(smallIntHistory());
  add(backpackHistory());
  add(clearedIntHistory());
  add(IntHistory{});
  add(cookHistory());
  add(wheelHistory());
  add(focusHistory());
  add(rewardHistory());
  add(todoHistory());
  add(clearedTodoHistory());
  add(TodoHistory{});
  // Must come before the loop below, which reads the files that this run creates.
  const std::string theirs = run(script);
  std::string ours;
  for (const auto& read : ourSide) ours += read();
  EXPECT_EQ(ours, theirs);
}

TEST_F(MonoInterop, OtherGraphsMonoWritesAreAnotherType) {
  std::string script;
  std::vector<std::pair<std::string, fs::path>> samples;
  for (const char* what : {"list", "string", "string-map", "int-array"}) {
    samples.emplace_back(what, oracle().scratchFile(what));
    script += "sample\t" + samples.back().second.string() + "\t" + what + "\n";
  }
  const fs::path ints = oracle().scratchFile("ints");
  script += historyScript(smallIntHistory(), MonoOracle::kAppLibrary) + "save\t" + ints.string() + "\n";
  run(script);
  for (const auto& [what, file] : samples) {
    // These streams are well formed but hold something else at the root, so the answer has to be
    // WrongType and not Malformed.
    const auto r = nrbf::decodeCollection<DotNetDictionary<std::int32_t, std::int32_t>>(readBytes(file));
    EXPECT_EQ(r.status, DecodeStatus::WrongType) << what << ": " << r.error;
  }
  using CookMap = DotNetDictionary<std::int32_t, CookData>;
  // The harder case: the outer class is the same dictionary, and only the type of its values
  // differs.
  EXPECT_EQ(nrbf::decodeCollection<CookMap>(readBytes(ints)).status, DecodeStatus::WrongType);
}

// After loading the same file, Mono and we go on alike: the rebuilt table, later insertions, removals,
// growth, and the next save. Files with odd declared table sizes included, and ones Mono refuses.
TEST_F(MonoInterop, AfterLoadingBothSidesGoOnAlike) {
  using IntMap = DotNetDictionary<std::int32_t, std::int32_t>;
  using Op = DictOp<std::int32_t, std::int32_t>;
  // Starts from keys 0 and 4. Two adds, a removal whose slot key 12 takes, and four more adds
  // leave eight entries, so a table of 7 buckets has to grow on the way while one of 11 does not.
  const IntHistory after = {Op::state(), Op::add(10, 10), Op::add(11, 11), Op::remove(0), Op::set(12, 12),
                            Op::add(13, 13), Op::add(14, 14), Op::add(15, 15), Op::add(16, 16), Op::state()};
  const std::string base = nrbf::encodeCollection(runHistory(smallIntHistory()));
  const std::string comparerRef = NrbfBytes().u8(9).i32(2);
  // The hash size is the four bytes just after the comparer reference, so its place is found by
  // searching for that reference instead of being written as a number.
  const std::size_t hashSizeAt = base.find(comparerRef) + comparerRef.size();
  // Overwrites four bytes with four in a copy of the file, so the rest of the stream stays in
  // place and only the declared size changes.
  auto withHashSize = [&](std::int32_t size) { return std::string(base).replace(hashSizeAt, 4, le32(size)); };
  std::string duplicateKey = base;
  // Turns key 4 into a second key 0. The position holds for this exact file, so a change to
  // smallIntHistory or to the layout before it means finding the byte again.
  duplicateKey[0x550] = 0;

  std::vector<std::pair<std::string, std::string>> files = {
      {"as written", base},
      {"backpack", nrbf::encodeCollection(runHistory(backpackHistory()))},
      {"cleared", nrbf::encodeCollection(runHistory(clearedIntHistory()))},
      {"never filled", nrbf::encodeCollection(IntMap())},
      {"hash size 1", withHashSize(1)},
      {"hash size 2", withHashSize(2)},
      {"hash size 4", withHashSize(4)},
      {"hash size 8", withHashSize(8)},
      {"hash size 0 with pairs", withHashSize(0)},
      {"hash size 30", withHashSize(30)},
      {"negative hash size", withHashSize(-3)},
      {"repeated key", duplicateKey},
  };
  Exchange x;
  std::vector<std::pair<fs::path, std::string>> saved;  // Mono's save after the operations, ours
  for (const auto& [what, bytes] : files) {
    const fs::path in = oracle().scratchFile("load"), out = oracle().scratchFile("load-then-save");
    writeBytes(in, bytes);
    x.script += "load\t" + in.string() + "\tInt32:Int32\t" + MonoOracle::kAppLibrary + "\n";
    auto loaded = nrbf::decodeCollection<IntMap>(bytes);
    // No operations are queued for a refused file, since neither side has a map to apply them to.
    if (loaded.status != DecodeStatus::Ok) {
      // Mono refuses it too; its message follows "error\t<exception>\t", which we do not mimic.
      x.expected += "error\n";
      continue;
    }
    x.expected += "loaded\n";
    // Each operation goes to Mono's script and to our loaded map in the same pass, so the two
    // transcripts cannot fall out of step.
    for (const auto& op : after) {
      x.script += scriptLine(op);
      x.expected += applyOp(*loaded.value, op);
    }
    x.script += "save\t" + out.string() + "\n";
    // Encoded after the operations, so the comparison covers the table as it has grown and not
    // just the loaded content.
    saved.emplace_back(out, nrbf::encodeCollection(*loaded.value));
  }
  // Keep only the kind of a refusal from Mono's lines.
  std::string theirs;
  std::istringstream lines(run(x.script));
  // rfind with position 0 tests only the start of the line. A refusal is cut down to "error" and
  // other lines are kept whole.
  for (std::string line; std::getline(lines, line);) theirs += (line.rfind("error\t", 0) == 0 ? "error" : line) + "\n";
  EXPECT_EQ(theirs, x.expected);
  // Covers the files that loaded; the refused ones have no save and were checked through the
  // transcript.
  for (const auto& [file, bytes] : saved) EXPECT_EQ(compareBytes(bytes, readBytes(file)), "identical") << file;
}

}  // namespace
}  // namespace qm::test
