#include "modloader/format/CSVParseFormat.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A header and one data row of quoted cells, each holding a comma, `bytes` long in all: the row's
// quotes must be counted once, not once per delimiter.
std::string quotedTable(std::size_t bytes) {
    std::string row;
    while (row.size() < bytes) row += "\"a,b\",";
    return "\"k\",\"v\"\r\n\"key\"," + row + "\"end\"";
}

void BM_QuotedRowMerge(benchmark::State& state) {
    const modlayer::format::CSVParseFormat csv(",", true);
    const std::string base = quotedTable(static_cast<std::size_t>(state.range(0)));
    const std::string changes = "\"k\",\"v\"\r\n\"key\",\"new\"";
    std::size_t out = 0;
    for (auto _ : state) {
        const std::string merged = csv.merge(base, changes, "data/t.csv");
        out += merged.size();
        benchmark::DoNotOptimize(out);
    }
    if (out == 0) state.SkipWithError("the merge produced nothing");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(base.size()));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_QuotedRowMerge)->RangeMultiplier(4)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
