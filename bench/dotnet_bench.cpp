// The date and number texts written and read on every save, sign-in check and translated label.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "core/dotnet/composite_format.h"
#include "core/dotnet/date_format.h"

namespace {

using qm::dotnet::CultureInfo;
using qm::dotnet::DateTime;

// Called inside the timed loops of both general-date benches, so the culture lookup is part of
// their cost.
const CultureInfo& zhTW() { return *CultureInfo::GetCultureInfo("zh-TW"); }

void BM_DotnetFormatGeneralDate(benchmark::State& state) {
  const DateTime t = DateTime::Of(2024, 12, 3, 21, 5, 7);
  for (auto _ : state) benchmark::DoNotOptimize(qm::dotnet::FormatDateTime(t, "G", zhTW()));
}

void BM_DotnetParseGeneralDate(benchmark::State& state) {
  // The same moment as in the format bench above: 下午 marks the afternoon, so 09 here means hour
  // 21.
  const std::string text = "2024/12/3 下午 09:05:07";
  for (auto _ : state) benchmark::DoNotOptimize(qm::dotnet::ParseDateTime(text, zhTW()));
}

void BM_DotnetParseExactKey(benchmark::State& state) {
  const std::string text = "2024-12-03 21:05:07";
  // Month, day and hour are zero-padded in the text because the pattern's MM, dd and HH ask for
  // two digits.
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qm::dotnet::ParseExactDateTime(text, "yyyy-MM-dd HH:mm:ss", CultureInfo::InvariantCulture()));
  }
}

void BM_DotnetCompositeTranslation(benchmark::State& state) {
  // {0} takes the integer and {1:F1} the float with one decimal, giving 获得100金币，1.5倍. Built before
  // the loop, so only the formatting is timed.
  const std::array<qm::dotnet::FormatArg, 2> args = {100, 1.5f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        qm::dotnet::TryFormatComposite("获得{0}金币，{1:F1}倍", args, CultureInfo::InvariantCulture()));
  }
}

}  // namespace

BENCHMARK(BM_DotnetFormatGeneralDate);
BENCHMARK(BM_DotnetParseGeneralDate);
BENCHMARK(BM_DotnetParseExactKey);
BENCHMARK(BM_DotnetCompositeTranslation);
