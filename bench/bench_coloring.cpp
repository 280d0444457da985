// Coloring generated documents of growing size with a ten-rule classic scheme and a ten-rule
// XPath scheme, beside a bare walk of the same document: time and host calls per element.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "coloring/vexa_coloring.h"
#include "coloring/vexa_xpath_match.h"
#include "doclib/qf_ranges.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "host/fdk.h"
#include "plugin/vexa_local_settings.h"
#include "plugin/vexa_startup.h"
#include "xpath/xpath_parser.h"

namespace {

// Eight rules on audience values the documents do not hold, then expert and novice.
void setTenRules(void) {
    vexa_FreeColorRules();
    vexa_colorRuleCount = 10;
    vexa_colorRules = static_cast<VexaColorRule *>(calloc(10, sizeof(VexaColorRule)));
    vexa_colorLoaded = 1;
    for (int i = 0; i < 10; i++) {
        VexaColorRule &r = vexa_colorRules[i];
        r.colorName = qf_StrCopy(i == 8 ? "Blue" : "Red");
        r.bkgdColorName = qf_StrCopy(i == 9 ? "Yellow" : "None");
        r.style = i == 8 ? 2 : 3;
        qf_AttrListAdd(&r.attrs);
        r.attrs.val[0].name = qf_StrCopy("audience");
        std::string value = i == 8 ? "expert" : i == 9 ? "novice" : "reader" + std::to_string(i);
        qf_StrListAppend(&r.attrs.val[0].values, value.c_str());
    }
    qf_StrAssign(&vexa_activeColoringScheme, "Ten rules");
    vexa_uncolorImportElemDefs = 1;
}

// The same audiences as XPath rules: eight that select nothing, then expert and novice
// paragraphs.
void setTenXPathRules(void) {
    setTenRules();
    for (int i = 0; i < 10; i++) {
        FdkAttribute &a = vexa_colorRules[i].attrs.val[0];
        qf_StrAssign(&a.name, VEXA_XPATH_EXPRESSIONS_ATTR);
        std::string value = i == 8 ? "expert" : i == 9 ? "novice" : "reader" + std::to_string(i);
        std::string expression = "//P[@audience='" + value + "']";
        qf_StrAssign(&a.values.val[0], expression.c_str());
    }
    vexa_colorIsXPath = 1;
    qf_StrAssign(&vexa_activeColoringScheme, "Ten XPath rules");
}

FdkObjectId openDoc(benchmark::State &state, long *elements) {
    emu::resetSession();
    FdkObjectId doc = bench::openGenerated(state.range(0), elements);
    return doc;
}

// The highest element of the document's main flow.
FdkObjectId mainRoot(FdkObjectId doc) { return FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT); }

void report(benchmark::State &state, double seconds, uint64_t calls, long elements) {
    double n = static_cast<double>(elements);
    state.counters["elements"] = n;
    state.counters["ns_per_element"] = seconds * 1e9 / (n * static_cast<double>(state.iterations()));
    state.counters["calls_per_element"] = static_cast<double>(calls) / n;
}

// Times body (the part measured, giving a figure kept from the optimiser) once per iteration and
// reports it with the host calls of the last iteration; after(figure) runs after each timing,
// untimed.
template <typename Body, typename After>
void timeRuns(benchmark::State &state, long elements, Body body, After after) {
    uint64_t calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        long figure = body();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        benchmark::DoNotOptimize(figure);
        after(figure);
    }
    report(state, seconds, calls, elements);
}

void noAfter(long) {}

// A coloring run that did not color fails the benchmark.
auto checkColored(benchmark::State &state) {
    return [&state](long result) {
        if (result != 1)
            state.SkipWithError("the document was not colored");
    };
}

void bareWalk(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    FdkObjectId root = mainRoot(doc);
    timeRuns(
        state, elements,
        [&] {
            long visited = 0;
            qf_walkEnabled = 1;
            qf_walkLastMove = QF_MOVE_DOWN;
            for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e))
                if (qf_walkLastMove != QF_MOVE_UP)
                    visited++;
            return visited;
        },
        noAfter);
    emu::resetSession();
}

// The walk of a classic coloring run alone: the tagged elements in document order, text nodes
// and the elements climbed to passed over, with the definitions' tags kept as the run keeps them.
void taggedWalk(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    FdkObjectId root = mainRoot(doc);
    timeRuns(
        state, elements,
        [&] {
            long visited = 0;
            QfTaggedDefs known{};
            known.passClimbs = 1;
            qf_walkEnabled = 1;
            qf_walkLastMove = QF_MOVE_DOWN;
            for (FdkObjectId e = root; e; e = qf_GetNextTaggedElementKnown(doc, e, &known))
                if (qf_walkLastMove != QF_MOVE_UP)
                    visited++;
            qf_FreeTaggedDefs(&known);
            return visited;
        },
        noAfter);
    emu::resetSession();
}

// What the rule-match lists of the XPath scheme cannot do without: the bare walk, the definition of
// every element and the attributes of every paragraph (the elements its expressions test).
void walkDefinitionsAttributes(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    FdkObjectId root = mainRoot(doc);
    FdkObjectId para = FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "P");
    timeRuns(
        state, elements,
        [&] {
            long values = 0;
            qf_walkEnabled = 1;
            qf_walkLastMove = QF_MOVE_DOWN;
            for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e)) {
                if (qf_walkLastMove == QF_MOVE_UP || FdkGetId(doc, e, FDK_P_ELEM_DEF) != para)
                    continue;
                FdkAttributes attrs = FdkGetAttributes(doc, e);
                values += attrs.len;
                FdkFreeAttributes(&attrs);
            }
            return values;
        },
        noAfter);
    emu::resetSession();
}

