/*
 * Splits .NET type names into definition, generic arguments and libraries, and builds such names
 * for writing. Parsing counts bracket depth instead of looking for the next bracket or comma,
 * because an argument may itself be generic. Parsed results are views into the caller's text, so
 * that text must outlive them, while the builders return strings of their own. Builders join their
 * input unchecked; isValidLibraryName tells whether a simple name can stand in one.
 */
#include "core/save/nrbf/nrbf_type_names.h"

#include "core/save/nrbf/nrbf_format.h"

namespace qm::nrbf {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The index of the ']' closing the '[' at `open`, or npos.
std::size_t closingBracket(std::string_view s, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < s.size(); ++i) {
    // `open` must index a '[', so depth is 1 after the first step and comes back to 0 only at its
    // partner.
    if (s[i] == '[') ++depth;
    else if (s[i] == ']' && --depth == 0) return i;
  }
  return std::string_view::npos;
}

// "Type, Library, Version=..." split at the first comma outside brackets.
QualifiedTypeName splitQualified(std::string_view s) {
  int depth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // For "List`1[[A, LibA]], LibB" the comma after A lies at depth 2 and is skipped; the split
    // falls before LibB.
    if (s[i] == '[') ++depth;
    else if (s[i] == ']') --depth;
    else if (s[i] == ',' && depth == 0) return {trim(s.substr(0, i)), trim(s.substr(i + 1))};
  }
  return {trim(s), {}};
}

}  // namespace

std::optional<ParsedTypeName> parseTypeName(std::string_view name) {
  ParsedTypeName out;
  // The suffix has to go first, or its '[' could be taken for the start of the arguments. Only one
  // is removed: "X[][]" leaves "X[]", which fails below for having no arguments.
  if (name.size() >= 2 && name.substr(name.size() - 2) == "[]") {
    out.isArray = true;
    name.remove_suffix(2);
  }
  const std::size_t open = name.find('[');
  if (open == std::string_view::npos) {
    if (name.find(']') != std::string_view::npos) return std::nullopt;
    out.definition = name;
    return out;
  }
  out.definition = name.substr(0, open);
  // The first bracket must close at the very last character, which refuses both an unclosed list
  // and text after it.
  if (closingBracket(name, open) != name.size() - 1) return std::nullopt;
  // Inside the outer brackets: "[A, LibA],[B, LibB]".
  const std::string_view inner = name.substr(open + 1, name.size() - open - 2);
  std::size_t i = 0;
  while (i < inner.size()) {
    if (inner[i] != '[') return std::nullopt;
    const std::size_t close = closingBracket(inner, i);
    if (close == std::string_view::npos) return std::nullopt;
    const QualifiedTypeName arg = splitQualified(inner.substr(i + 1, close - i - 1));
    if (arg.type.empty()) return std::nullopt;
    out.arguments.push_back(arg);
    i = close + 1;
    if (i == inner.size()) break;
    if (inner[i] != ',') return std::nullopt;
    ++i;
    // A comma promises another argument, so "[A, LibA]," is refused.
    if (i == inner.size()) return std::nullopt;
  }
  if (out.arguments.empty()) return std::nullopt;
  return out;
}

std::string_view librarySimpleName(std::string_view library) {
  // Without a comma, find gives npos and substr keeps the whole name.
  return trim(library.substr(0, library.find(',')));
}

bool isValidLibraryName(std::string_view name) {
  if (name.empty() || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the control
    // character test.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == ',' || c == '[' || c == ']' || c == '=') return false;
  }
  return true;
}

std::string coreTypeArgument(std::string_view type) {
  std::string out = "[";
  out += type;
  out += ", ";
  out += kCoreLibrary;
  out += "]";
  return out;
}

std::string userLibrary(std::string_view simpleName) {
  std::string out(simpleName);
  out += kUserLibraryQualifiers;
  return out;
}

std::string userTypeArgument(std::string_view type, std::string_view library) {
  std::string out = "[";
  out += type;
  out += ", ";
  out += library;
  out += "]";
  return out;
}

CollectionTypeNames collectionTypeNames(std::string_view keyArgument, std::string_view valueArgument) {
  const std::string args = std::string(keyArgument) + "," + std::string(valueArgument);
  CollectionTypeNames names;
  names.dictionary = "System.Collections.Generic.Dictionary`2[" + args + "]";
  names.comparer = "System.Collections.Generic.GenericEqualityComparer`1[" + std::string(keyArgument) + "]";
  names.pair = "System.Collections.Generic.KeyValuePair`2[" + args + "]";
  names.pairArray = names.pair + "[]";
  return names;
}

}  // namespace qm::nrbf
