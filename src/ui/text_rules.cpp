/*
 * Checks a label byte by byte and gives up at the first one outside a small set.
 */
#include "ui/text_rules.h"

namespace qm {

bool isRunTimeNumberLabel(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    // The minus sign and comma are not in the set, so "-5" and "1,000" count as text; a label of
    // spaces alone passes.
    const bool allowed = (c >= '0' && c <= '9') || c == ' ' || c == '.' || c == '/' || c == ':';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace qm
