// Feeds arbitrary bytes to the save-file reader as every collection type the app stores. Besides not
// crashing, whatever loads must save and load again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "core/save/nrbf/nrbf_codec.h"

namespace {

template <class T>
void check(std::string_view input) {
  const qm::nrbf::Decoded<T> first = qm::nrbf::decodeCollection<T>(input);
  if (first.status != qm::nrbf::DecodeStatus::Ok) {
    if (first.value || first.error.empty()) __builtin_trap();
    return;
  }
  const std::string saved = qm::nrbf::encodeCollection(*first.value);
  const qm::nrbf::Decoded<T> second = qm::nrbf::decodeCollection<T>(saved);
  if (second.status != qm::nrbf::DecodeStatus::Ok) __builtin_trap();
  if (qm::nrbf::encodeCollection(*second.value) != saved) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check<qm::DotNetDictionary<std::int32_t, std::int32_t>>(input);
  check<qm::DotNetDictionary<std::int32_t, qm::CookData>>(input);
  check<qm::DotNetDictionary<std::int32_t, qm::WheelData>>(input);
  check<qm::DotNetDictionary<std::int32_t, qm::RewardData>>(input);
  check<qm::DotNetDictionary<std::int32_t, qm::TodoData>>(input);
  check<qm::DotNetDictionary<std::int64_t, qm::FocusData>>(input);
  return 0;
}
