// The refresh of Batch Filter (1) with 1, 5 and 20 documents of 100,000 elements open, each saved
// under a path as a user's documents are: it lists the open documents and books and the ones
// that hold filter schemes, and looks at the chosen scheme data file. The dialog's first refresh
// reads every open document; the later ones (a click on a check box or a pop-up) reuse what it
// found, as documents change only through the dialog's own browse while it is up. Time of the
// first and of each later refresh, and the host calls of the first per open document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_dialogs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace {

const long kElements = 100000;

void refresh(benchmark::State &state) {
    emu::resetSession();
    std::string xml = bench::generateXml(kElements);
    long documents = state.range(0);
    for (long i = 0; i < documents; i++)
        if (!emu::openFromText(xml, "C:\\books\\chapter" + std::to_string(i) + ".fm")) {
            state.SkipWithError("a document did not open");
            return;
        }
    vexa_batchFilterDialog1 = FdkOpenResource(FDK_RESOURCE_DIALOG, "kdr_Dialog_BatchFilter1");
    if (!vexa_batchFilterDialog1) {
        state.SkipWithError("the dialog is not there");
        return;
    }
    // The first chapter named as the scheme data file: it is looked at on every refresh.
    qf_SetItemText(vexa_batchFilterDialog1, 8, "chapter0.fm", "");
    emu::countersReset();
    auto start = std::chrono::steady_clock::now();
    vexa_RefreshBatchFilterDialog();
    double first = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    uint64_t calls = emu::countersTotal();
    double later = 0;
    for (auto _ : state) {
        start = std::chrono::steady_clock::now();
        vexa_RefreshBatchFilterDialog();
        later += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["documents"] = static_cast<double>(documents);
    state.counters["first_ms"] = first * 1e3;
    state.counters["later_ms"] = later * 1e3 / static_cast<double>(state.iterations());
    state.counters["first_calls_per_document"] = static_cast<double>(calls) / static_cast<double>(documents);
    vexa_CloseBatchFilterDialog();
    vexa_batchFilterDialog1 = qf_CloseDialog(vexa_batchFilterDialog1);
    emu::resetSession();
}

BENCHMARK(refresh)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv) { return bench::runWithRatios(argc, argv, {}); }
