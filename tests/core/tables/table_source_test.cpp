/*
 * Tests the path from a tab-separated source text to table bytes, first through compileTableSource
 * and then through the command-line tool. Compile results are compared with encodeTable output or
 * fed to the parser, so the bytes are judged by the code that reads them. Faults are matched as
 * whole lines naming the file and line. The tool tests write a source into a temporary folder, run
 * the tool as a child process and inspect its exit code, error text and output file.
 */
#include "core/tables/table_source.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/tables/table_encoder.h"
#include "core/tables/table_parser.h"
#include "core/tables/table_rows.h"
#include "platform/test_temp_folder.h"

// POSIX leaves this declaration to the program. It must stand outside the namespaces to name the C
// library's variable, which passes the test's environment on to the child.
extern char** environ;

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct SourceFault {
  const char* name;
  const char* rowType;
  std::string text;
  const char* error;  // the whole first error line
};
void PrintTo(const SourceFault& c, std::ostream* os) { *os << c.name; }

class TableSourceFaults : public ::testing::TestWithParam<SourceFault> {};

// The name "src.tsv" is just a label for the messages, as the text is passed in directly. Any
// fault must also leave the bytes empty, so a caller cannot pick up a partly compiled table.
TEST_P(TableSourceFaults, NamesTheFileAndLine) {
  const auto& c = GetParam();
  TableSourceResult r = compileTableSource(c.rowType, c.text, "src.tsv");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.errors.front(), c.error);
  EXPECT_TRUE(r.bytes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableSourceFaults,
    ::testing::Values(
        SourceFault{"UnknownColumn", "productData", "type\tprice\tproduceTime\tcolour\nMilk\t8\t4\tred\n",
                    "src.tsv:1: unknown column \"colour\" (productData has type, price, produceTime)"},
        SourceFault{"MissingColumn", "productData", "type\tprice\nMilk\t8\n", "src.tsv:1: missing column \"produceTime\""},
        SourceFault{"ColumnTwice", "songData", "ModelID\tName\tName\n", "src.tsv:1: column \"Name\" appears twice"},
        SourceFault{"DuplicateKey", "productData", "type\tprice\tproduceTime\nMilk\t8\t4\nEggs\t6\t3\nMilk\t9\t4\n",
                    "src.tsv:4: duplicate key \"Milk\" (first on line 2)"},
        SourceFault{"DuplicateSongNumber", "songData", "# songs\nModelID\tName\n1\tA\n1\tB\n",
                    "src.tsv:4: duplicate key 1 (first on line 3)"},
        SourceFault{"PriceWithAFraction", "productData", "type\tprice\tproduceTime\nMilk\t8.5\t4\n",
                    "src.tsv:2: price \"8.5\" is not an integer (int32)"},
        SourceFault{"PriceBeyondInt32", "productData", "type\tprice\tproduceTime\nMilk\t2147483648\t4\n",
                    "src.tsv:2: price \"2147483648\" is not an integer (int32)"},
        SourceFault{"EmptyNumber", "productData", "type\tprice\tproduceTime\nMilk\t\t4\n",
                    "src.tsv:2: price \"\" is not an integer (int32)"},
        SourceFault{"NumberWithSpaces", "songData", "ModelID\tName\n 1\tA\n", "src.tsv:2: ModelID \" 1\" is not an integer (int32)"},
        SourceFault{"TooFewCells", "productData", "type\tprice\tproduceTime\nMilk\t8\n",
                    "src.tsv:2: 2 cells, the header has 3"},
        SourceFault{"TooManyCells", "songData", "ModelID\tName\n1\tA\textra\n", "src.tsv:2: 3 cells, the header has 2"},
        SourceFault{"KeyThatIsNotAColumn", "translateData", "@key\tChinese\nTextInfo\tMemo\tEnglish\t简体中文\t繁體中文\n",
                    "src.tsv:1: key column \"Chinese\" is not a column of translateData"},
        SourceFault{"KeyOfTheWrongType", "productData", "\n@key\tprice\ntype\tprice\tproduceTime\n",
                    "src.tsv:2: key column \"price\" must be string, not int32"},
        SourceFault{"UnknownDirective", "songData", "@sort\tName\nModelID\tName\n",
                    "src.tsv:1: unknown directive \"@sort\" (known: @key)"},
        SourceFault{"NoHeader", "songData", "# only a comment\n", "src.tsv:1: no header line (ModelID\\tName)"},
        SourceFault{"BrokenUtf8", "songData", "ModelID\tName\n1\tRain\xFF\n", "src.tsv:2: not valid UTF-8"},
        SourceFault{"UnknownEscape", "songData", "ModelID\tName\n1\tA\\q\n", "src.tsv:2: unknown escape \\q"},
        SourceFault{"EmptyTextKey", "productData", "type\tprice\tproduceTime\n\t8\t4\n", "src.tsv:2: empty key type"},
        SourceFault{"UnknownRowType", "itemData", "a\n", "src.tsv:1: unknown row type \"itemData\""}),
    [](const auto& p) { return std::string(p.param.name); });

// Faults come out in line order, and a bad row does not stop the check of the rows after it.
TEST(TableSource, ReportsEveryFaultNotOnlyTheFirst) {
  auto r = compileTableSource("productData", "type\tprice\tproduceTime\nMilk\tx\t4\nEggs\t6\ty\nCake\t1\t2\t3\n", "p.tsv");
  EXPECT_THAT(r.errors, ElementsAre("p.tsv:2: price \"x\" is not an integer (int32)",
                                    "p.tsv:3: produceTime \"y\" is not an integer (int32)",
                                    "p.tsv:4: 4 cells, the header has 3"));
}

