// A full walk over generated documents of growing size: time and host calls per element.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/gen_docs.h"
#include "doclib/qf_walk.h"
#include "host/emu/emu_control.h"
#include "host/fdk.h"

namespace {

void fullWalk(benchmark::State &state) {
    emu::resetSession();
    long elements = 0;
    FdkObjectId doc = bench::openGenerated(state.range(0), &elements);
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    uint64_t calls = 0;
    long visited = 0;
    double seconds = 0;
    for (auto _ : state) {
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        visited = 0;
        qf_walkEnabled = 1;
        qf_walkLastMove = QF_MOVE_DOWN;
        for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e))
            if (qf_walkLastMove != QF_MOVE_UP)
                visited++;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        benchmark::DoNotOptimize(visited);
    }
    state.counters["elements"] = static_cast<double>(visited);
    state.counters["ns_per_element"] = seconds * 1e9 / (static_cast<double>(visited) * static_cast<double>(state.iterations()));
    state.counters["calls_per_element"] = static_cast<double>(calls) / static_cast<double>(visited);
    if (visited != elements)
        state.SkipWithError("the walk did not visit every element");
    emu::resetSession();
}

BENCHMARK(fullWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
