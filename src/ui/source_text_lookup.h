#pragma once
// The source texts the bootstrap kept for the scene's text objects at start, so a language pass translates
// from the source rather than from whatever language a text shows now. The bootstrap installs the lookup
// and the update; until it does, no text has a stored source.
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

// Changes the stored source of a text the bootstrap keeps (a label whose content the app switches, such as
// the order popup's product name), so that the next language pass translates the new source. A text
// without a stored source is left alone: false.
using SourceTextUpdate = std::function<bool(const Text&, const std::string&)>;
void setSourceTextUpdate(SourceTextUpdate update);
bool updateSourceText(const Text& text, const std::string& source);

}  // namespace qm
