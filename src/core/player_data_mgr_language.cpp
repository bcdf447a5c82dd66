// The language group of PlayerDataMgr: translation lookups, the stored language and its spellings, the
// device language with its fallbacks, and the font of the current language.
#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/culture_info.h"
#include "core/player_data_mgr.h"
#include "core/res_mgr.h"
#include "core/system_locale_helper.h"
#include "engine/log.h"
#include "engine/render/font.h"
#include "engine/render/utf8.h"
#include "platform/platform.h"

namespace qm {
namespace {

// These three spellings are what NormalizeLanguage maps the known variants to, and what
// GetTranslation and GetFontAdress compare against, so a changed spelling here also changes which
// stored values are recognised.
constexpr std::string_view kEnglish = "English";
constexpr std::string_view kSimplified = "简体中文";
constexpr std::string_view kTraditional = "繁體中文";

// GetFontAdress picks one of these paths and ApplyDefaultTmpFontAsset hands it to ResMgr; the
// simplified font doubles as the fallback for a language that is neither English nor traditional
// Chinese.
constexpr std::string_view kEnglishFont = "Font/PatrickHand-Regular SDF";
constexpr std::string_view kSimplifiedFont = "Font/SourceHanSansCN-Normal SDF";
constexpr std::string_view kTraditionalFont = "Font/SourceHanSansTWHK-Normal SDF";

// Char.IsWhiteSpace: the characters String.Trim takes off.
bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims by code point but cuts the original bytes, so nothing inside the text is re-encoded.
std::string trim(std::string_view text) {
  // npos marks that no visible character has been met yet, so a text that is empty or all white
  // space comes out as an empty string.
  std::size_t first = std::string_view::npos;
  std::size_t last = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // utf8::next moves pos past the character it reads, so the start is kept first. For " zh "
    // first becomes 1 and last ends at 3, which cuts the two bytes "zh".
    const std::size_t begin = pos;
    if (!isWhiteSpace(utf8::next(text, pos))) {
      if (first == std::string_view::npos) first = begin;
      last = pos;
    }
  }
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first));
}

// The cast matters for UTF-8 text: where char is signed, a byte above 0x7F would be negative, and
// std::tolower is undefined for such values.
char asciiLower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  // The size test has to come first, because this form of std::equal reads as many characters from
  // b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return asciiLower(x) == asciiLower(y);
         });
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool containsIgnoreCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return asciiLower(x) == asciiLower(y); }) != text.end();
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The language subtag of a culture name: "zh" of "zh-MY".
std::string_view languageSubtag(std::string_view name) { return name.substr(0, name.find_first_of("-_")); }

// The coarse device language; a platform that cannot say counts as an unknown language.
platform::SystemLanguage readSystemLanguage() {
  // An exception here becomes Unknown, which GetLanguageFromSystemLanguage sends through its
  // default branch, so finding a language still ends with a result.
  try {
    return platform::current().systemLanguage();
  } catch (const std::exception& e) {
    log::warning(std::string("[PlayerDataMgr] systemLanguage: ") + e.what());
    return platform::SystemLanguage::Unknown;
  }
}

// The UI culture's name for the log line; "null" when the runtime cannot give one.
std::string uiCultureNameForLog() {
  // The name is only wanted for a log line, and ApplySystemLanguageAsDefault writes that line
  // before it applies the font and saves; an exception escaping from here would skip both.
  try {
    return dotnet::CultureInfo::CurrentUICultureName();
  } catch (const std::exception&) {
    return "null";
  }
}

