#pragma once
// Reads one object graph of the .NET Remoting Binary Format from untrusted bytes, the way a safe decoder
// does: a loop with an explicit stack instead of recursion, every declared count checked against the bytes
// left before anything is sized from it, strict UTF-8, unique ids, every reference resolved. Reading stops
// at the graph's MessageEnd record; bytes after it are ignored. Remoting calls (MethodCall/MethodReturn)
// are not object graphs and are refused.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/save/nrbf/nrbf_graph.h"

namespace qm::nrbf {

struct DecodeError {
  std::size_t offset = 0;  // the byte at which the input stopped making sense
  std::string message;     // says what was expected there

  // "byte 123: <message>".
  std::string describe() const;
};

struct GraphResult {
  std::optional<Graph> graph;
  DecodeError error;  // when there is no graph
};

GraphResult decodeGraph(std::string_view bytes);

}  // namespace qm::nrbf
