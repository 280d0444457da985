// Saving generated documents of growing size: the PDF save (laid out and drawn) beside the save in
// the host's document format, time per element.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/gen_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/fdk.h"

namespace {

// The generated document is opened once and saved again on every iteration, always to the same
// file in a fresh temporary folder. Only the FdkSave call falls inside the steady_clock window, so
// freeing the returned properties is not counted.
void save(benchmark::State &state, int fileType, const char *name) {
    emu::resetSession();
    // mkdtemp replaces the trailing XXXXXX in place, which is why the writable buffer from
    // dir.data() is passed.
    std::string dir = (std::filesystem::temp_directory_path() / "vexa-bench-save-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    long elements = 0;
    FdkObjectId doc = bench::openGenerated(state.range(0), &elements);
    std::string target = emu::windowsPath(dir + "/" + name);
    FdkPropVals script = FdkGetSaveDefaultParams();
    int at = FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE);
    // FdkGetPropIndex gives -1 when the property is absent, and the default file type then stays.
    if (at >= 0)
        script.val[at].propVal.u.ival = fileType;
    double seconds = 0;
    for (auto _ : state) {
        FdkPropVals returned{0, nullptr};
        auto start = std::chrono::steady_clock::now();
        FdkObjectId saved = FdkSave(doc, target.c_str(), &script, &returned);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        FdkFreePropVals(&returned);
        // A failed save ends the loop; the counters below are still written.
        if (!saved) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    FdkFreePropVals(&script);
    std::error_code ec;
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["bytes_per_element"] =
        static_cast<double>(std::filesystem::file_size(emu::nativePath(target), ec)) / static_cast<double>(elements);
    state.counters["ns_per_element"] =
        seconds * 1e9 / (static_cast<double>(elements) * static_cast<double>(state.iterations()));
    std::filesystem::remove_all(dir, ec);
    // The session is reset again so the next benchmark does not see this document.
    emu::resetSession();
}

void savePdf(benchmark::State &state) { save(state, FDK_FILE_PDF, "out.pdf"); }
void saveDocumentFormat(benchmark::State &state) { save(state, FDK_FILE_DOCUMENT, "out.fm"); }

BENCHMARK(saveDocumentFormat)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(savePdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
