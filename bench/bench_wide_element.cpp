// One element with very many attributes (10,000 and 100,000), beside a note with none: the
// host's open of the document (its own format and plain XML), its save, and the plug-in's runs on
// it (Color Document with a classic and an XPath scheme, Validate Document, Filter Document hide),
// each on the document open in memory. The time per attribute at 100,000 over that at 10,000 must
// stay at most 1.2.
//
//   color        rule 1 tests a value the middle attribute does not have, rule 2 colors the
//                element whose last attribute is v1: the wide element turns blue
//   color xpath  the same rules as XPath expressions, rule 1 comparing every attribute
//   validate     the scheme allows v0 for a0 and for the last attribute: one finding (its v1)
//   hide         the filter keeps the elements whose last attribute is v0: the wide element is
//                hidden
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "bench/bench_ratios.h"
#include "bench/bench_session.h"
#include "bench/gen_docs.h"
#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_coloring.h"
#include "coloring/vexa_validation.h"
#include "doclib/qf_open_save.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "foundation/qf_translate.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/emu/emu_internal.h" // the path mapping
#include "host/fdk.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_report.h"
#include "xpath/xpath_parser.h"

namespace {

namespace fs = std::filesystem;

std::string lastName(long attributes) { return "a" + std::to_string(attributes - 1); }

void setColorScheme(long attributes) {
    vexa_FreeColorRules();
    vexa_colorRuleCount = 2;
    vexa_colorRules = static_cast<VexaColorRule *>(calloc(2, sizeof(VexaColorRule)));
    vexa_colorLoaded = 1;
    const std::string names[2] = {"a" + std::to_string(attributes / 2), lastName(attributes)};
    const char *values[2] = {"none", "v1"};
    for (int i = 0; i < 2; i++) {
        VexaColorRule &r = vexa_colorRules[i];
        r.colorName = qf_StrCopy(i ? "Blue" : "Red");
        r.bkgdColorName = qf_StrCopy("None");
        r.style = 3;
        qf_AttrListAdd(&r.attrs);
        r.attrs.val[0].name = qf_StrCopy(names[i].c_str());
        qf_StrListAppend(&r.attrs.val[0].values, values[i]);
    }
    qf_StrAssign(&vexa_activeColoringScheme, "Wide colors");
    vexa_uncolorImportElemDefs = 1;
}

// The same two rules as XPath expressions; rule 1 compares every attribute of each P.
void setXPathColorScheme(long attributes) {
    setColorScheme(attributes);
    const std::string expressions[2] = {"//P[@* = 'none']", "//P[@" + lastName(attributes) + " = 'v1']"};
    for (int i = 0; i < 2; i++) {
        FdkAttribute &a = vexa_colorRules[i].attrs.val[0];
        qf_StrAssign(&a.name, VEXA_XPATH_EXPRESSIONS_ATTR);
        qf_StrAssign(&a.values.val[0], expressions[i].c_str());
    }
    vexa_colorIsXPath = 1;
}

void setValidationScheme(long attributes) {
    vexa_FreeValidationScheme();
    for (const std::string &name : {std::string("a0"), lastName(attributes)}) {
        qf_AttrListAdd(&vexa_validationAttrs);
        FdkAttribute &at = vexa_validationAttrs.val[vexa_validationAttrs.len - 1];
        at.name = qf_StrCopy(name.c_str());
        qf_StrListAppend(&at.values, "v0");
    }
    qf_StrAssign(&vexa_activeValidationScheme, "Wide values");
    for (int &on : vexa_valRuleEnabled)
        on = 1;
    vexa_valApplyStrikethrough = 0;
}

void setFilterScheme(long attributes) {
    bench::setFilterScheme("Wide filter", "Hidden", VEXA_FILTER_SOURCE, lastName(attributes).c_str(), "v0");
}

using bench::freeSchemes;

using bench::folder;
using bench::inFolder;
using bench::newSession;

using bench::openHost;
using bench::saveHost;

struct Files {
    std::string xml;  // plain XML
    std::string host; // the host's document format
};

const Files &files(long attributes) {
    static std::map<long, Files> made;
    auto found = made.find(attributes);
    if (found != made.end())
        return found->second;
    Files f;
    std::string tag = std::to_string(attributes);
    std::string text = bench::generateWideElementXml(attributes);
    f.xml = inFolder("wide-" + tag + ".xml");
    std::ofstream(f.xml, std::ios::binary) << text;
    newSession();
    f.host = inFolder("wide-" + tag + ".fm");
    saveHost(emu::openFromText(text, "", nullptr, false), f.host);
    newSession();
    return made[attributes] = f;
}

// Runs setup (untimed), then body (timed) once per iteration; body gives false when the job did
// not do its work.
void timed(benchmark::State &state, const std::function<void()> &setup, const std::function<bool()> &body,
           const std::function<void()> &after) {
    double seconds = 0;
    for (auto _ : state) {
        setup();
        auto start = std::chrono::steady_clock::now();
        bool ok = body();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        seconds += s;
        after();
        if (!ok) {
            state.SkipWithError("the job did not do its work");
            break;
        }
    }
    double n = static_cast<double>(state.range(0));
    state.counters["attributes"] = n;
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
}

void none() {}

void openRow(benchmark::State &state, bool plain) {
    const Files &f = files(state.range(0));
    timed(state, newSession, [&] { return openHost(plain ? f.xml : f.host) != 0; }, none);
    newSession();
}

void saveRow(benchmark::State &state) {
    const Files &f = files(state.range(0));
    std::string out = inFolder("saved.fm");
    FdkObjectId doc = 0;
    timed(
        state, [&] { newSession(), doc = openHost(f.host); }, [&] { return saveHost(doc, out); }, none);
    newSession();
}

enum Job { kColor, kColorXPath, kValidate, kHide };

void runRow(benchmark::State &state, Job job) {
    long attributes = state.range(0);
    const Files &f = files(attributes);
    xpath_Init(0, 1000, 10000000);
    FdkObjectId doc = 0;
    timed(
        state,
        [&] {
            newSession();
            doc = openHost(f.host);
            if (job == kColor)
                setColorScheme(attributes);
            if (job == kColorXPath)
                setXPathColorScheme(attributes);
            if (job == kValidate) {
                setValidationScheme(attributes);
                vexa_reportDoc = emu::openFromText(bench::kReportTemplate, "", nullptr, false);
            }
            if (job == kHide)
                setFilterScheme(attributes);
        },
        [&] {
            switch (job) {
            case kColor:
            case kColorXPath: return vexa_ColorDocument(doc, 14, 0) == 1;
            case kValidate: return vexa_ValidateDocument(doc, VEXA_VALIDATE_DOC) == 1;
            case kHide: vexa_filterSource = doc; return vexa_FilterDocument(doc, VEXA_FILTER_FILE_DOC, 0) == 1;
            }
            return false;
        },
        [&] {
            if (job == kValidate)
                vexa_CloseReport();
            freeSchemes();
        });
    xpath_Shutdown();
    newSession();
}

void registerAll() {
    for (long size : {10000L, 100000L}) {
        auto add = [size](const std::string &name, const std::function<void(benchmark::State &)> &fn) {
            benchmark::RegisterBenchmark(name.c_str(), fn)
                ->Arg(size)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        };
        add("wide open", [](benchmark::State &s) { openRow(s, false); });
        add("wide open plain xml", [](benchmark::State &s) { openRow(s, true); });
        add("wide save", saveRow);
        add("wide color", [](benchmark::State &s) { runRow(s, kColor); });
        add("wide color xpath", [](benchmark::State &s) { runRow(s, kColorXPath); });
        add("wide validate", [](benchmark::State &s) { runRow(s, kValidate); });
        add("wide hide", [](benchmark::State &s) { runRow(s, kHide); });
    }
}

} // namespace

int main(int argc, char **argv) {
    fs::copy_file(std::string(VEXA_SOURCE_DIR) + "/resources/VEXA_Strings_General_English.fm",
                  inFolder("VEXA_Strings_General_English.fm"), fs::copy_options::overwrite_existing);
    newSession();
    registerAll();
    return bench::runWithRatios(argc, argv, {});
}
