// The batch run over a book of 10 chapters (1,000 elements each) with 5, 20 and 50 filter schemes
// of a scheme-table document: the time per scheme should stay flat as the count grows. Beside it,
// one scheme's step taken apart into its phases as the run does them: copying the book into the
// output folder, filtering the copy, post-processing it (PDF and XML saves included) and saving it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "filtering/vexa_batch.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "doclib/qf_open_save.h"
#include "doclib/qf_session_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h"
#include "host/fdk.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_report.h"
#include "plugin/vexa_settings_paths.h"
#include "xpath/xpath_entry.h"

namespace fs = std::filesystem;

namespace {

// Every chapter is written from the same generated text, so each of the ten holds the same 1,000
// elements and the book totals 10,000.
const int kChapters = 10;
const long kElementsPerChapter = 1000;

// A scheme-table document of n classic filter schemes, alternately keeping the novice and the
// expert paragraphs.
std::string schemeTables(long n) {
    // The element definitions come first, then one main structured flow whose Doc root receives
    // the n tables appended below; the closing tags are added in the return statement.
    std::string doc = "<?xml version=\"1.0\"?>\n<vexa-document version=\"1\"><element-definitions>"
                      "<definition tag=\"Doc\" type=\"1\"/><definition tag=\"Table\" type=\"8\"/>"
                      "<definition tag=\"TableTitle\" type=\"9\"/><definition tag=\"TableBody\" type=\"11\"/>"
                      "<definition tag=\"Row\" type=\"13\"/><definition tag=\"Cell\" type=\"14\"/>"
                      "<definition tag=\"CellPara\" type=\"1\"/></element-definitions>"
                      "<flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Doc\">";
    // The text goes into an XML attribute as it stands, so callers pass only text without quotes
    // or ampersands; for the same reason the "<no value>" paragraph below is written already
    // escaped.
    auto cell = [](const std::string &t) {
        return "<element tag=\"Cell\"><text><run t=\"" + t + "\"/></text></element>";
    };
    // Schemes are numbered from 1 to n. Each table has the title "Filter Scheme", a Name row
    // holding "Scheme i" and an Attribute row for audience whose last cell holds the value
    // paragraph and a "<no value>" paragraph. Odd i keeps novice and even i keeps expert, so i = 3
    // gives "Scheme 3" keeping novice.
    for (long i = 1; i <= n; i++) {
        std::string name = "Scheme " + std::to_string(i);
        doc += "<element tag=\"Table\"><element tag=\"TableTitle\"><text><run t=\"Filter Scheme\"/></text></element>"
               "<element tag=\"TableBody\"><element tag=\"Row\">" + cell("Name") + cell(name) +
               "</element><element tag=\"Row\">" + cell("Attribute") + cell("audience") +
               "<element tag=\"Cell\"><element tag=\"CellPara\"><text><run t=\"" + (i % 2 ? "novice" : "expert") +
               "\"/></text></element><element tag=\"CellPara\"><text><run t=\"&lt;no value&gt;\"/></text></element>"
               "</element></element></element></element>";
    }
    return doc + "</element></flow></vexa-document>\n";
}

// dir is the native path used for writing and removing files. book and schemes name files inside
// it as Windows paths, which is the form qf_OpenDoc is given.
struct Batch {
    std::string dir;  // native
    std::string book; // Windows paths
    std::string schemes;
};

// The book, its chapters and the scheme document in a new folder; the plug-in's settings, messages
// and report template from resources/.
bool setUp(Batch &b, long schemeCount) {
    emu::resetSession();
    // mkdtemp rewrites the trailing XXXXXX in place inside b.dir's buffer, so on success b.dir
    // names the folder it created. On failure it returns null and setUp returns false before
    // writing anything.
    b.dir = (fs::temp_directory_path() / "vexa-bench-batch-XXXXXX").string();
    if (!mkdtemp(b.dir.data()))
        return false;
    std::string xml = bench::generateXml(kElementsPerChapter);
    std::string book = "<?xml version=\"1.0\"?>\n<vexa-book version=\"1\">\n";
    for (int c = 1; c <= kChapters; c++) {
        std::string name = "ch" + std::to_string(c) + ".fm";
        std::ofstream(b.dir + "/" + name, std::ios::binary) << xml;
        // Components are listed by bare file name, so the book refers to chapters lying beside it
        // in the same folder.
        book += "  <component path=\"" + name + "\" type=\"512\"/>\n";
    }
    std::ofstream(b.dir + "/guide.book", std::ios::binary) << book << "</vexa-book>\n";
    std::ofstream(b.dir + "/schemes.fm", std::ios::binary) << schemeTables(schemeCount);
    b.book = emu::windowsPath(b.dir + "/guide.book");
    b.schemes = emu::windowsPath(b.dir + "/schemes.fm");
    // Resource paths are joined with backslashes below because this base is already converted to
    // Windows form.
    std::string resources = emu::windowsPath(std::string(VEXA_SOURCE_DIR) + "/resources");
    qf_TranslationInit("VEXA", resources.c_str(), "English");
    qf_StrAssign(&vexa_localSettingsPath, (resources + "\\VEXA_Local_Settings.txt").c_str());
    vexa_ReadLocalSettings(0);
    qf_StrAssign(&vexa_reportTemplatePath, (resources + "\\VEXA_Plugin_Report_Template.fm").c_str());
    // Each scheme's output goes into a folder named from its number. The benchmarks find those
    // folders through folderOf.
    qf_StrAssign(&vexa_bfOutputFolderPattern, "<scheme_num>");
    vexa_InitFilterOptions();
    xpath_Init(0, 1000, 0);
    return true;
}

// tearDown undoes setUp in reverse order, then resets the session. The error_code overload of
// remove_all lets a failed removal pass without throwing.
void tearDown(Batch &b) {
    xpath_Shutdown();
    vexa_FreeFilterRows();
    vexa_FreeFilterOptions();
    vexa_FreeLocalSettings();
    qf_TranslationShutdown();
    emu::resetSession();
    std::error_code ec;
    fs::remove_all(b.dir, ec);
}

// Numbers below 10 get a leading zero: 5 gives "05", while 20 and 50 stay "20" and "50".
std::string folderOf(long scheme) { return (scheme < 10 ? "0" : "") + std::to_string(scheme); }

FdkObjectId open(const std::string &path) { return qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1); }

