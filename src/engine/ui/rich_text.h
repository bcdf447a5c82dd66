#pragma once
// The markup labels use: <color=#RRGGBB>…</color> (also #RGB, #RRGGBBAA) and <u>…</u>, nested freely.
// Anything else that looks like a tag, and tags that do not parse, stay as plain text, so a stray "<" in a
// translated text shows as it is. Unclosed tags run to the end; unmatched closing tags are dropped.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/text_layout.h"

namespace qm {

// Consecutive characters of the same look form one span; empty text gives no spans.
std::vector<TextSpan> parseRichText(std::string_view markup);
// The text without its markup (what a reader sees).
std::string stripRichText(std::string_view markup);

}  // namespace qm
