#include "ui/source_text_lookup.h"

#include <utility>

namespace qm {

namespace {
SourceTextLookup& lookupSlot() {
  static SourceTextLookup slot;
  return slot;
}
}  // namespace

void setSourceTextLookup(SourceTextLookup lookup) { lookupSlot() = std::move(lookup); }

std::optional<std::string> findSourceText(const Text& text) {
  const auto& lookup = lookupSlot();
  if (!lookup) return std::nullopt;
  return lookup(text);
}

}  // namespace qm
