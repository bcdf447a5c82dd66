/*
 * Gives a failed ad call its error value and a one-line text form of it.
 */
#include "ads/velmora_results.h"

namespace qm::ads {

VelmoraError::VelmoraError(std::string code, std::string message, std::optional<std::string> adapter,
                           std::optional<std::string> network)
    : code_(code.empty() ? "unknown" : std::move(code)),
      message_(std::move(message)),
      adapter_(std::move(adapter)),
      network_(std::move(network)) {}

std::string VelmoraError::ToString() const {
  // A missing adapter or network prints as nothing, so it looks the same as an empty one.
  return "VelmoraError(Code=" + code_ + ", Message=" + message_ + ", Adapter=" + adapter_.value_or("") +
         ", Network=" + network_.value_or("") + ")";
}

}  // namespace qm::ads
