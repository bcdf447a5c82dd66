// The writer and the reader on their own: the bytes Mono was seen to write, round trips, and a reader
// that refuses damaged or hostile input with an error instead of crashing or allocating without bound.
// (Byte-for-byte equality with Mono on many histories is in mono_interop_test.cpp.)
#include "core/save/nrbf/nrbf_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save/nrbf/nrbf_decoder.h"
#include "core/save/nrbf/nrbf_test_bytes.h"
#include "core/save/nrbf/nrbf_type_names.h"
#include "core/save/nrbf/oracle_text.h"
#include "core/save/nrbf/sample_histories.h"

namespace qm::test {
namespace {

using nrbf::DecodeStatus;
using IntMap = DotNetDictionary<std::int32_t, std::int32_t>;
using CookMap = DotNetDictionary<std::int32_t, CookData>;
using WheelMap = DotNetDictionary<std::int32_t, WheelData>;
using FocusMap = DotNetDictionary<std::int64_t, FocusData>;
using RewardMap = DotNetDictionary<std::int32_t, RewardData>;
using TodoMap = DotNetDictionary<std::int32_t, TodoData>;

// The base file that several tests patch at fixed offsets. A change to smallIntHistory or to the
// encoding moves those offsets, so the tests that use them must change with it.
std::string smallIntFile() { return nrbf::encodeCollection(runHistory(smallIntHistory())); }

template <class T>
void expectSame(const T& a, const T& b) {
  // Compares the textual state, which holds version, hash size, count and the pairs, so a
  // difference in the table's history shows up as well as one in its contents, and a failure
  // prints readable text.
  EXPECT_EQ(oracleState(a), oracleState(b));
}

TEST(NrbfWriter, WritesTheBytesMonoWritesForASmallIntMap) {
  const std::string file = smallIntFile();
  // Checked first and fatally, because the offsets below mean nothing in a file of another length
  // and substr throws when it starts past the end.
  ASSERT_EQ(file.size(), 1369u);
  const std::string intArg = "[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";
  struct Expect {
    std::size_t at;
    std::string bytes;
  };
  // The pieces are spot checks that partly join up. The header takes 17 bytes, so the dictionary's
  // record starts at 0x11; its 18 bytes of member values at 0x2a3 end where the comparer's record
  // starts, at 0x2b5. The first pair (key 0, value 3) fills 12 bytes from 0x53b, and the second,
  // at 0x547, reuses the class layout of record -4 and holds key 4, value 7. With the end byte
  // that makes 1369.
  const std::vector<Expect> expected = {
      {0x00, NrbfBytes().header(1)},
      {0x11, NrbfBytes().u8(4).i32(1).str("System.Collections.Generic.Dictionary`2[" + intArg + "," + intArg + "]").i32(4)},
      {0x2a3, NrbfBytes().i32(2).u8(9).i32(2).i32(3).u8(9).i32(3)},  // Version 2, comparer, HashSize 3, pairs
      {0x2b5, NrbfBytes().u8(4).i32(2).str("System.Collections.Generic.GenericEqualityComparer`1[" + intArg + "]").i32(0)},
      {0x351, NrbfBytes().u8(7).i32(3).u8(0).i32(1).i32(2).u8(3)},
      {0x444, NrbfBytes().u8(4).i32(-4)},
      {0x53b, NrbfBytes().u8(0).u8(0).u8(8).u8(8).i32(0).i32(3)},
      {0x547, NrbfBytes().u8(1).i32(-5).i32(-4).i32(4).i32(7).end()},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(file.substr(e.at, e.bytes.size()), e.bytes) << "at " << e.at;
  }
}

TEST(NrbfWriter, NeverFilledMapHasThreeMembersAndClearedMapAnEmptyArray) {
  const std::string never = nrbf::encodeCollection(TodoMap());
  EXPECT_EQ(never.find("KeyValuePairs"), std::string::npos);
  // When find and rfind give the same position, the text does not occur a second time.
  EXPECT_EQ(never.find("Assembly-CSharp, Version"), never.rfind("Assembly-CSharp, Version"))
      << "only the dictionary's type name mentions the library; no library record";

  const std::string cleared = nrbf::encodeCollection(runHistory(clearedTodoHistory()));
  // A record of type 7 with id 3, single-dimensional, rank 1, length 0. A cleared map thus still
  // writes its array, while a never filled one leaves the member out.
  const std::size_t array = cleared.find(NrbfBytes().u8(7).i32(3).u8(0).i32(1).i32(0).bytes());
  EXPECT_NE(array, std::string::npos) << "an array of length 0";
  EXPECT_EQ(cleared.find(NrbfBytes().u8(12).bytes() + le32(5)), std::string::npos) << "no library record";
}

TEST(NrbfWriter, RefusesALibraryNameThatWouldBreakTypeNames) {
  // Commas, brackets and equals signs are separators inside qualified type names, so a library
  // name holding one could not be read back as the same name. Empty names, a leading space and a
  // line break are refused too, whereas hyphens are accepted.
  for (const char* bad : {"", "A,B", "A[1]", " A", "A=1", "A\nB"}) {
    EXPECT_THROW(nrbf::encodeCollection(runHistory(cookHistory()), bad), std::invalid_argument) << bad;
  }
  EXPECT_NO_THROW(nrbf::encodeCollection(runHistory(cookHistory()), "Assembly-CSharp-firstpass"));
}

// T is named by the caller because the map type cannot be deduced from the history. Both checks
// are needed: equal state shows that the reader understood the file, and equal bytes show that
// nothing the writer depends on was lost on the way.
template <class T, class H>
void expectRoundTrip(const H& history, const char* library = "Assembly-CSharp") {
  const T original = runHistory(history);
  const std::string bytes = nrbf::encodeCollection(original, library);
  const nrbf::Decoded<T> back = nrbf::decodeCollection<T>(bytes);
  // Fatal, since the lines below dereference back.value. It leaves this helper alone, so the
  // calling test goes on with its next collection.
  ASSERT_EQ(back.status, DecodeStatus::Ok) << back.error;
  expectSame(*back.value, original);
  EXPECT_EQ(nrbf::encodeCollection(*back.value, library), bytes) << "load then save changes nothing";
}

TEST(NrbfCodec, RoundTripsEveryCollectionType) {
  expectRoundTrip<IntMap>(smallIntHistory());
  expectRoundTrip<IntMap>(backpackHistory());
  expectRoundTrip<IntMap>(clearedIntHistory());
  expectRoundTrip<IntMap>(onlyClearedIntHistory());
  expectRoundTrip<IntMap>(IntHistory{});
  expectRoundTrip<CookMap>(cookHistory());
  expectRoundTrip<WheelMap>(wheelHistory());
  expectRoundTrip<FocusMap>(focusHistory());
  expectRoundTrip<RewardMap>(rewardHistory());
  expectRoundTrip<TodoMap>(todoHistory());
  expectRoundTrip<TodoMap>(clearedTodoHistory());
  // A library name other than the default must be accepted on loading, and must be passed again
  // when saving to get the same bytes.
  expectRoundTrip<TodoMap>(todoHistory(), "Some.Other-Build_2");
}

TEST(NrbfCodec, EmptyStringsShareOneRecordAndOtherEqualStringsDoNot) {
  const std::string bytes = nrbf::encodeCollection(runHistory(wheelHistory()));
  // Counts occurrences of the encoded string, length prefix included, so a longer string that
  // merely contains the text is not normally counted.
  auto countOf = [&](const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(countOf(NrbfBytes().str("胡萝卜").bytes()), 2u);
  // One BinaryObjectString of length 0; the other three empty strings refer to it.
  const nrbf::GraphResult graph = nrbf::decodeGraph(bytes);
  ASSERT_TRUE(graph.graph);
  int emptyStrings = 0;
  // Each comparison adds 0 or 1. The count is taken on the decoded graph because an empty string
  // is too short a byte pattern to search for reliably.
  for (const auto& o : graph.graph->objects) emptyStrings += o.kind == nrbf::Object::Kind::String && o.text.empty();
  EXPECT_EQ(emptyStrings, 1);
  const auto back = nrbf::decodeCollection<WheelMap>(bytes);
  ASSERT_EQ(back.status, DecodeStatus::Ok) << back.error;
  // Keys 2 and 4 must come back as empty strings even where the file holds just a reference, and
  // key 5 as null: the two are different values and must not be merged.
  EXPECT_EQ(back.value->find(2)->time, OptionalString(""));
  EXPECT_EQ(back.value->find(4)->itemType, OptionalString(""));
  EXPECT_EQ(back.value->find(5)->itemType, std::nullopt);
}

TEST(NrbfReader, IgnoresBytesAfterTheEndRecord) {
  const std::string file = nrbf::encodeCollection(runHistory(focusHistory()));
  // The explicit length keeps the zero byte, which a plain C string constructor would take as the
  // end of the text. The last tail is a whole second copy of the file, of which nothing may be
  // read.
  for (const std::string& tail : {std::string("\0", 1), std::string("garbage"), file}) {
    const auto back = nrbf::decodeCollection<FocusMap>(file + tail);
    ASSERT_EQ(back.status, DecodeStatus::Ok) << back.error;
    expectSame(*back.value, runHistory(focusHistory()));
  }
}

// Every cut of a valid file is refused with an error naming a byte; none is mistaken for a collection.
template <class T, class H>
void expectEveryTruncationMalformed(const H& history) {
  const std::string file = nrbf::encodeCollection(runHistory(history));
  // Runs from the empty prefix to the file without its last byte, so for the 1369-byte map the
  // cuts are 0 to 1368. The last one lacks just the end record, which shows that a complete graph
  // without its end is still refused.
  for (std::size_t n = 0; n < file.size(); ++n) {
    const auto r = nrbf::decodeCollection<T>(std::string_view(file).substr(0, n));
    ASSERT_EQ(r.status, DecodeStatus::Malformed) << "cut at " << n;
    // rfind with position 0 can match only at the start, so this tests a prefix without scanning
    // the message.
    ASSERT_EQ(r.error.rfind("byte ", 0), 0u) << r.error;
  }
}

TEST(NrbfReader, RefusesAFileCutShortAtAnyByte) {
  expectEveryTruncationMalformed<IntMap>(smallIntHistory());
  expectEveryTruncationMalformed<WheelMap>(wheelHistory());
  expectEveryTruncationMalformed<FocusMap>(focusHistory());
  expectEveryTruncationMalformed<RewardMap>(rewardHistory());
}

TEST(NrbfReader, ErrorsNameTheOffsetWhereTheDataStopsMakingSense) {
  std::string file = smallIntFile();
  // 0x2b5 is 693 and 0x7f is 127, the two numbers in the message expected below. The offset is
  // that of the record type byte itself, not of the byte after it.
  file[0x2b5] = static_cast<char>(0x7f);  // the comparer's record type
  const auto r = nrbf::decodeCollection<IntMap>(file);
  EXPECT_EQ(r.status, DecodeStatus::Malformed);
  EXPECT_EQ(r.error, "byte 693: unknown record type 127");
}

// messagePart needs to be only a piece of the error, enough to prove that the input was refused
// for the intended reason and not by an earlier check.
struct HostileCase {
  const char* what;
  std::string bytes;
  const char* messagePart;
};

// A class record "X" (id 1, system class) with one member of type `binaryType` whose value follows.
NrbfBytes oneMemberClass(int binaryType, std::string_view additionalInfo = {}) {
  // additionalInfo is the type detail that some member types carry, such as the primitive type
  // byte when binaryType is 0. Type 2 is a plain object and has none. The caller appends the
  // member's value and the end record.
  NrbfBytes b;
  b.header().u8(4).i32(1).str("X").i32(1).str("m").u8(binaryType).raw(additionalInfo);
  return b;
}

TEST(NrbfReader, RefusesHostileAndBrokenInputWithAnError) {
  // String lengths hold seven bits per byte, lowest first: ff ff ff ff 07 is 2147483647, the
  // largest int32, and must fail against the three bytes that follow, while 0f as the fifth byte
  // gives 4294967295 and is already out of range. Likewise 65536 times 65536 is 2^32, so the
  // product of the dimensions has to be checked for overflow before it is used. The run of 4 nulls
  // is one more than its array of 3 can take.
  const std::vector<HostileCase> cases = {
      {"empty input", "", "ends inside"},
      {"no stream header", NrbfBytes().u8(4).i32(1), "stream header"},
      {"format version 2.0", NrbfBytes().u8(0).i32(1).i32(-1).i32(2).i32(0).end(), "not 1.0"},
      {"no end record", NrbfBytes().header().u8(6).i32(1).str("s"), "ends inside"},
      {"unknown record type", NrbfBytes().header().u8(0x30), "unknown record type 48"},
      {"a remoting call", NrbfBytes().header().u8(21), "not an object graph"},
      {"a reference outside any object", NrbfBytes().header().u8(9).i32(1).end(), "cannot stand outside"},
      {"string longer than the data", NrbfBytes().header().u8(6).i32(1).raw("\xff\xff\xff\xff\x07").raw("abc"),
       "declares 2147483647 bytes"},
      {"string length of six bytes", NrbfBytes().header().u8(6).i32(1).raw("\x80\x80\x80\x80\x80\x01"),
       "more than 5 bytes"},
      {"string length beyond int32", NrbfBytes().header().u8(6).i32(1).raw("\xff\xff\xff\xff\x0f"), "out of range"},
      {"invalid UTF-8", NrbfBytes().header().u8(6).i32(1).str("\xc3\x28").end(), "not valid UTF-8"},
      {"UTF-8 surrogate", NrbfBytes().header().u8(6).i32(1).str("\xed\xa0\x80").end(), "not valid UTF-8"},
      {"overlong UTF-8", NrbfBytes().header().u8(6).i32(1).str("\xc0\xaf").end(), "not valid UTF-8"},
      {"member count beyond the data", NrbfBytes().header().u8(4).i32(1).str("X").i32(0x7fffffff),
       "cannot fit"},
      {"negative member count", NrbfBytes().header().u8(4).i32(1).str("X").i32(-1), "negative"},
      {"primitive array beyond the data", NrbfBytes().header().u8(15).i32(1).i32(0x7fffffff).u8(8), "cannot fit"},
      {"rectangular array beyond int32",
       NrbfBytes().header().u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).u8(0).u8(8), "more elements"},
      {"single array of rank 2", NrbfBytes().header().u8(7).i32(1).u8(0).i32(2).i32(1).i32(1).u8(0).u8(8),
       "invalid array rank"},
      {"nulls beyond the array", NrbfBytes().header().u8(16).i32(1).i32(3).u8(14).i32(4).end(), "4 nulls"},
      {"nulls outside an array", oneMemberClass(2).u8(13).u8(1).end(), "outside an array"},
      {"reference to nothing", oneMemberClass(2).u8(9).i32(7).end(), "never defines"},
      {"root never defined", NrbfBytes().header(5).u8(6).i32(1).str("s").end(), "root object 5"},
      {"object id defined twice", NrbfBytes().header().u8(6).i32(1).str("a").u8(6).i32(1).str("b").end(),
       "defined twice"},
      {"object id 0", NrbfBytes().header().u8(6).i32(0).str("a").end(), "id 0"},
      {"metadata of nothing", NrbfBytes().header().u8(1).i32(1).i32(9).end(), "names no class"},
      {"undefined library", NrbfBytes().header().u8(5).i32(1).str("X").i32(0).i32(3).end(), "not defined"},
      {"library defined twice", NrbfBytes().header().u8(12).i32(2).str("L").u8(12).i32(2).str("M").end(),
       "defined twice"},
      {"primitive type Null", oneMemberClass(0, "\x11").end(), "invalid primitive type 17"},
      {"primitive type String", oneMemberClass(0, "\x12").end(), "invalid primitive type 18"},
      {"member type 9", oneMemberClass(9).end(), "invalid member type 9"},
      {"boxed primitive of type 4", oneMemberClass(2).u8(8).u8(4).end(), "invalid primitive type 4"},
      {"invalid char", oneMemberClass(0, "\x03").u8(0xff).end(), "invalid character"},
  };
  // The checks are not fatal, so one run reports each case that fails, named by its description.
  for (const HostileCase& c : cases) {
    const auto r = nrbf::decodeCollection<IntMap>(c.bytes);
    EXPECT_EQ(r.status, DecodeStatus::Malformed) << c.what;
    EXPECT_NE(r.error.find(c.messagePart), std::string::npos) << c.what << ": " << r.error;
  }
}

// Deep nesting is read with an explicit stack; a sound graph of something else is "another type".
TEST(NrbfReader, SurvivesDeepNestingWithoutRecursion) {
  // Deep enough that a reader using one call frame per level would be likely to exhaust the stack.
  constexpr int kDepth = 100000;
  NrbfBytes classes;
  classes.header().u8(4).i32(1).str("Bomb").i32(1).str("next").u8(2);
  // Each record reuses the layout of record 1 and is itself the value of the previous record's
  // only member, so no level is complete until the innermost one is.
  for (int id = 2; id <= kDepth; ++id) classes.u8(1).i32(id).i32(1);
  // A single null fills the innermost member, which completes all 100000 levels at once; the end
  // record then follows at the top level.
  classes.u8(10).end();
  const auto deepClasses = nrbf::decodeCollection<IntMap>(classes.bytes());
  EXPECT_EQ(deepClasses.status, DecodeStatus::WrongType) << deepClasses.error;
  // The type's name in the message shows that the whole graph was read and then judged by its
  // root.
  EXPECT_NE(deepClasses.error.find("Bomb"), std::string::npos);

  NrbfBytes arrays;
  arrays.header();
  // The same chain made of object arrays, each of length 1 with the next array as its element,
  // because arrays and classes are separate kinds of open record.
  for (int id = 1; id <= kDepth; ++id) arrays.u8(16).i32(id).i32(1);
  arrays.u8(10).end();
  EXPECT_EQ(nrbf::decodeCollection<IntMap>(arrays.bytes()).status, DecodeStatus::WrongType);

  // Unclosed nesting is cut short, not a crash.
  NrbfBytes unclosed;
  unclosed.header();
  for (int id = 1; id <= kDepth; ++id) unclosed.u8(16).i32(id).i32(1);
  EXPECT_EQ(nrbf::decodeCollection<IntMap>(unclosed.bytes()).status, DecodeStatus::Malformed);
}

TEST(NrbfReader, AHugeArrayOfNullsCostsOnlyItsBytes) {
  // The array claims 2147483647 elements and one record supplies that many nulls, so the input is
  // valid and cannot be refused for its size. The reader must keep the run as one value instead of
  // expanding it.
  const std::string bytes = NrbfBytes().header().u8(16).i32(1).i32(0x7fffffff).u8(14).i32(0x7fffffff).end();
  const nrbf::GraphResult graph = nrbf::decodeGraph(bytes);
  ASSERT_TRUE(graph.graph) << graph.error.describe();
  ASSERT_EQ(graph.graph->objects.size(), 1u);
  // One stored value stands for the whole run, so values.size() is not the array's length; code
  // that walks the values has to allow for that.
  EXPECT_EQ(graph.graph->objects[0].values.size(), 1u);
  EXPECT_EQ(nrbf::decodeCollection<IntMap>(bytes).status, DecodeStatus::WrongType);
}

TEST(NrbfReader, ReadsRecordsWrittenWithoutMemberTypes) {
  // SystemClassWithMembers: every value is a record of its own, primitives boxed.
  const std::string bytes = NrbfBytes()
                                .header()
                                .u8(2).i32(1).str("Untyped").i32(3).str("a").str("b").str("c")
                                .u8(8).u8(8).i32(42)
                                .u8(6).i32(2).str("text")
                                .u8(10)
                                .end();
  const nrbf::GraphResult graph = nrbf::decodeGraph(bytes);
  ASSERT_TRUE(graph.graph) << graph.error.describe();
  const nrbf::Object& root = *graph.graph->find(1);
  // Fatal because the lines below index up to values[2].
  ASSERT_EQ(root.values.size(), 3u);
  EXPECT_TRUE(root.values[0].isPrimitive(nrbf::PrimitiveType::Int32));
  // Primitives are kept as raw bits beside their type, so the boxed 42 is compared as an unsigned
  // number.
  EXPECT_EQ(root.values[0].bits, 42u);
  // The string is an object of its own, id 2, and the member holds just a reference to it. The
  // null in the last member is stored directly.
  EXPECT_EQ(graph.graph->find(root.values[1].referenceId())->text, "text");
  EXPECT_EQ(root.values[2].kind, nrbf::Value::Kind::Null);
}

TEST(NrbfReader, TellsAnotherCollectionTypeFromADamagedFile) {
  // The bytes are sound here, so the answer must be WrongType and not Malformed: a caller can then
  // tell a file of another collection from a broken one.
  const std::string ints = smallIntFile();
  const auto asCook = nrbf::decodeCollection<CookMap>(ints);
  EXPECT_EQ(asCook.status, DecodeStatus::WrongType);
  EXPECT_NE(asCook.error.find("Dictionary`2[[System.Int32"), std::string::npos) << asCook.error;
  EXPECT_NE(asCook.error.find("not a Dictionary<Int32, CookData>"), std::string::npos) << asCook.error;

  const std::string cook = nrbf::encodeCollection(runHistory(cookHistory()));
  EXPECT_EQ(nrbf::decodeCollection<IntMap>(cook).status, DecodeStatus::WrongType);
  EXPECT_EQ(nrbf::decodeCollection<WheelMap>(cook).status, DecodeStatus::WrongType);
  const std::string focus = nrbf::encodeCollection(runHistory(focusHistory()));
  // The record type is right but the file's keys are Int64, so this shows that the key type is
  // compared too.
  const auto untyped = nrbf::decodeCollection<DotNetDictionary<std::int32_t, FocusData>>(focus);
  EXPECT_EQ(untyped.status, DecodeStatus::WrongType);

  const auto text = nrbf::decodeCollection<IntMap>(NrbfBytes().header().u8(6).i32(1).str("hello").end().bytes());
  EXPECT_EQ(text.status, DecodeStatus::WrongType);
  EXPECT_NE(text.error.find("a string"), std::string::npos);
}

// Files written from records of other shapes, through the encoder with shapes of our own.
TEST(NrbfReader, MatchesRecordMembersByNameLikeMono) {
  using nrbf::FieldShape;
  using nrbf::KeyType;
  // Writes a one-pair dictionary, key 7, whose CookData has whatever members the caller lists.
  // Values are matched to fields by position, so both spans need the same order.
  auto encodeCook = [](std::span<const FieldShape> fields, std::span<const nrbf::FieldRef> values) {
    const nrbf::RecordShape shape{"CookData", fields};
    nrbf::DictionaryEncoder encoder({KeyType::Int32, &shape}, "Older.Build", 1, 3, 1);
    encoder.pair(7);
    encoder.record(values);
    return encoder.finish();
  };
  // Another order, one member missing, one unknown: the known one is read, the missing one keeps its
  // default, the unknown one is skipped.
  const FieldShape reordered[] = {{"Extra", FieldKind::String}, {"CraftAmount", FieldKind::Int32}};
  // Kept in a variable because the field reference holds its address, which must stay valid until
  // encodeCook has returned.
  const OptionalString extra = "ignored";
  const nrbf::FieldRef values[] = {&extra, std::int32_t{5}};
  const auto loose = nrbf::decodeCollection<CookMap>(encodeCook(reordered, values));
  ASSERT_EQ(loose.status, DecodeStatus::Ok) << loose.error;
  // CraftAmount is found although it comes second here, and the float that the file lacks is 0.
  EXPECT_EQ(*loose.value->find(7), (CookData{5, 0.0f}));

  const FieldShape wrongType[] = {{"CraftAmount", FieldKind::Int64}};
  // The value 5 would fit an int32, yet the file is refused: the declared type decides, not the
  // number.
  const nrbf::FieldRef wide[] = {std::int64_t{5}};
  const auto wrong = nrbf::decodeCollection<CookMap>(encodeCook(wrongType, wide));
  EXPECT_EQ(wrong.status, DecodeStatus::Malformed);
  EXPECT_NE(wrong.error.find("CookData.CraftAmount is a Int64, not a int32"), std::string::npos) << wrong.error;

  // Two members of the same name leave no single answer to which value counts, so the file is
  // refused instead of taking the first or the last.
  const FieldShape twice[] = {{"CraftAmount", FieldKind::Int32}, {"CraftAmount", FieldKind::Int32}};
  const nrbf::FieldRef two[] = {std::int32_t{1}, std::int32_t{2}};
  EXPECT_EQ(nrbf::decodeCollection<CookMap>(encodeCook(twice, two)).status, DecodeStatus::Malformed);
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, or the loop would not end.
std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// Collections .NET's own deserialization refuses, loads differently, or accepts although they look odd.
TEST(NrbfReader, JudgesCollectionsAsDotNetDoes) {
  const std::string ints = smallIntFile();
  const std::string cook = nrbf::encodeCollection(runHistory(cookHistory()));
  const std::string comparerRef = NrbfBytes().u8(9).i32(2);
  // HashSize directly follows the comparer's five-byte reference, which starts at 0x2a7, so its
  // four bytes are at 0x2ac. Overwriting them with le32 keeps the file's length and the other
  // offsets.
  const std::size_t hashSizeAt = ints.find(comparerRef) + comparerRef.size();
  auto withHashSize = [&](std::int32_t size) { return std::string(ints).replace(hashSizeAt, 4, le32(size)); };

  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // empty when the file loads
  };
  std::string duplicateKey = ints;
  // The second pair's record starts at 0x547 and its key comes after one type byte and two
  // four-byte ids, at 0x550. Clearing the low byte turns key 4 into 0, which the first pair
  // already has.
  duplicateKey[0x550] = 0;
  const std::string intArg = "[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]";
  const std::string comparerRecord =
      NrbfBytes().u8(4).i32(2).str("System.Collections.Generic.GenericEqualityComparer`1[" + intArg + "]").i32(0);
  // Both edits belong together: the reference becomes a null record and the comparer's own record
  // goes. Removing the record alone would leave a reference to an id that is never defined.
  const std::string nullComparer = replaceFirst(replaceFirst(ints, comparerRef, "\x0a"), comparerRecord, "");

  // Renamed texts keep their length, HashSizX for HashSize and OrdinalEquality for
  // GenericEquality, so the length prefixes stay right and the file fails for its meaning, not its
  // framing. Pointing a reference at id 1 makes the dictionary its own array or record, which is a
  // sound graph of the wrong shape.
  const std::vector<Case> cases = {
      {"a repeated key", duplicateKey, "key 0 appears twice"},
      {"a negative HashSize", withHashSize(-1), "negative HashSize"},
      {"no HashSize", replaceFirst(ints, NrbfBytes().str("HashSize").bytes(), NrbfBytes().str("HashSizX").bytes()),
       "has no member HashSize"},
      {"pairs that are the dictionary", replaceFirst(ints, NrbfBytes().u8(9).i32(3).bytes(), NrbfBytes().u8(9).i32(1).bytes()),
       "KeyValuePairs is not an array"},
      {"a record that is null", replaceFirst(cook, NrbfBytes().u8(9).i32(6).bytes(), "\x0a"), "is null"},
      {"a record that is the dictionary", replaceFirst(cook, NrbfBytes().u8(9).i32(6).bytes(), NrbfBytes().u8(9).i32(1).bytes()),
       "not a CookData"},
      {"a comparer of another kind",
       replaceFirst(ints, comparerRecord, replaceAll(comparerRecord, "GenericEquality", "OrdinalEquality")),
       "unsupported comparer"},
      {"no table but pairs", withHashSize(0), ""},
      {"a null comparer", nullComparer, ""},
      {"a table smaller than the pairs", withHashSize(1), ""},
  };
  for (const Case& c : cases) {
    const bool isCook = c.bytes.find("CookData") != std::string::npos;
    // The map type must be known at compile time and the two results are different types, so each
    // branch reduces its own to the same pair of status and error.
    auto [status, error] = [&] {
      if (isCook) {
        auto r = nrbf::decodeCollection<CookMap>(c.bytes);
        return std::pair(r.status, r.error);
      }
      auto r = nrbf::decodeCollection<IntMap>(c.bytes);
      return std::pair(r.status, r.error);
    }();
    if (*c.error) {
      EXPECT_EQ(status, DecodeStatus::Malformed) << c.what;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    } else {
      EXPECT_EQ(status, DecodeStatus::Ok) << c.what << ": " << error;
    }
  }

  // What the accepted ones load as.
  const auto noTable = nrbf::decodeCollection<IntMap>(withHashSize(0));
  // With a HashSize of 0 the two pairs in the file are not loaded at all, though the version is
  // still taken from the file.
  EXPECT_EQ(oracleState(*noTable.value), "state\tversion=2\thashsize=0\tcount=0\nend\n");
  const auto small = nrbf::decodeCollection<IntMap>(withHashSize(1));
  // Here both pairs are kept and the table ends up with size 3 instead of the stored 1, so the
  // stored size is not a limit on the count.
  EXPECT_EQ(oracleState(*small.value), "state\tversion=2\thashsize=3\tcount=2\n0\t3\n4\t7\nend\n");
  const auto defaulted = nrbf::decodeCollection<IntMap>(nullComparer);
  // Equal to the untouched file, which shows that a null comparer is not written back as null.
  EXPECT_EQ(nrbf::encodeCollection(*defaulted.value), ints) << "saved again with the default comparer";
}

TEST(NrbfTypeNames, TakesApartGenericNamesWithAnyLibraryQualifiers) {
  const auto parsed = nrbf::parseTypeName(
      "System.Collections.Generic.KeyValuePair`2[[System.Int64, mscorlib, Version=4.0.0.0, Culture=neutral, "
      "PublicKeyToken=b77a5c561934e089],[FocusData, Village-Shop, Version=1.2.3.4, Culture=zh-CN, "
      "PublicKeyToken=0123456789abcdef]][]");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->definition, "System.Collections.Generic.KeyValuePair`2");
  // The trailing [] is reported by this flag and is not part of the definition checked above.
  EXPECT_TRUE(parsed->isArray);
  ASSERT_EQ(parsed->arguments.size(), 2u);
  EXPECT_EQ(parsed->arguments[0].type, "System.Int64");
  EXPECT_EQ(nrbf::librarySimpleName(parsed->arguments[0].library), "mscorlib");
  EXPECT_EQ(parsed->arguments[1].type, "FocusData");
  EXPECT_EQ(nrbf::librarySimpleName(parsed->arguments[1].library), "Village-Shop");

  const auto nested = nrbf::parseTypeName("A`1[[B`1[[C, L1]], L2]]");
  ASSERT_TRUE(nested);
  ASSERT_EQ(nested->arguments.size(), 1u);
  // The split between type and library falls at the comma outside the inner brackets, so the
  // nested name keeps its own library L1 and only L2 belongs to the outer argument.
  EXPECT_EQ(nested->arguments[0].type, "B`1[[C, L1]]");
  EXPECT_EQ(nested->arguments[0].library, "L2");

  const auto plain = nrbf::parseTypeName("CookData");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->definition, "CookData");
  EXPECT_TRUE(plain->arguments.empty());

  // In turn: a missing closing bracket, an argument without its own brackets, a comma after the
  // name, text after the brackets, a stray bracket, a list ending in a comma, and an argument with
  // no type name.
  for (const char* bad : {"A`1[[B, L]", "A`1[B, L]", "A`1[[B, L]],", "A`1[]x", "A]", "A`2[[B, L],]", "A`1[[, L]]"}) {
    EXPECT_FALSE(nrbf::parseTypeName(bad)) << bad;
  }
}

}  // namespace
}  // namespace qm::test
