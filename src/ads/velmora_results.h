#pragma once
// What a start or a load of the advertising SDK answers: a start result, or an error with a code.
#include <optional>
#include <string>

namespace qm::ads {

struct VelmoraInitResult {
  bool Success = false;
  std::string Message;

  static VelmoraInitResult Ok(std::string message) { return {true, std::move(message)}; }
  static VelmoraInitResult Failed(std::string message) { return {false, std::move(message)}; }
  static VelmoraInitResult AlreadyInitialized() { return {true, "already_initialized"}; }
};

class VelmoraError {
 public:
  // An empty code becomes "unknown".
  explicit VelmoraError(std::string code, std::string message = {}, std::optional<std::string> adapter = {},
                        std::optional<std::string> network = {});

  const std::string& Code() const { return code_; }
  const std::string& Message() const { return message_; }
  const std::optional<std::string>& Adapter() const { return adapter_; }
  const std::optional<std::string>& Network() const { return network_; }
  std::string ToString() const;

 private:
  std::string code_;
  std::string message_;
  std::optional<std::string> adapter_;
  std::optional<std::string> network_;
};

}  // namespace qm::ads
