// Arbitrary bytes as "PlayerData.json": the reader must never crash, and whatever it accepts must write
// out to a text that reads back to the very same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/player_data.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const qm::json::ObjectKeys keys = qm::json::readObjectKeys(text);

  qm::PlayerData record;
  const qm::Status status = qm::json::readRecord(text, record);
  // Text the record reader takes is a well-formed object, so the key scan must see one too.
  if (status.ok() && !keys.isObject()) std::abort();
  if (!status.ok()) {
    if (!(record == qm::PlayerData{})) std::abort();  // a failed read leaves the record untouched
    return 0;
  }

  const std::string written = qm::json::writeRecord(record);
  for (char c : written) {
    if (c < 0x20 || c > 0x7E) std::abort();  // the file is printable ASCII
  }
  qm::PlayerData again;
  if (!qm::json::readRecord(written, again).ok()) std::abort();
  if (qm::json::writeRecord(again) != written) std::abort();
  return 0;
}
