/*
 * Covers reading local files by path or URL at three levels. resolveLocalUrl turns text into a
 * path or an error, readLocalFile reads a path directly, and UrlRequest reads in the background
 * and is then polled or waited on. The request tests write files into a temporary folder, start a
 * request, wait for it and compare bytes and error. They also cover an empty file, failed reads,
 * many requests at once and a request dropped early.
 */
#include "engine/url_loader.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/test_temp_folder.h"

namespace qm::test {
namespace {

using namespace std::chrono_literals;
using ::testing::HasSubstr;

// An empty error marks a case that must resolve, and only then is the path compared. Otherwise the
// error text must match in full.
struct UrlCase {
  const char* name;
  std::string url;
  std::string path;   // the file it names, when it names one
  std::string error;  // the error text otherwise
};
// GoogleTest finds this overload by the argument's namespace and prints the case name for a
// parameter instead of its raw bytes.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class LocalUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LocalUrls, NameAFileOrSayWhyNot) {
  const auto& c = GetParam();
  UrlTarget t = resolveLocalUrl(c.url);
  if (c.error.empty()) {
    // This must stop the test on failure, because the next line dereferences the path.
    ASSERT_TRUE(t.path) << t.error;
    EXPECT_EQ(t.path->string(), c.path);
  } else {
    EXPECT_FALSE(t.path);
    EXPECT_EQ(t.error, c.error);
  }
}

// Plain paths are taken literally, so %25 and # stay, while file URLs are decoded and lose their
// query and fragment. Escapes accept hex digits in either case and decode to UTF-8 bytes. Schemes
// are reported in lower case, so HTTPS gives https. The last argument names each test after its
// case, so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalUrls,
    ::testing::Values(
        UrlCase{"PlainAbsolutePath", "/opt/q/assets/Binary/songData.bytes", "/opt/q/assets/Binary/songData.bytes", ""},
        UrlCase{"PlainPathsAreNotDecoded", "/opt/100%25 sure/a#b", "/opt/100%25 sure/a#b", ""},
        UrlCase{"FileUrl", "file:///opt/q/a.bytes", "/opt/q/a.bytes", ""},
        UrlCase{"FileUrlForLocalhost", "file://localhost/opt/q/a.bytes", "/opt/q/a.bytes", ""},
        UrlCase{"SchemeAndHostIgnoreCase", "FILE://LocalHost/a", "/a", ""},
        UrlCase{"FileUrlWithoutHostPart", "file:/opt/q/a.bytes", "/opt/q/a.bytes", ""},
        UrlCase{"PercentEscapesAreDecoded", "file:///opt/my%20assets/%E6%95%B0%e6%8d%ae.bytes", "/opt/my assets/数据.bytes", ""},
        UrlCase{"QueryAndFragmentAreNotPartOfThePath", "file:///opt/a.bytes?v=2#top", "/opt/a.bytes", ""},
        UrlCase{"Empty", "", "", "empty URL"},
        UrlCase{"RelativePath", "Binary/songData.bytes", "", "not an absolute path or URL: Binary/songData.bytes"},
        UrlCase{"Http", "http://example.com/songData.bytes", "", "unsupported URL scheme: http"},
        UrlCase{"Https", "HTTPS://example.com/a", "", "unsupported URL scheme: https"},
        UrlCase{"JarInsideAPackage", "jar:file:///app.apk!/assets/a", "", "unsupported URL scheme: jar"},
        UrlCase{"OtherHost", "file://server/share/a", "", "file URL names another host: file://server/share/a"},
        UrlCase{"NoPath", "file://", "", "file URL without a path: file://"},
        UrlCase{"RelativeFileUrl", "file:a/b", "", "file URL without an absolute path: file:a/b"},
        UrlCase{"CutEscape", "file:///a%2", "", "malformed percent escape in URL: file:///a%2"},
        UrlCase{"BadEscape", "file:///a%zz", "", "malformed percent escape in URL: file:///a%zz"},
        UrlCase{"NulByte", "file:///a%00b", "", "URL path holds a NUL byte: file:///a%00b"}),
    [](const auto& p) { return std::string(p.param.name); });

void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode keeps the bytes as given. The temporary stream closes at the end of the statement,
  // so the data is written out before a caller starts reading.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::shared_ptr<UrlRequest> finished(std::string url) {
  auto r = UrlRequest::start(std::move(url));
  // The wait is bounded, so a stuck read fails the test instead of hanging it. An ASSERT cannot be
  // used here because it returns without a value; after a timeout the caller gets the unfinished
  // request.
  EXPECT_TRUE(r->waitFor(20s)) << "the read never finished";
  return r;
}

