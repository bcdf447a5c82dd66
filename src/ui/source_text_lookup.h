#pragma once
// The source texts the bootstrap kept for the scene's text objects at start, so a language pass translates
// from the source rather than from whatever language a text shows now. The bootstrap installs the lookup;
// until it does, no text has a stored source.
#include <functional>
#include <optional>
#include <string>

namespace qm {

class Text;

using SourceTextLookup = std::function<std::optional<std::string>(const Text&)>;

// Installs (or, with an empty function, removes) the lookup.
void setSourceTextLookup(SourceTextLookup lookup);
// The stored source of `text`, or none.
std::optional<std::string> findSourceText(const Text& text);

}  // namespace qm