// The host calls of a classic coloring run with the ten-rule scheme alone, in the run's order,
// without its rule choice: the uncolor step, the tagged walk, every tagged element's attributes,
// and for each paragraph its content range as text locations and the kept property list of its
// audience's rule set over it. The floor of colorDocument.
void classicRunHostCalls(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    FdkObjectId root = mainRoot(doc);
    FdkObjectId para = FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "P");
    FdkTextLoc first{FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF), 0};
    // Rule 8 (expert): blue, struck through; rule 9 (novice): red on yellow, underlined.
    auto record = [&](int prop, int value) {
        FdkPropVal v = FdkGetTextPropVal(doc, &first, prop);
        v.propIdent = prop;
        v.propVal.u.ival = value;
        return v;
    };
    auto colour = [&](const char *name) { return static_cast<int>(FdkGetNamedObject(doc, FDK_KIND_COLOR, name)); };
    FdkPropVal expert[2] = {record(FDK_TP_COLOR, colour("Blue")), record(FDK_TP_STRIKE, 1)};
    FdkPropVal novice[3] = {record(FDK_TP_COLOR, colour("Red")), record(FDK_TP_BACKGROUND, colour("Yellow")),
                            record(FDK_TP_UNDERLINE, 1)};
    FdkPropVals lists[2] = {{2, expert}, {3, novice}};
    long paragraphs = 0;
    qf_walkEnabled = 1;
    qf_walkLastMove = QF_MOVE_DOWN;
    for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e))
        paragraphs += qf_walkLastMove != QF_MOVE_UP && FdkGetId(doc, e, FDK_P_ELEM_DEF) == para;
    timeRuns(
        state, elements,
        [&] {
            long set = 0;
            FdkImportElementDefs(doc, doc, 9);
            QfTaggedDefs known{};
            known.passClimbs = 1;
            qf_walkEnabled = 1;
            qf_walkLastMove = QF_MOVE_DOWN;
            for (FdkObjectId e = root; e; e = qf_GetNextTaggedElementKnown(doc, e, &known)) {
                FdkAttributes attrs = FdkGetAttributes(doc, e);
                int list = attrs.len && attrs.val[0].values.len && attrs.val[0].values.val[0][0] == 'n';
                if (attrs.val)
                    FdkFreeAttributes(&attrs);
                FdkElementRange er;
                if (known.def != para || !qf_GetElementRangeInWalk(doc, e, QF_LOC_CONTENT, 0, &known, &er))
                    continue;
                FdkTextRange range{FdkElementLocToTextLoc(doc, &er.beg), FdkElementLocToTextLoc(doc, &er.end)};
                FdkSetTextProps(doc, &range, &lists[list]);
                set += FdkErrno == 0;
            }
            qf_FreeTaggedDefs(&known);
            return set;
        },
        [&](long set) {
            if (set != paragraphs)
                state.SkipWithError("a paragraph was not set");
        });
    for (FdkPropVal &v : expert)
        FdkFreePropVal(&v);
    for (FdkPropVal &v : novice)
        FdkFreePropVal(&v);
    emu::resetSession();
}

void colorDocument(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    setTenRules();
    timeRuns(state, elements, [&] { return static_cast<long>(vexa_ColorDocument(doc, 14, 0)); }, checkColored(state));
    vexa_FreeColorRules();
    qf_StrFree(&vexa_activeColoringScheme);
    emu::resetSession();
}

void colorDocumentXPath(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    xpath_Init(0, 1000, 10000000);
    setTenXPathRules();
    timeRuns(state, elements, [&] { return static_cast<long>(vexa_ColorDocument(doc, 14, 0)); }, checkColored(state));
    vexa_FreeColorRules();
    vexa_colorIsXPath = 0;
    qf_StrFree(&vexa_activeColoringScheme);
    xpath_Shutdown();
    emu::resetSession();
}

// The rule-match lists alone: each of the ten expressions walks the flow once.
void buildXPathRuleMatchLists(benchmark::State &state) {
    long elements = 0;
    FdkObjectId doc = openDoc(state, &elements);
    xpath_Init(0, 1000, 10000000);
    setTenXPathRules();
    timeRuns(
        state, elements,
        [&] {
            vexa_BuildRuleMatchLists(doc, 0);
            return 0L;
        },
        [](long) { vexa_FreeRuleMatchLists(); });
    vexa_FreeColorRules();
    vexa_colorIsXPath = 0;
    qf_StrFree(&vexa_activeColoringScheme);
    xpath_Shutdown();
    emu::resetSession();
}

BENCHMARK(bareWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(taggedWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(walkDefinitionsAttributes)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(classicRunHostCalls)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(colorDocument)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(buildXPathRuleMatchLists)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(colorDocumentXPath)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    return bench::runWithRatios(argc, argv,
                                {{"taggedWalk", "bareWalk"},
                                 {"classicRunHostCalls", "bareWalk"},
                                 {"colorDocument", "bareWalk"},
                                 {"colorDocument", "classicRunHostCalls"},
                                 {"colorDocumentXPath", "bareWalk"},
                                 {"buildXPathRuleMatchLists", "bareWalk"},
                                 {"buildXPathRuleMatchLists", "walkDefinitionsAttributes"}});
}
