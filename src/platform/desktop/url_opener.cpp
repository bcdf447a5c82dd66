/*
 * Checks an address, turns it into a command and starts that command without waiting for it.
 * buildOpenUrlCommand gives no command for an address that isOpenableWebAddress refuses;
 * spawnDetached takes its argument vector as it is, so the check belongs before it.
 */
#include "platform/desktop/url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace qm::platform {

bool isOpenableWebAddress(std::string_view url) {
  std::string_view rest;
  // Prefixes must be given in lower case; `rest` is set when one matches.
  auto startsWithNoCase = [&](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    }
    rest = url.substr(prefix.size());
    return true;
  };
  if (!startsWithNoCase("https://") && !startsWithNoCase("http://")) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // The host is what comes before the first path, query or fragment character, less any user info.
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (authority.empty()) return false;
  // "[::1]:80" gives "[::1]"; without a closing bracket npos + 1 is 0, so the host is empty and
  // refused. Otherwise the port is cut off: "host:80" gives "host".
  std::string_view host = authority.substr(0, authority.front() == '[' ? authority.find(']') + 1 : authority.find(':'));
  return !host.empty() && host != "[]";
}

std::optional<std::vector<std::string>> buildOpenUrlCommand(std::string_view url) {
  if (!isOpenableWebAddress(url)) return std::nullopt;
  return std::vector<std::string>{"xdg-open", std::string(url)};
}

Status spawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return Status::failure("no program to start");
  std::vector<char*> cargv;
  cargv.reserve(argv.size() + 1);
  // Pointers into argv, not copies, so the strings must outlive the spawn call.
  for (const std::string& a : argv) cargv.push_back(const_cast<char*>(a.c_str()));
  cargv.push_back(nullptr);

  pid_t pid = 0;
  // The error number is the return value; errno is not consulted.
  int err = ::posix_spawnp(&pid, cargv[0], nullptr, nullptr, cargv.data(), environ);
  if (err != 0) return Status::failure("cannot start " + argv[0] + ": " + std::strerror(err));
  // Collect the child when it ends so it does not linger as a zombie.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return Status::success();
}

}  // namespace qm::platform