const char* dotnetBool(bool value) { return value ? "True" : "False"; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Translations
// ---------------------------------------------------------------------------------------------------------

std::string PlayerDataMgr::GetTranslation(std::string_view original) const {
  const std::string key(original);
  // A row is found by its key or by its text in any language, so a text already translated into one
  // language can be translated into another.
  const translateData* row = translateDatas.find(key);
  // The first hit wins: key, then simplified, traditional and English text. A text shared by two
  // rows therefore resolves through the earliest map that holds it.
  if (!row) row = translateDatas_CN.find(key);
  if (!row) row = translateDatas_TC.find(key);
  if (!row) row = translateDatas_EN.find(key);
  // A text without a row is returned as it came in, whatever the language, so callers can pass
  // text that has no translation.
  if (!row) return key;

  // The stored language is compared as it stands, without NormalizeLanguage, which is why the
  // alternative spellings are listed again below.
  const std::string language = GetLanguage();
  if (language == kEnglish) return row->English;
  if (language == kSimplified || language == "Chinese" || language == "ChineseSimplified") return row->简体中文;
  if (language == kTraditional || language == "ChineseTraditional") return row->繁體中文;
  // An unset language also ends here, since GetLanguage turns it into an empty string; the caller
  // then gets the original text back.
  log::error(key + "GetTranslation有新的语言类型吗？" + language);
  return key;
}

std::string PlayerDataMgr::GetTranslation(const char* original) const {
  // The null test must precede the conversion, because building a string_view from a null pointer
  // is undefined.
  return original ? GetTranslation(std::string_view(original)) : std::string();
}

std::string PlayerDataMgr::GetTranslation(const OptionalString& original) const {
  return original ? GetTranslation(std::string_view(*original)) : std::string();
}

std::string PlayerDataMgr::GetTranslationFormatted(std::string_view original,
                                                   std::span<const dotnet::FormatArg> args) const {
  const std::string format = GetTranslation(original);
  // A translation may name an argument the caller does not pass, or break a brace; the text then says
  // which source it came from instead of failing the screen.
  std::optional<std::string> text = dotnet::TryFormatComposite(format, args, dotnet::CultureInfo::CurrentCulture());
  // The marker carries the untranslated source text, which is the one to look up in the table when
  // a translation has broken placeholders.
  if (!text) return "[FORMAT_ERR:" + std::string(original) + "]";
  return std::move(*text);
}

// ---------------------------------------------------------------------------------------------------------
// The stored language
// ---------------------------------------------------------------------------------------------------------

std::string PlayerDataMgr::GetLanguage() const { return playerData.language.value_or(std::string()); }

std::string PlayerDataMgr::NormalizeLanguage(const OptionalString& language) {
  // An unset or empty language counts as simplified Chinese, so GetFontAdress has a font to offer
  // before any language is stored.
  if (!language || language->empty()) return std::string(kSimplified);
  std::string text = trim(*language);
  if (text == kEnglish) return std::string(kEnglish);
  if (text == kSimplified || text == "Chinese" || text == "ChineseSimplified") return std::string(kSimplified);
  // Traditional is tested before the looser simplified checks, so a text holding both "繁" and "简"
  // counts as traditional. A variant such as "繁体中文" is caught by its first character.
  if (text == kTraditional || text == "ChineseTraditional" || contains(text, "繁")) return std::string(kTraditional);
  if (contains(text, "简") || text == "中文") return std::string(kSimplified);
  // An unknown name is kept, only trimmed. GetTranslation then logs it and returns source texts,
  // while GetFontAdress falls back to the simplified font.
  return text;
}

void PlayerDataMgr::SetLanguage(const std::string& language, bool userChosen) {
  playerData.language = NormalizeLanguage(language);
  // The flag is only ever cleared here; a call with userChosen false leaves it as it was.
  if (userChosen) playerData.followSystemLanguage = false;
  log::info("SetLanguage -> " + GetLanguage() + " followSystem=" + dotnetBool(playerData.followSystemLanguage));
  // The language must be stored before this call, since the font path is worked out from
  // playerData.language.
  ApplyDefaultTmpFontAsset();
  SaveData();
}

void PlayerDataMgr::ApplySystemLanguageAsDefault() {
  // followSystemLanguage is left alone, because adopting the device language is not a choice by
  // the user.
  playerData.language = NormalizeLanguage(ResolveLanguageFromDevice());
  log::info("ApplySystemLanguageAsDefault systemLanguage=" + std::string(platform::systemLanguageName(readSystemLanguage())) +
            " deviceTag=" + GetDeviceLanguageTagForLog() + " uiCulture=" + uiCultureNameForLog() +
            " font=" + GetFontAdress() + " -> language=" + GetLanguage());
  ApplyDefaultTmpFontAsset();
  SaveData();
}

// ---------------------------------------------------------------------------------------------------------
// The device language
// ---------------------------------------------------------------------------------------------------------

std::string PlayerDataMgr::ResolveLanguageFromDevice() {
  std::string tag;
  std::string language;
  // Sources are asked from the most precise to the coarsest. A tag that is found but names neither
  // Chinese nor English, such as "fr-FR", does not settle the matter: the UI culture is asked
  // next, then the platform's language value.
  if (SystemLocaleHelper::TryGetPreferredLanguageTag(tag) && TryParseLanguageFromBcp47Tag(tag, language)) {
    return language;
  }
  if (TryGetLanguageFromCurrentUICulture(language)) return language;
  return GetLanguageFromSystemLanguage(static_cast<int>(readSystemLanguage()));
}

bool PlayerDataMgr::TryParseLanguageFromBcp47Tag(const std::string& tag, std::string& language) {
  // Cleared up front so that a false return leaves an empty string and not a value from an earlier
  // attempt.
  language.clear();
  std::string t = trim(tag);
  if (t.empty()) return false;
  // The region checks below look for a hyphen, so "zh_TW" has to become "zh-TW" before "-TW" can
  // match.
  std::replace(t.begin(), t.end(), '_', '-');
  if (startsWithIgnoreCase(t, "zh")) {
    // A Chinese tag with no traditional script or region mark counts as simplified: "zh" and
    // "zh-CN" both end up there.
    const bool traditional = containsIgnoreCase(t, "Hant") || containsIgnoreCase(t, "-TW") ||
                             containsIgnoreCase(t, "-HK") || containsIgnoreCase(t, "-MO");
    language = traditional ? kTraditional : kSimplified;
    return true;
  }
  if (startsWithIgnoreCase(t, "en")) {
    language = kEnglish;
    return true;
  }
  return false;
}

bool PlayerDataMgr::TryGetLanguageFromCurrentUICulture(std::string& language) {
  language.clear();
  try {
    // The name as the platform gave it: a culture this build has no data for ("zh-MY") still says which
    // language the user reads.
    const std::string name = dotnet::CultureInfo::CurrentUICultureName();
    if (name.empty()) return false;
    // An explicit script is settled before the looser region search further down. "zh-Hans-HK"
    // returns simplified here; left to that search, its "HK" would make it traditional.
    if (startsWithIgnoreCase(name, "zh-Hans") || equalsIgnoreCase(name, "zh-CN") || equalsIgnoreCase(name, "zh-SG")) {
      language = kSimplified;
      return true;
    }
    if (startsWithIgnoreCase(name, "zh-Hant") || equalsIgnoreCase(name, "zh-TW") || equalsIgnoreCase(name, "zh-HK") ||
        equalsIgnoreCase(name, "zh-MO")) {
      language = kTraditional;
      return true;
    }
    // Catches the Chinese names not listed above. "zh-MY" has the subtag "zh" and none of the
    // three regions, so it gives simplified; "zh_TW" fails the hyphenated comparison but is still
    // found to be traditional.
    const std::string_view twoLetter = languageSubtag(name);
    if (equalsIgnoreCase(twoLetter, "zh")) {
      const bool traditional =
          containsIgnoreCase(name, "TW") || containsIgnoreCase(name, "HK") || containsIgnoreCase(name, "MO");
      language = traditional ? kTraditional : kSimplified;
      return true;
    }
    if (equalsIgnoreCase(twoLetter, "en")) {
      language = kEnglish;
      return true;
    }
    return false;
  } catch (const std::exception& e) {
    log::warning(std::string("TryGetLanguageFromCurrentUICulture: ") + e.what());
    // Keeps the same promise as the other false returns: the caller's string is empty when no
    // language was found.
    language.clear();
    return false;
  }
}

std::string PlayerDataMgr::GetLanguageFromSystemLanguage(int systemLanguage) {
  // A number matching none of the three cases, Unknown included, goes on to the UI culture below.
  switch (static_cast<platform::SystemLanguage>(systemLanguage)) {
    case platform::SystemLanguage::English: return std::string(kEnglish);
    case platform::SystemLanguage::ChineseSimplified: return std::string(kSimplified);
    case platform::SystemLanguage::ChineseTraditional: return std::string(kTraditional);
    default: break;
  }
  // Plain Chinese does not say which script; any other language has no texts of its own.
  std::string language;
  if (TryGetLanguageFromCurrentUICulture(language)) return language;
  // The end of the chain: with no usable hint from the device the answer is simplified Chinese, so
  // ResolveLanguageFromDevice always returns a language that has texts.
  return std::string(kSimplified);
}

std::string PlayerDataMgr::GetDeviceLanguageTagForLog() {
  std::string tag;
  return SystemLocaleHelper::TryGetPreferredLanguageTag(tag) ? tag : std::string("(none)");
}

// ---------------------------------------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------------------------------------

std::string PlayerDataMgr::GetFontAdress() const {
  // Normalised again on reading, so an unset language or an alternative spelling in the record
  // still selects a font.
  const std::string language = NormalizeLanguage(playerData.language);
  if (language == kEnglish) return std::string(kEnglishFont);
  if (language == kTraditional) return std::string(kTraditionalFont);
  return std::string(kSimplifiedFont);
}

void PlayerDataMgr::ApplyDefaultTmpFontAsset() {
  const std::string path = GetFontAdress();
  // The cache holds the current language's font or nothing: never the previous language's.
  cachedFont_.reset();
  try {
    cachedFont_ = ResMgr::GetInstance().Load<Font>(path);
  } catch (const std::exception& e) {
    log::warning("[PlayerDataMgr] font " + path + " failed to load: " + e.what());
    return;
  }
  // Load can also come back empty without throwing, which is reported separately from a load that
  // failed with an exception.
  if (!cachedFont_) log::warning("[PlayerDataMgr] font not found: " + path);
}

std::shared_ptr<Font> PlayerDataMgr::GetCurrentLanguageFont() {
  // An empty cache triggers a new load on each call, so a font that failed earlier is tried again,
  // with another warning if it fails. The result can still be null, and callers have to allow for
  // that.
  if (!cachedFont_) ApplyDefaultTmpFontAsset();
  return cachedFont_;
}

}  // namespace qm
