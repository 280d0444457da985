// The custom filter scheme editor's rescan of the active document (the attributes and values it
// offers, listed in the editor's library) beside the attribute-value collection alone, on
// generated documents of growing size, and the open of the same document: time and host calls
// per element. The rows named "ids" read the book with an id on every paragraph too, whose
// library holds about one distinct value per five elements.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "doclib/qf_attributes.h"
#include "editors/vexa_editors.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_dialogs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace {

void report(benchmark::State &state, double seconds, uint64_t calls, long elements, uint32_t attributes) {
    double n = static_cast<double>(elements);
    state.counters["elements"] = n;
    state.counters["attributes"] = attributes;
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
    state.counters["calls_per_element"] = static_cast<double>(calls) / n;
}

// The generated book (an id on every chapter and section, three attributes on every paragraph),
// opened visibly (the rescan reads the active document); `counted` receives its number of
// elements. The same for every benchmark; with `paragraphIds` the book with an id on every paragraph.
FdkObjectId openActive(long elements, long *counted, bool paragraphIds) {
    return emu::openFromText(bench::generateBookXml(elements, counted, false, paragraphIds));
}

// The editor's rescan: dialog 10 open over the document, its library rebuilt with expansion kept.
void editor_rescan(benchmark::State &state, bool paragraphIds) {
    emu::resetSession();
    long elements = 0;
    if (!openActive(state.range(0), &elements, paragraphIds)) {
        state.SkipWithError("the document did not open");
        return;
    }
    vexa_customSchemeDialog = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_DynamicScheme");
    if (!vexa_customSchemeDialog) {
        state.SkipWithError("the editor's dialog is not there");
        return;
    }
    qf_SetItemChecked(vexa_customSchemeDialog, 11, 1); // skip id attributes, as the editor starts (the book's ids are plain text)
    double seconds = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        vexa_RefreshCustomSchemeEditor(1, 0, 0, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
    }
    report(state, seconds, calls, elements, vexa_customLibrary.len);
    vexa_customSchemeDialog = qf_CloseDialog(vexa_customSchemeDialog);
    qf_AttrListFree(&vexa_customLibrary);
    qf_AttrListFree(&vexa_customScheme);
    qf_IntListFree(&vexa_customExpanded);
    emu::resetSession();
}

// The collection alone, with the same options.
void collect_rescan(benchmark::State &state, bool paragraphIds) {
    emu::resetSession();
    long elements = 0;
    FdkObjectId doc = openActive(state.range(0), &elements, paragraphIds);
    double seconds = 0;
    uint64_t calls = 0;
    uint32_t attributes = 0;
    for (auto _ : state) {
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        FdkAttributes found = qf_CollectAttrValues(doc, 1, 0, 0, 1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        attributes = found.len;
        qf_AttrListFree(&found);
    }
    report(state, seconds, calls, elements, attributes);
    emu::resetSession();
}

// Opening the same document from its text, which the editor's rescan is to stay within.
void open_rescan(benchmark::State &state, bool paragraphIds) {
    emu::resetSession();
    long elements = 0;
    std::string text = bench::generateBookXml(state.range(0), &elements, false, paragraphIds);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        FdkObjectId doc = emu::openFromText(text, "", nullptr, false);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!doc)
            state.SkipWithError("the document did not open");
        state.PauseTiming();
        emu::resetSession();
        state.ResumeTiming();
    }
    report(state, seconds, 0, elements, 0);
}

void editor_rescan(benchmark::State &state) { editor_rescan(state, false); }
void collect_rescan(benchmark::State &state) { collect_rescan(state, false); }
void open_rescan(benchmark::State &state) { open_rescan(state, false); }

BENCHMARK(editor_rescan)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(collect_rescan)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(open_rescan)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(editor_rescan, ids, true)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(collect_rescan, ids, true)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(open_rescan, ids, true)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    return bench::runWithRatios(argc, argv, {{"editor_", "collect_"}, {"editor_", "open_"}});
}
