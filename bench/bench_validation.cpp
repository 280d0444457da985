// Validate Document over generated documents of growing size with a ten-attribute scheme, every
// check on, the findings (one paragraph in 64) written into a report: time and host calls per
// element, which must stay flat as the size grows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/gen_docs.h"
#include "coloring/vexa_validation.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_report.h"

namespace {

// One count serves both the generated document's attributes and the scheme built below.
const int kAttributes = 10;

// a0 to a9, each allowing v0, v1 and an empty value.
void setScheme(void) {
    // The scheme is emptied first, so the entry at val[a] is always the one just added.
    vexa_FreeValidationScheme();
    for (int a = 0; a < kAttributes; a++) {
        qf_AttrListAdd(&vexa_validationAttrs);
        FdkAttribute &at = vexa_validationAttrs.val[a];
        at.name = qf_StrCopy(("a" + std::to_string(a)).c_str());
        for (const char *v : {"v0", "v1", "<no value>"})
            qf_StrListAppend(&at.values, v);
    }
    qf_StrAssign(&vexa_activeValidationScheme, "Ten attributes");
    // Switches on every validation rule, in line with the scheme's "every check on".
    for (int &on : vexa_valRuleEnabled)
        on = 1;
    vexa_valApplyStrikethrough = 1;
}

void validateDocument(benchmark::State &state) {
    emu::resetSession();
    long elements = 0;
    FdkObjectId doc = bench::openGeneratedWithAttributes(state.range(0), kAttributes, &elements);
    setScheme();
    uint64_t calls = 0;
    double seconds = 0;
    long rows = 0;
    for (auto _ : state) {
        // Each iteration gets a fresh report document, opened before the counters are reset so
        // that opening it is not counted among the calls.
        vexa_reportDoc = emu::openFromText(bench::kReportTemplate, "", nullptr, false);
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        int result = vexa_ValidateDocument(doc, VEXA_VALIDATE_DOC);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Overwritten on every iteration, so the figure is the last iteration's count.
        calls = emu::countersTotal();
        // The loop goes on after a skip so that the report's rows are still counted and the report
        // is closed.
        if (result != 1)
            state.SkipWithError("the findings were not reported");
        FdkObjectId root = FdkGetId(0, vexa_reportDoc, FDK_P_HIGHEST_ELEMENT);
        rows = 0;
        // Rows are the direct children of the report's highest element, counted before
        // vexa_CloseReport discards it.
        for (FdkObjectId r = FdkGetId(vexa_reportDoc, root, FDK_P_ELEM_FIRST_CHILD); r;
             r = FdkGetId(vexa_reportDoc, r, FDK_P_ELEM_NEXT_SIBLING))
            rows++;
        vexa_CloseReport();
    }
    double n = static_cast<double>(elements);
    state.counters["elements"] = n;
    state.counters["report_rows"] = static_cast<double>(rows);
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
    // Host calls per element; the size of the document should leave this unchanged.
    state.counters["calls_per_element"] = static_cast<double>(calls) / n;
    vexa_FreeValidationScheme();
    qf_StrFree(&vexa_activeValidationScheme);
    emu::resetSession();
}

// Iterations(1) gives exactly one timed validation per size. The time and the calls therefore
// describe a single pass.
BENCHMARK(validateDocument)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
