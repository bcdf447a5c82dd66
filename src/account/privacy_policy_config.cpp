#include "account/privacy_policy_config.h"

#include <exception>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app_paths.h"
#include "engine/atomic_file.h"
#include "engine/bounded_json.h"
#include "engine/log.h"
#include "platform/android.h"
#include "platform/java.h"
#include "platform/platform.h"

namespace qm {

namespace {

constexpr const char* kUrlKey = "policyUrl";

struct CachedUrl {
  bool loaded = false;
  std::string url;
};

CachedUrl& cache() {
  static CachedUrl c;
  return c;
}

// Only web pages: the address is handed to the browser as it is, and a settings file in the data folder
// must not be able to open local files or other apps.
bool isWebAddress(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) { return url.substr(0, prefix.size()) == prefix; };
  std::string_view rest;
  if (startsWith("https://")) rest = url.substr(8);
  else if (startsWith("http://")) rest = url.substr(7);
  else return false;
  if (rest.empty() || rest.front() == '/') return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// The address in one settings file; none when the file is absent. A file that is there but unusable is
// logged and counts as absent, so the shipped address still works.
std::optional<std::string> readUrlFrom(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  try {
    const auto text = readFile(file, kMaxSettingsFileBytes);
    if (!text) throw std::runtime_error("cannot be read, or larger than a settings file can be");
    nlohmann::json doc = parseJsonBoundedOrThrow(*text);
    auto it = doc.is_object() ? doc.find(kUrlKey) : doc.end();
    if (it == doc.end() || !it->is_string()) throw std::runtime_error(std::string("no text \"") + kUrlKey + "\"");
    std::string url = it->get<std::string>();
    if (!isWebAddress(url)) throw std::runtime_error("not a web address: " + url);
    return url;
  } catch (const std::exception& e) {
    log::warning("[Privacy] 隐私政策配置无效 " + file.string() + ": " + e.what());
    return std::nullopt;
  }
}

std::string loadUrl() {
  const AppPaths& paths = appPaths();
  for (const auto& folder : {paths.dataDir, paths.assetsDir}) {
    if (folder.empty()) continue;
    if (auto url = readUrlFrom(folder / PrivacyPolicyConfig::SettingsFileName)) return *url;
  }
  log::warning(std::string("[Privacy] 未配置隐私政策地址 (") + PrivacyPolicyConfig::SettingsFileName + ")");
  return {};
}

}  // namespace

const std::string& PrivacyPolicyConfig::Url() {
  CachedUrl& c = cache();
  if (!c.loaded) {
    c.url = loadUrl();
    c.loaded = true;
  }
  return c.url;
}

void PrivacyPolicyConfig::Reload() {
  cache() = CachedUrl{};
}

void OpenPrivacyPolicyInBrowser() {
  const std::string& url = PrivacyPolicyConfig::Url();
  if (url.empty()) {
    log::warning("[Privacy] 无法打开隐私政策: 没有地址");
    return;
  }
  try {
    auto activity = platform::current().currentActivity();
    if (!activity) throw std::runtime_error("no current activity");
    platform::Intent intent;
    intent.action = platform::Intent::ACTION_VIEW;
    intent.data = url;
    activity->startActivity(intent);
    log::info("[Privacy] 打开隐私政策: " + url);
  } catch (const platform::JavaException& e) {
    log::warning("[Privacy] 打开隐私政策失败: " + e.message());
  } catch (const std::exception& e) {
    log::warning(std::string("[Privacy] 打开隐私政策失败: ") + e.what());
  }
}

}  // namespace qm
