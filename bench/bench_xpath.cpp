// The same XPath queries run by this engine through the emulated host and by libxml2 over the
// same generated document as plain XML, at 10,000, 100,000 and 1,000,000 elements: both times,
// their ratio and the engine's host calls per element.
#include <chrono>
#include <cstdio>
#include <string>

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

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    std::printf("%-10s %-34s %9s %12s %12s %9s %12s\n", "elements", "query", "matches", "engine ms", "libxml2 ms",
                "ratio", "calls/elem");
    for (long size : {10000L, 100000L, 1000000L}) {
        emu::resetSession();
        xpath_Init(0, 1000, 10000000);
        std::string xml = bench::generateXml(size);
        FdkObjectId doc = emu::openFromText(xml, "", nullptr, false);
        xmlDocPtr ref = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
        xmlXPathContextPtr ctx = xmlXPathNewContext(ref);
        for (const char *query : kQueries) {
            emu::countersReset();
            auto start = std::chrono::steady_clock::now();
            FdkInts found = xpath_FindAll(doc, 0, query, 0, nullptr, 0);
            double engine = since(start);
            double calls = static_cast<double>(emu::countersTotal()) / static_cast<double>(size);
            start = std::chrono::steady_clock::now();
            xmlXPathObjectPtr obj = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(query), ctx);
            double reference = since(start);
            int refCount = obj && obj->nodesetval ? obj->nodesetval->nodeNr : 0;
            std::printf("%-10ld %-34s %9u %12.1f %12.1f %9.3f %12.2f%s\n", size, query, found.len, engine, reference,
                        reference > 0 ? engine / reference : 0.0, calls,
                        static_cast<int>(found.len) == refCount ? "" : "  (libxml2 found a different number)");
            std::fflush(stdout);
            xmlXPathFreeObject(obj);
            FdkFreeInts(&found);
        }
        xmlXPathFreeContext(ctx);
        xmlFreeDoc(ref);
        xpath_Shutdown();
        emu::resetSession();
    }
    xmlCleanupParser();
    return 0;
}
