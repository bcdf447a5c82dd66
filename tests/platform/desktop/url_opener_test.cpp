/*
 * Checks which addresses may be opened in a browser, that the command built for them keeps the
 * address as a single argument, and that a program that cannot be started is reported as a failed
 * status.
 */
#include "platform/desktop/url_opener.h"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

using Argv = std::vector<std::string>;

TEST(UrlOpener, OnlyHttpAndHttpsAddressesWithAHostAreOpened) {
  // The scheme may be in capitals, but the host must not be empty: user, port or empty brackets do
  // not stand in for it. Spaces and control characters are refused.
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.org/privacy.html", true},
      {"http://example.org", true},
      {"HTTPS://Example.org/a?b=c#d", true},
      {"https://user@example.org:8443/p", true},
      {"https://[::1]:8080/", true},
      {"https://example.org/a;rm -rf ~", false},  // a space
      {"https://example.org/$(reboot)", true},    // harmless: never seen by a shell
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.org", false},
      {"https://", false},
      {"https:///path", false},
      {"https://:80/", false},
      {"https://[]/", false},
      {"--help", false},
      {"-https://example.org", false},
      {"https://example.org/\nnext", false},
      {"https://example.org/\x7f", false},
      {"", false},
  };
  for (const auto& [url, ok] : cases) {
    EXPECT_EQ(platform::isOpenableWebAddress(url), ok) << url;
    // The builder must agree with the check, so a refused address never yields a command.
    auto argv = platform::buildOpenUrlCommand(url);
    EXPECT_EQ(argv.has_value(), ok) << url;
    if (argv) {
      EXPECT_EQ(*argv, (Argv{"xdg-open", url})) << "the address is one argument, as it is";
    }
  }
}

TEST(UrlOpener, SpawningAMissingProgramFailsWithAReason) {
  auto s = platform::spawnDetached({"quillmere-no-such-program-here"});
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.message().find("quillmere-no-such-program-here"), std::string::npos);
  // An empty command has no program to start and must fail too.
  EXPECT_FALSE(platform::spawnDetached({}).ok());
}

}  // namespace
}  // namespace qm::test
