// The runtime's current cultures: read once from the platform seam, kept for the run, and forgotten by
// ResetManagersForTests; and the date functions that use them.
#include <mutex>
#include <optional>
#include <string>

#include "core/base_manager.h"
#include "core/dotnet/culture_data.h"
#include "core/dotnet/culture_info.h"
#include "core/dotnet/date_format.h"
#include "engine/log.h"
#include "platform/platform.h"

namespace qm::dotnet {
namespace {

struct CurrentCultures {
  std::mutex mutex;
  const CultureInfo* culture = nullptr;
  const CultureInfo* uiCulture = nullptr;
  std::string uiName;
  bool resetRegistered = false;
};

CurrentCultures& cache() {
  static CurrentCultures c;
  return c;
}

// Called with the mutex held, whenever the cache gets a value: ResetManagersForTests drops its list of
// resets each time it runs, so the cache registers again after every reset.
void registerReset(CurrentCultures& c) {
  if (c.resetRegistered) return;
  c.resetRegistered = true;
  RegisterManagerReset([] {
    CurrentCultures& cc = cache();
    std::lock_guard lock(cc.mutex);
    cc.culture = nullptr;
    cc.uiCulture = nullptr;
    cc.uiName.clear();
    cc.resetRegistered = false;
  });
}

const CultureInfo& resolve(std::string_view name) {
  const CultureInfo* c = detail::NearestCulture(name);
  return c ? *c : CultureInfo::InvariantCulture();
}

// The platform's answer, or none (after one warning) when the platform fails to give one.
std::optional<std::string> askPlatform(bool ui) {
  try {
    platform::Platform& p = platform::current();
    return ui ? p.uiCultureName() : p.cultureName();
  } catch (const platform::JavaException& e) {
    log::warning(std::string("[Culture] cannot read the ") + (ui ? "UI culture" : "culture") +
                 ", using the invariant culture: " + e.fullText());
    return std::nullopt;
  }
}

}  // namespace

const CultureInfo& CultureInfo::CurrentCulture() {
  CurrentCultures& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (c.culture) return *c.culture;
  }
  // Ask outside the lock: the platform may log, and logging may format dates.
  const std::optional<std::string> name = askPlatform(false);
  const CultureInfo& found = name ? resolve(*name) : InvariantCulture();
  std::lock_guard lock(c.mutex);
  if (!c.culture) {
    c.culture = &found;
    registerReset(c);
  }
  return *c.culture;
}

const CultureInfo& CultureInfo::CurrentUICulture() {
  CurrentCultures& c = cache();
  {
    std::lock_guard lock(c.mutex);
    if (c.uiCulture) return *c.uiCulture;
  }
  const std::optional<std::string> name = askPlatform(true);
  const CultureInfo& found = name ? resolve(*name) : InvariantCulture();
  std::lock_guard lock(c.mutex);
  if (!c.uiCulture) {
    c.uiCulture = &found;
    c.uiName = name.value_or(std::string());
    registerReset(c);
  }
  return *c.uiCulture;
}

const std::string& CultureInfo::CurrentUICultureName() {
  CurrentUICulture();
  CurrentCultures& c = cache();
  std::lock_guard lock(c.mutex);
  return c.uiName;
}

void CultureInfo::SetCurrentCulture(std::string_view name) {
  const CultureInfo& found = resolve(name);
  CurrentCultures& c = cache();
  std::lock_guard lock(c.mutex);
  c.culture = &found;
  registerReset(c);
}

void CultureInfo::SetCurrentUICulture(std::string_view name) {
  const CultureInfo& found = resolve(name);
  CurrentCultures& c = cache();
  std::lock_guard lock(c.mutex);
  c.uiCulture = &found;
  c.uiName = std::string(name);
  registerReset(c);
}

std::string ToString(const DateTime& value) {
  return FormatDateTime(value, "G", CultureInfo::CurrentCulture()).value_or(std::string());
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
  return ParseDateTime(text, CultureInfo::CurrentCulture());
}

}  // namespace qm::dotnet
