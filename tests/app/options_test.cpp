// The command line's renderer choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace qm::test {
namespace {

// Puts the program name in the first slot, where main's argv has it, so a case lists only the
// arguments that follow. The vector is taken by value, so the insert leaves the caller's list
// unchanged.
bool parse(std::vector<const char*> args, app::Options& out, std::string& error) {
  args.insert(args.begin(), "quillmere");
  return app::parseOptions(static_cast<int>(args.size()), args.data(), out, error);
}

TEST(Options, RendererIsChosenByNameAndABadNameIsAUsageError) {
  struct Case {
    std::vector<const char*> args;
    RendererRequest expected;
  };
  const Case cases[] = {
      {{}, RendererRequest::Auto},
      {{"--renderer", "software"}, RendererRequest::Software},
      {{"--renderer", "accelerated"}, RendererRequest::Accelerated},
  };
  for (const auto& c : cases) {
    app::Options options;
    std::string error;
    ASSERT_TRUE(parse(c.args, options, error)) << error;
    EXPECT_EQ(options.renderer, c.expected);
  }
  app::Options options;
  std::string error;
  // The value is read but is neither of the two accepted names, so the message quotes it. The call
  // below ends right after the option, and its shorter message must fully replace this one in the
  // same string.
  EXPECT_FALSE(parse({"--renderer", "fast"}, options, error));
  EXPECT_EQ(error, "--renderer needs software or accelerated, not fast");
  EXPECT_FALSE(parse({"--renderer"}, options, error));
  EXPECT_EQ(error, "--renderer needs a value");
}

}  // namespace
}  // namespace qm::test
