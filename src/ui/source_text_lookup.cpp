/*
 * Holds two replaceable callbacks in function-local statics and forwards calls to them, with a
 * fixed answer while none is installed.
 */
#include "ui/source_text_lookup.h"

#include <utility>

namespace qm {

namespace {
// Created on first use, so installing a callback does not depend on the order in which static
// objects of other files are set up.
SourceTextLookup& lookupSlot() {
  static SourceTextLookup slot;
  return slot;
}
SourceTextUpdate& updateSlot() {
  static SourceTextUpdate slot;
  return slot;
}
}  // namespace

void setSourceTextLookup(SourceTextLookup lookup) { lookupSlot() = std::move(lookup); }

std::optional<std::string> findSourceText(const Text& text) {
  const auto& lookup = lookupSlot();
  // Calling an empty std::function would throw, so this case is answered here.
  if (!lookup) return std::nullopt;
  return lookup(text);
}

void setSourceTextUpdate(SourceTextUpdate update) { updateSlot() = std::move(update); }

bool updateSourceText(const Text& text, const std::string& source) {
  const auto& update = updateSlot();
  return update && update(text, source);
}

}  // namespace qm
