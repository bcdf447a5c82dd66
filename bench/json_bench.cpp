// Writing and reading the player record: it is rewritten after every change of player data.
#include <benchmark/benchmark.h>

#include <string>

#include "core/player_data.h"
#include "core/save/json/json_reader.h"
#include "core/save/json/json_writer.h"

namespace {

// A record as a player who has used every part of the app has it.
qm::PlayerData busyRecord() {
  qm::PlayerData record;
  record.coin = 123456;
  record.level = 18;
  record.language = "繁體中文";
  record.marketTime = "2024/12/3 9:05:07";
  // Fills every item slot with values of differing lengths; item 5 gets 15 in storage, price 105,
  // amount 995, and 205 and 5 for the cooperative.
  for (int i = 0; i < qm::kItemCount; ++i) {
    record.mStorage[i] = i * 3;
    record.prices[i] = 100 + i;
    record.amounts[i] = 1000 - i;
    record.cooperativePrices[i] = 200 + i;
    record.cooperativeAmounts[i] = i;
  }
  // 0.37 has no exact binary form, so the writer has to turn a rounded fraction into text.
  record.gameMusic = 0.37f;
  for (int i = 0; i < 12; ++i) record.unlockedProducts.push_back("Product" + std::to_string(i));
  return record;
}

void BM_JsonWritePlayerData(benchmark::State& state) {
  const qm::PlayerData record = busyRecord();
  for (auto _ : state) benchmark::DoNotOptimize(qm::json::writeRecord(record));
  // The record is written once more after timing, only to learn its size. It is const, so this
  // length holds for the timed passes too.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * qm::json::writeRecord(record).size()));
}

void BM_JsonReadPlayerData(benchmark::State& state) {
  const std::string text = qm::json::writeRecord(busyRecord());
  for (auto _ : state) {
    // A fresh record for each pass, so no read starts from fields filled by the one before; its
    // construction is timed as well.
    qm::PlayerData record;
    benchmark::DoNotOptimize(qm::json::readRecord(text, record));
    benchmark::DoNotOptimize(record);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Runs over the same text as the full read above, so the two throughputs compare directly.
void BM_JsonObjectKeysPlayerData(benchmark::State& state) {
  const std::string text = qm::json::writeRecord(busyRecord());
  for (auto _ : state) benchmark::DoNotOptimize(qm::json::readObjectKeys(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

}  // namespace

BENCHMARK(BM_JsonWritePlayerData);
BENCHMARK(BM_JsonReadPlayerData);
BENCHMARK(BM_JsonObjectKeysPlayerData);
