// The same XPath queries run by this engine through the emulated host and by libxml2 over the
// same generated document as plain XML, at 10,000, 100,000 and 1,000,000 elements: both times,
// the matches and the engine's host calls per element.
#include <string>

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include "bench/gen_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "xpath/xpath_entry.h"

namespace {

const char *kQueries[] = {
    "//P",
    "//P[@audience = 'novice']",
    "//Sec/P[2]",
    "//Sec[last()]",
    "//Sec/P[position() > 6]",
    "//Em/ancestor::Sec",
    "//P[contains(., 'Paragraph 3')]",
    "//Sec[@id = 's7']/P/Em",
};

// The documents of one size, made once for the benchmarks of that size (they run in order).
struct Docs {
    long size = 0;
    FdkObjectId doc = 0;
    xmlDocPtr ref = nullptr;
    xmlXPathContextPtr ctx = nullptr;
};

Docs &current() {
    static Docs d;
    return d;
}

void releaseDocs() {
    Docs &d = current();
    if (d.ctx) {
        xmlXPathFreeContext(d.ctx);
        xmlFreeDoc(d.ref);
        xpath_Shutdown();
    }
    d = Docs{};
    emu::resetSession();
}

Docs &docsOf(long size) {
    Docs &d = current();
    if (d.size == size)
        return d;
    releaseDocs();
    xpath_Init(0, 1000, 10000000);
    std::string xml = bench::generateXml(size);
    d.size = size;
    d.doc = emu::openFromText(xml, "", nullptr, false);
    d.ref = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
    d.ctx = xmlXPathNewContext(d.ref);
    return d;
}

int referenceCount(Docs &d, const char *query) {
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(query), d.ctx);
    int n = obj && obj->nodesetval ? obj->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(obj);
    return n;
}

// This engine through the emulated host: matches and host calls per element.
void engine(benchmark::State &state, const char *query) {
    Docs &d = docsOf(state.range(0));
    unsigned matches = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        emu::countersReset();
        FdkInts found = xpath_FindAll(d.doc, 0, query, 0, nullptr, 0);
        calls = emu::countersTotal();
        matches = found.len;
        FdkFreeInts(&found);
    }
    if (static_cast<int>(matches) != referenceCount(d, query))
        state.SkipWithError("libxml2 found a different number");
    state.counters["matches"] = matches;
    state.counters["calls_per_element"] = static_cast<double>(calls) / static_cast<double>(d.size);
}

// libxml2 over the same document as plain XML.
void reference(benchmark::State &state, const char *query) {
    Docs &d = docsOf(state.range(0));
    int matches = 0;
    for (auto _ : state) {
        matches = referenceCount(d, query);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}

} // namespace

// Names: "engine QUERY/SIZE" and "libxml2 QUERY/SIZE", sizes in order; the usual Google Benchmark
// flags apply (--benchmark_filter, --benchmark_repetitions, --benchmark_min_time, ...).
int main(int argc, char **argv) {
    for (long size : {10000L, 100000L, 1000000L})
        for (const char *query : kQueries) {
            benchmark::RegisterBenchmark((std::string("engine ") + query).c_str(), engine, query)
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark((std::string("libxml2 ") + query).c_str(), reference, query)
                ->Arg(size)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseDocs();
    xmlCleanupParser();
    return 0;
}
