// Saving and loading the keyed collections as the app does after every change: the largest (a year of
// focus records) and the most common (the 29-product backpack).
#include <benchmark/benchmark.h>

#include <string>

#include "core/records.h"
#include "core/save/nrbf/nrbf_codec.h"

namespace {

using FocusMap = qm::DotNetDictionary<std::int64_t, qm::FocusData>;
using IntMap = qm::DotNetDictionary<std::int32_t, std::int32_t>;

FocusMap focusRecords() {
  FocusMap m;
  for (int i = 0; i < 200; ++i) {
    const std::int64_t finished = 202401010800 + static_cast<std::int64_t>(i) * 10000;
    m.set(finished, qm::FocusData{finished, 25 + i % 30, i % 2 ? "胡萝卜" : "Wheat", 1 + i % 9, i % 3, 100 + i});
  }
  return m;
}

IntMap backpack() {
  IntMap m;
  for (int item = 0; item < 29; ++item) m.set(item, item * 7);
  return m;
}

template <class T>
void saveAndLoad(benchmark::State& state, const T& dict) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = qm::nrbf::encodeCollection(dict);
    auto loaded = qm::nrbf::decodeCollection<T>(file);
    benchmark::DoNotOptimize(loaded);
    bytes = file.size();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void BM_NrbfFocusRecords200(benchmark::State& state) { saveAndLoad(state, focusRecords()); }
void BM_NrbfBackpack29(benchmark::State& state) { saveAndLoad(state, backpack()); }

BENCHMARK(BM_NrbfFocusRecords200);
BENCHMARK(BM_NrbfBackpack29);

}  // namespace