TEST(UrlRequest, ReadsAFileByPathAndByEscapedFileUrl) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "my assets");
  const auto file = dir / "my assets" / "数据.bytes";
  // The explicit length is needed because the data holds zero bytes, and construction from a plain
  // literal would stop at the first one.
  const std::string bytes("\x01\x00\x00\x00 binary \xFF\x00 end", 17);
  writeBytes(file, bytes);

  auto byPath = finished(file.string());
  EXPECT_TRUE(byPath->isDone());
  EXPECT_TRUE(byPath->succeeded()) << byPath->error();
  EXPECT_EQ(byPath->bytes(), bytes);
  EXPECT_EQ(byPath->error(), "");

  auto byUrl = finished("file://" + dir.path().string() + "/my%20assets/%E6%95%B0%E6%8D%AE.bytes");
  EXPECT_TRUE(byUrl->succeeded()) << byUrl->error();
  EXPECT_EQ(byUrl->bytes(), bytes);

  // The address made from a path reads the same file.
  EXPECT_EQ(fileUrl("/a b/数"), "file:///a%20b/%E6%95%B0");
  auto byMadeUrl = finished(fileUrl(file));
  EXPECT_TRUE(byMadeUrl->succeeded()) << byMadeUrl->error();
  EXPECT_EQ(byMadeUrl->bytes(), bytes);
}

TEST(UrlRequest, AnEmptyFileIsASuccessWithNoBytes) {
  TempFolder dir;
  writeBytes(dir / "empty.bytes", "");
  auto r = finished((dir / "empty.bytes").string());
  // Empty bytes are also what a failed request returns, so succeeded() is what tells the two
  // apart.
  EXPECT_TRUE(r->succeeded());
  EXPECT_EQ(r->bytes(), "");
}

TEST(UrlRequest, FailuresSayWhatWentWrong) {
  TempFolder dir;
  std::filesystem::create_directories(dir / "folder");
  // The pipe case below depends on this node; without it the error would be about a missing file.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  struct Case {
    std::string url;
    std::string error;
  };
  const std::vector<Case> cases{
      {(dir / "missing.bytes").string(), "cannot read '" + (dir / "missing.bytes").string() + "': No such file or directory"},
      {(dir / "folder").string(), "cannot read '" + (dir / "folder").string() + "': Is a directory"},
      // A pipe with no writer would block a plain read for ever.
      {(dir / "pipe").string(), "cannot read '" + (dir / "pipe").string() + "': not a regular file"},
      {"https://example.com/a.bytes", "unsupported URL scheme: https"},
  };
  for (const auto& c : cases) {
    auto r = finished(c.url);
    EXPECT_TRUE(r->isDone()) << c.url;
    EXPECT_FALSE(r->succeeded()) << c.url;
    EXPECT_EQ(r->error(), c.error);
    EXPECT_EQ(r->bytes(), "") << c.url;
    // The request keeps the address it was given, even when that address was rejected.
    EXPECT_EQ(r->url(), c.url);
  }
}

TEST(UrlRequest, CanBePolledAndWaitedOnFromManyRequestsAtOnce) {
  TempFolder dir;
  std::vector<std::shared_ptr<UrlRequest>> requests;
  for (int i = 0; i < 16; ++i) {
    // Sizes run from 1000 to 1015 and letters from a to p, so content delivered to the wrong
    // request would show.
    writeBytes(dir / std::to_string(i), std::string(static_cast<std::size_t>(1000 + i), static_cast<char>('a' + i)));
    requests.push_back(UrlRequest::start((dir / std::to_string(i)).string()));
  }
  // Waiting starts only after the 16 requests have been started, so they can overlap.
  for (int i = 0; i < 16; ++i) {
    requests[i]->wait();
    ASSERT_TRUE(requests[i]->succeeded()) << requests[i]->error();
    EXPECT_EQ(requests[i]->bytes(), std::string(static_cast<std::size_t>(1000 + i), static_cast<char>('a' + i)));
  }
}

TEST(UrlRequest, AReleasedRequestFinishesOnItsOwn) {
  TempFolder dir;
  // 4 << 20 is 4194304 bytes, large enough that the read may still be running when the request is
  // dropped.
  writeBytes(dir / "big.bytes", std::string(4 << 20, 'x'));
  std::weak_ptr<UrlRequest> weak;
  {
    auto r = UrlRequest::start((dir / "big.bytes").string());
    // A weak pointer watches the request without keeping it alive, so r is the only owner the test
    // holds.
    weak = r;
  }
  EXPECT_TRUE(weak.expired()) << "the worker does not hold the request";
  // A later request still works while the dropped one may be reading.
  auto next = finished((dir / "big.bytes").string());
  EXPECT_EQ(next->bytes().size(), std::size_t{4} << 20);
}

TEST(ReadLocalFile, ReadsWholeFilesAndExplainsFailures) {
  TempFolder dir;
  writeBytes(dir / "a", "abc");
  FileRead ok = readLocalFile(dir / "a");
  ASSERT_TRUE(ok.bytes);
  EXPECT_EQ(*ok.bytes, "abc");
  FileRead missing = readLocalFile(dir / "b");
  EXPECT_FALSE(missing.bytes);
  // Only the cause is checked here; the full wording is compared in the failure cases of
  // UrlRequest.
  EXPECT_THAT(missing.error, HasSubstr("No such file or directory"));
}

}  // namespace
}  // namespace qm::test