void batch(benchmark::State &state) {
    Batch b;
    if (!setUp(b, state.range(0))) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Both documents are opened once, and every iteration reruns the whole batch over the same
    // open book and scheme document.
    FdkObjectId book = open(b.book), schemes = open(b.schemes);
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int ran = vexa_BatchFilterScheme(book, schemes, "", 1, 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A run counts only if the last scheme's folder holds the book copy; with 20 schemes that
        // is dir/20/guide.book.
        if (!ran || !fs::exists(b.dir + "/" + folderOf(state.range(0)) + "/guide.book")) {
            state.SkipWithError("the batch did not run to its last scheme");
            break;
        }
        // The scheme folders are removed untimed, so the next iteration starts with none of its
        // output present.
        state.PauseTiming();
        for (long i = 1; i <= state.range(0); i++)
            fs::remove_all(b.dir + "/" + folderOf(i));
        state.ResumeTiming();
    }
    state.counters["schemes"] = static_cast<double>(state.range(0));
    // The time is averaged over schemes and iterations: 2 s for 20 schemes in one iteration gives
    // 100 ms per scheme.
    state.counters["ms_per_scheme"] =
        seconds * 1e3 / (static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()));
    tearDown(b);
}

// One scheme's step, phase by phase.
void phases(benchmark::State &state) {
    Batch b;
    if (!setUp(b, 1)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    FdkObjectId schemes = open(b.schemes);
    // Scheme 1 is loaded from the table once, and its filter type is set to duplicate, before the
    // timed loop runs.
    vexa_LoadFilterSchemeFromTable(schemes, 0, "Scheme 1", 0, 0);
    vexa_filterOptions.filterType = VEXA_FILTER_DUPLICATE;
    vexa_CreateReport(emu::windowsPath(b.dir + "/report.fm").c_str());
    std::string out = emu::windowsPath(b.dir + "/out");
    double copy = 0, filter = 0, post = 0, save = 0;
    using clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // The output folder is recreated each iteration because the end of the previous one
        // removed it.
        fs::create_directories(b.dir + "/out");
        FdkObjectId book = qf_OpenBookAndComponents(open(b.book), "");
        auto t0 = clock::now();
        FdkObjectId copied = qf_SaveBookToFolder(book, (out + "\\").c_str(), nullptr, 1, 1);
        auto t1 = clock::now();
        vexa_FilterBookComponents(copied);
        auto t2 = clock::now();
        char *path = FdkGetString(0, copied, FDK_P_NAME);
        // path was allocated by FdkGetString and is freed only after the save, because the
        // post-processing step reads it.
        vexa_PostProcessBatchBook(copied, b.book.c_str(), path, "Scheme 1", 1, "out");
        auto t3 = clock::now();
        FdkObjectId saved = qf_SaveBook(copied, 1);
        auto t4 = clock::now();
        FdkFreeString(path);
        // The check comes after all four timestamps but before the sums, so a failed iteration
        // adds nothing to the phase times.
        if (!copied || !saved) {
            state.SkipWithError("the copy or its save failed");
            break;
        }
        copy += std::chrono::duration<double>(t1 - t0).count();
        filter += std::chrono::duration<double>(t2 - t1).count();
        post += std::chrono::duration<double>(t3 - t2).count();
        save += std::chrono::duration<double>(t4 - t3).count();
        state.PauseTiming();
        qf_ForEachComponentDoc(copied, 1, 0);
        fs::remove_all(b.dir + "/out");
        state.ResumeTiming();
    }
    // Each phase's sum is divided by the iteration count (three here) and reported in
    // milliseconds.
    double n = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copy * 1e3 / n;
    state.counters["filter_ms"] = filter * 1e3 / n;
    state.counters["post_process_ms"] = post * 1e3 / n;
    state.counters["save_ms"] = save * 1e3 / n;
    vexa_CloseReport();
    tearDown(b);
}

BENCHMARK(batch)->Arg(5)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(phases)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return bench::runWithRatios(argc, argv, {}); }
