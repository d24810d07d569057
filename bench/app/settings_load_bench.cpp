// How long reading a settings file takes on the UI thread at start-up: a real file, a few
// hundred bytes, and large hostile ones (small nested arrays, long flat arrays, deep nesting) up
// to the size the reader accepts and beyond it.
//
//   settings_load_bench [--benchmark_filter=...]
//
// `bytes` is the text's size; `refused` is 1 when the reader gave the defaults instead.

#include <string>

#include <benchmark/benchmark.h>

#include "app/services/settings_service.h"

namespace pictavo {
namespace {

// `element` repeated as an array's items until they reach `bytes` (at least once), under a key
// the reader does not know.
std::string junkArrayOf(const std::string& element, std::size_t bytes) {
    std::string list;
    while (list.empty() || list.size() < bytes) {
        list += element + ",";
    }
    list.pop_back();
    return R"({"themeMode":"dark","junk":[)" + list + "]}";
}

// Many tiny arrays nested two deep: the shape that costs a callback parser the most.
std::string smallNestedArrays(std::size_t bytes) {
    return junkArrayOf("[[1,2],[3]]", bytes);
}

// Arrays nested 60 deep, side by side: just under the depth the reader refuses.
std::string deepSmallArrays(std::size_t bytes) {
    return junkArrayOf(std::string(60, '[') + "1" + std::string(60, ']'), bytes);
}

// One object with many keys under a key the reader does not know.
std::string manyKeys(std::size_t bytes) {
    std::string members;
    for (std::size_t i = 0; members.size() < bytes; ++i) {
        members += "\"k" + std::to_string(i) + "\":1,";
    }
    members.pop_back();
    return R"({"themeMode":"dark","junk":{)" + members + "}}";
}

std::string flatNumbers(std::size_t bytes) {
    return junkArrayOf("12345", bytes);
}

std::string deepNesting(std::size_t bytes) {
    return junkArrayOf(std::string(bytes / 2, '[') + std::string(bytes / 2, ']'), 0);
}

void run(benchmark::State& state, const std::string& text) {
    bool refused = false;
    for (auto _ : state) {
        const auto settings = tryParseSettingsText(text);
        refused = !settings.has_value();
        benchmark::DoNotOptimize(settings);
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["refused"] = refused ? 1 : 0;
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_TypicalFile(benchmark::State& state) {
    run(state, encodeSettings(AppSettings{}));
}

void BM_SmallNestedArrays(benchmark::State& state) {
    run(state, smallNestedArrays(static_cast<std::size_t>(state.range(0)) * 1024));
}

void BM_DeepSmallArrays(benchmark::State& state) {
    run(state, deepSmallArrays(static_cast<std::size_t>(state.range(0)) * 1024));
}

void BM_ManyKeys(benchmark::State& state) {
    run(state, manyKeys(static_cast<std::size_t>(state.range(0)) * 1024));
}

void BM_FlatNumbers(benchmark::State& state) {
    run(state, flatNumbers(static_cast<std::size_t>(state.range(0)) * 1024));
}

void BM_DeepNesting(benchmark::State& state) {
    run(state, deepNesting(static_cast<std::size_t>(state.range(0)) * 1024));
}

BENCHMARK(BM_TypicalFile);
BENCHMARK(BM_SmallNestedArrays)->Arg(64)->Arg(512)->Arg(7 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepSmallArrays)->Arg(64)->Arg(512)->Arg(7 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManyKeys)->Arg(64)->Arg(512)->Arg(7 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatNumbers)->Arg(64)->Arg(512)->Arg(7 * 1024)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeepNesting)->Arg(64)->Arg(7 * 1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pictavo

BENCHMARK_MAIN();
