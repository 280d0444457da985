// The same XPath queries run by this engine through the emulated host, by libxml2 and by pugixml
// over the same generated document as plain XML: the times, the matches and the engine's host
// calls per element. The queries that once grew faster than the document run at 10,000 and
// 100,000 elements; "//Sec//P" runs over sections nested in chains.
#include <string>

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <pugixml.hpp>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"
#include "xpath/xpath_entry.h"

namespace {

struct Query {
    const char *text;
    bool nested;  // over the nested sections
    bool largest; // also at 1,000,000 elements
};

const Query kQueries[] = {
    {"//P", false, true},
    {"//P[@audience = 'novice']", false, true},
    {"//Sec/P[2]", false, true},
    {"//Sec[last()]", false, true},
    {"//Sec/P[position() > 6]", false, true},
    {"//Em/ancestor::Sec", false, true},
    {"//P[contains(., 'Paragraph 3')]", false, true},
    {"//Sec[@id = 's7']/P/Em", false, true},
    {"//Sec/following-sibling::Sec[1]", false, false},
    {"//Sec/preceding-sibling::Sec[1]", false, false},
    {"//*[last()]", false, false},
    {"//P[last()]", false, false},
    {"//Sec//P", true, false},
};

// The documents of one size and layout, made once for the benchmarks that use them (they run in
// order).
struct Docs {
    long size = 0;
    bool nested = false;
    FdkObjectId doc = 0;
    xmlDocPtr ref = nullptr;
    xmlXPathContextPtr ctx = nullptr;
    pugi::xml_document *pugi = nullptr;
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
        delete d.pugi;
        xpath_Shutdown();
    }
    d = Docs{};
    emu::resetSession();
}

Docs &docsOf(long size, bool nested) {
    Docs &d = current();
    if (d.size == size && d.nested == nested)
        return d;
    releaseDocs();
    xpath_Init(0, 1000, 10000000);
    std::string xml = nested ? bench::generateNestedXml(size) : bench::generateXml(size);
    d.size = size;
    d.nested = nested;
    d.doc = emu::openFromText(xml, "", nullptr, false);
    d.ref = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
    d.ctx = xmlXPathNewContext(d.ref);
    d.pugi = new pugi::xml_document();
    d.pugi->load_buffer(xml.data(), xml.size());
    return d;
}

int referenceCount(Docs &d, const char *query) {
    xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(query), d.ctx);
    int n = obj && obj->nodesetval ? obj->nodesetval->nodeNr : 0;
    xmlXPathFreeObject(obj);
    return n;
}

// This engine through the emulated host: matches and host calls per element.
void engine(benchmark::State &state, const Query *query) {
    Docs &d = docsOf(state.range(0), query->nested);
    unsigned matches = 0;
    uint64_t calls = 0;
    for (auto _ : state) {
        emu::countersReset();
        FdkInts found = xpath_FindAll(d.doc, 0, query->text, 0, nullptr, 0);
        calls = emu::countersTotal();
        matches = found.len;
        FdkFreeInts(&found);
    }
    if (static_cast<int>(matches) != referenceCount(d, query->text))
        state.SkipWithError("libxml2 found a different number");
    state.counters["matches"] = matches;
    state.counters["calls_per_element"] = static_cast<double>(calls) / static_cast<double>(d.size);
}

// libxml2 over the same document as plain XML.
void reference(benchmark::State &state, const Query *query) {
    Docs &d = docsOf(state.range(0), query->nested);
    int matches = 0;
    for (auto _ : state) {
        matches = referenceCount(d, query->text);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = matches;
}

// pugixml over the same document.
void pugixml(benchmark::State &state, const Query *query) {
    Docs &d = docsOf(state.range(0), query->nested);
    size_t matches = 0;
    for (auto _ : state) {
        matches = d.pugi->select_nodes(query->text).size();
        benchmark::DoNotOptimize(matches);
    }
    if (static_cast<int>(matches) != referenceCount(d, query->text))
        state.SkipWithError("libxml2 found a different number");
    state.counters["matches"] = static_cast<double>(matches);
}

} // namespace

// Names: "engine QUERY/SIZE", "libxml2 QUERY/SIZE" and "pugixml QUERY/SIZE" (a query over the
// nested sections reads "nested QUERY"), sizes in order; the usual Google Benchmark flags apply
// (--benchmark_filter, --benchmark_repetitions, --benchmark_min_time, ...).
int main(int argc, char **argv) {
    for (long size : {10000L, 100000L, 1000000L})
        for (bool nested : {false, true})
            for (const Query &query : kQueries) {
                if (query.nested != nested || (size > 100000 && !query.largest))
                    continue;
                std::string name = std::string(nested ? "nested " : "") + query.text;
                benchmark::RegisterBenchmark(("engine " + name).c_str(), engine, &query)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("libxml2 " + name).c_str(), reference, &query)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond);
                benchmark::RegisterBenchmark(("pugixml " + name).c_str(), pugixml, &query)
                    ->Arg(size)
                    ->Unit(benchmark::kMillisecond);
            }
    int code = bench::runWithRatios(argc, argv, {{"engine ", "libxml2 "}, {"engine ", "pugixml "}});
    releaseDocs();
    xmlCleanupParser();
    return code;
}
