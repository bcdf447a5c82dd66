#pragma once
// Records which village events were raised, in order, and what the save files held at that moment.
// The events are static and outlive a test, so every listener added here goes with the trace.
#include <string>
#include <vector>

#include "core/player_data/record_writes.h"
#include "engine/event.h"

namespace qm::test {

class EventTrace {
 public:
  // With `writes`, each raise also records how many record rewrites happened before it.
  explicit EventTrace(RecordWrites* writes = nullptr) : writes_(writes) {}
  EventTrace(const EventTrace&) = delete;
  EventTrace& operator=(const EventTrace&) = delete;

  void watch(Event<>& event, std::string name) {
    subscriptions_.add(event.subscribe([this, name = std::move(name)] {
      raised.push_back(name);
      if (writes_) writesBefore.push_back(writes_->take());
    }));
  }

  std::vector<std::string> raised;
  std::vector<int> writesBefore;  // rewrites since the previous raise (or since the last take())

 private:
  RecordWrites* writes_;
  Subscriptions subscriptions_;
};

}  // namespace qm::test
