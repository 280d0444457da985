// Filtering generated documents of growing size in four modes (classic source, classic duplicate,
// XPath duplicate with negative logic, XPath over text nodes) and restoring a source-filtered one:
// time and host calls per element.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/gen_docs.h"
#include "coloring/vexa_coloring_engine.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/fdk.h"
#include "plugin/vexa_startup.h"
#include "xpath/xpath_parser.h"

namespace {

// The rows of the scheme: one entry of a name and its values.
void setRows(const char *name, const std::vector<std::string> &values, int xpath, int negative) {
    // Any previous rows are freed, and exactly one entry is added at index 0; every value becomes
    // one of its values.
    vexa_FreeFilterRows();
    qf_AttrListAdd(&vexa_filterRows);
    FdkAttribute &a = vexa_filterRows.val[0];
    a.name = qf_StrCopy(name);
    for (const std::string &v : values)
        qf_StrListAppend(&a.values, v.c_str());
    // These globals stay set until tearDown puts them back to zero, so each benchmark must set its
    // rows before filtering.
    vexa_filterIsXPath = xpath;
    vexa_filterNegativeLogic = negative;
    qf_StrAssign(&vexa_activeFilterScheme, "Bench scheme");
}

// The options are first reset to their defaults, and then only the fields below are overridden.
// The XPath engine started here is shut down by tearDown.
void setUp(int filterType, int textNodes) {
    vexa_InitFilterOptions();
    qf_StrAssign(&vexa_filterConditionTag, "Hidden");
    vexa_filterOptions.filterType = filterType;
    vexa_filterOptions.considerTextNodes = textNodes;
    vexa_filterOptions.disableScreenUpdates = 1;
    vexa_filterOptions.hideAfterNoRestore = 1;
    xpath_Init(0, 1000, 10000000);
}

void tearDown() {
    vexa_FreeFilterRows();
    vexa_FreeFilterOptions();
    qf_StrFree(&vexa_filterConditionTag);
    qf_StrFree(&vexa_activeFilterScheme);
    qf_IntListFree(&vexa_unlockedTextInsets);
    vexa_filterIsXPath = vexa_filterNegativeLogic = 0;
    xpath_Shutdown();
    emu::resetSession();
}

// Time is per element per iteration: 0.05 s over 100,000 elements in one iteration gives 500 ns.
// Calls come from the last iteration only.
void report(benchmark::State &state, double seconds, uint64_t calls, long elements) {
    double n = static_cast<double>(elements);
    state.counters["elements"] = n;
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
    state.counters["calls_per_element"] = static_cast<double>(calls) / n;
}

// A fresh document for each iteration (filtering changes it), opened with the timing paused.
void openFresh(benchmark::State &state, long *elements) {
    // openFresh returns with the timing still paused, so every caller must call ResumeTiming
    // itself before its timed step.
    state.PauseTiming();
    emu::resetSession();
    // vexa_filterSource receives the new document, and the engine calls below read it from there.
    vexa_filterSource = bench::openGenerated(state.range(0), elements);
}

void filterDocument(benchmark::State &state) {
    long elements = 0;
    uint64_t calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        openFresh(state, &elements);
        state.ResumeTiming();
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        int result = vexa_FilterDocument(vexa_filterSource, VEXA_FILTER_FILE_DOC, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        // Any result other than 1 marks the benchmark as skipped.
        if (result != 1)
            state.SkipWithError("the document was not filtered");
    }
    report(state, seconds, calls, elements);
}

void classicSource(benchmark::State &state) {
    setUp(VEXA_FILTER_SOURCE, 0);
    setRows("audience", {"novice"}, 0, 0); // every expert paragraph is hidden
    filterDocument(state);
    tearDown();
}

void classicDuplicate(benchmark::State &state) {
    setUp(VEXA_FILTER_DUPLICATE, 0);
    setRows("audience", {"novice"}, 0, 0); // every expert paragraph is deleted
    filterDocument(state);
    tearDown();
}

void xpathDuplicate(benchmark::State &state) {
    setUp(VEXA_FILTER_DUPLICATE, 0);
    setRows(VEXA_FILTER_EXPRESSIONS_ENTRY, {"//P[@audience='expert']"}, 1, 1); // half the paragraphs match
    filterDocument(state);
    tearDown();
}

void xpathTextNodes(benchmark::State &state) {
    setUp(VEXA_FILTER_DUPLICATE, 1);
    setRows(VEXA_FILTER_EXPRESSIONS_ENTRY, {"//*"}, 1, 0); // every text node is deleted
    filterDocument(state);
    tearDown();
}

// Restores a document whose expert paragraphs a source filter hid.
void restoreDocument(benchmark::State &state) {
    setUp(VEXA_FILTER_SOURCE, 0);
    setRows("audience", {"novice"}, 0, 0);
    long elements = 0;
    uint64_t calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        openFresh(state, &elements);
        // The source filter runs untimed, so only the restore of its hidden paragraphs is
        // measured.
        vexa_FilterDocument(vexa_filterSource, VEXA_FILTER_FILE_DOC, 0);
        state.ResumeTiming();
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        vexa_RestoreFilteredContent(vexa_filterSource, vexa_filterConditionTag);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        // The counters were reset just before the restore, so this figure covers only the
        // restore's calls.
        state.counters["ranges"] = static_cast<double>(emu::counter("FdkFind")) - 1;
    }
    report(state, seconds, calls, elements);
    tearDown();
}

// Every iteration reopens a fresh document, so one iteration per size is enough.
BENCHMARK(classicSource)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(classicDuplicate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(xpathDuplicate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(xpathTextNodes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(restoreDocument)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
