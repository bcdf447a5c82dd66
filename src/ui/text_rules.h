#pragma once
// Which texts the language passes leave alone.
#include <string_view>

namespace qm {

// A label the app fills at run time with a number, time or fraction ("12:30", "3/5", "100"): non-empty and
// made only of decimal digits, spaces, '.', '/' and ':'. Translating it would turn it back into a key.
bool isRunTimeNumberLabel(std::string_view text);

}  // namespace qm