TEST(TableSource, ReordersColumnsIntoFieldOrderAndUnderstandsTheNotation) {
  // Byte order mark, CRLF line ends, comments, empty lines, columns out of order, escapes.
  const std::string text =
      "\xEF\xBB\xBF# products\r\n"
      "\r\n"
      "produceTime\ttype\tprice\r\n"
      "4\tMilk\t8\r\n"
      "# a note between rows\n"
      "+1\t\\#Hash\t-2\n";
  auto r = compileTableSource("productData", text, "p.tsv");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  EXPECT_EQ(r.rowCount, 2u);
  // The cells "+1", "\#Hash" and "-2" belong to produceTime, type and price, so the row becomes
  // {"#Hash", -2, 1} in field order. The plus sign is accepted and the backslash before # is
  // dropped.
  EXPECT_EQ(r.bytes, encodeTable<productData>("type", {{"Milk", 8, 4}, {"#Hash", -2, 1}}));
}

TEST(TableSource, TheKeyDirectiveChoosesTheTranslationKey) {
  const std::string text =
      "@key\tEnglish\n"
      "TextInfo\tMemo\tEnglish\t简体中文\t繁體中文\n"
      "提示\t\tNotice\t提示\t提示\n"
      "Two\tlines\tFirst\\nSecond\t一\\t二\t\\\\\n";
  auto r = compileTableSource("translateData", text, "t.tsv");
  ASSERT_TRUE(r.ok()) << r.errors.front();
  auto parsed = parseTable<translateDataContainer>(r.bytes);
  ASSERT_TRUE(parsed.table) << parsed.error;
  ASSERT_NE(parsed.table->dataDic.find("Notice"), nullptr);
  // An empty cell is allowed in a text column such as Memo, whereas an empty text key is a fault.
  EXPECT_EQ(parsed.table->dataDic.find("Notice")->Memo, "");
  // The source holds a backslash followed by n, which becomes a real line break in the key. The
  // raw tab between "Two" and "lines" separates cells, so a tab inside a cell has to be written as
  // an escape, as in the Simplified text.
  const translateData* two = parsed.table->dataDic.find("First\nSecond");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->简体中文, "一\t二");
  // Four backslashes in the C++ literal are two in the source text, and those stand for one in the
  // cell.
  EXPECT_EQ(two->繁體中文, "\\");
}

// A header alone is valid and gives a row count of zero, unlike a source with no header line.
TEST(TableSource, AHeaderWithoutRowsIsAnEmptyTable) {
  auto r = compileTableSource("songData", "ModelID\tName\n", "s.tsv");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.bytes, encodeTable<songData>("ModelID", {}));
}

// The build runs the tool itself; a faulty source must fail it with the file and line and write nothing.
struct ToolRun {
  // Stays -1 when the tool could not be started or did not exit normally, so it cannot be mistaken
  // for an exit code.
  int exitCode = -1;
  std::string stderrText;
};

// Starts args[0] with the rest as its arguments, collects its error output through a pipe,
// discards its standard output and waits for it to end.
ToolRun runTool(const std::vector<std::string>& args) {
  ToolRun run;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These actions run in the child in the order they are added: error output goes to the pipe,
  // standard output to /dev/null, and the read end, which the child doesn't need, is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> argv;
  // posix_spawn takes non-const char pointers in C style. They point into args, which outlives the
  // call, and the list must end with a null pointer.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // The first argument is used as a path, with no search through PATH. Failure comes back as the
  // return value and not through errno.
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  if (rc == 0) {
    char buffer[4096];
    // The read ends once no write end is open, which is why the parent closes its own right after
    // the spawn. Reading before waitpid matters too: a tool that filled the pipe would block while
    // the parent waited for it to finish.
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.stderrText.append(buffer, static_cast<std::size_t>(n));
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool killed by a signal has no exit code and is reported as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  ::close(pipeFds[0]);
  return run;
}

// The temporary stream is closed at the end of the statement, so the text is on file before the
// tool starts. Binary mode keeps the line ends as given.
void writeText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(TableGenTool, FailsWithTheFileAndLineAndWritesNothing) {
  TempFolder dir;
  const auto source = dir / "productData.tsv";
  writeText(source, "type\tprice\tproduceTime\nMilk\t8\t4\nMilk\ttwelve\t4\n");
  const auto output = dir / "out" / "productData.bytes";
  ToolRun run = runTool({QUILLMERE_TABLEGEN, source.string(), output.string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.stderrText, HasSubstr(source.string() + ":3: price \"twelve\" is not an integer (int32)"));
  EXPECT_FALSE(std::filesystem::exists(output));
}

// No row type is passed to the tool: "songData.tsv" selects songData, and "itemData.tsv" fails
// because no such row type exists.
TEST(TableGenTool, TakesTheRowTypeFromTheFileName) {
  TempFolder dir;
  const auto source = dir / "songData.tsv";
  writeText(source, "ModelID\tName\n1\tRainyDesk\n");
  const auto output = dir / "Binary" / "songData.bytes";
  ToolRun run = runTool({QUILLMERE_TABLEGEN, source.string(), output.string()});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText;
  std::ifstream in(output, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, encodeTable<songData>("ModelID", {{1, "RainyDesk"}}));

  const auto unknown = dir / "itemData.tsv";
  writeText(unknown, "a\n");
  run = runTool({QUILLMERE_TABLEGEN, unknown.string(), (dir / "x.bytes").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.stderrText, HasSubstr("unknown row type \"itemData\""));
}

}  // namespace
}  // namespace qm::test
