// A full walk over generated documents of growing size through the emulated host (time and host
// calls per element), beside the same walk over the same document in pugixml and libxml2; and
// opening the document in the emulated host beside parsing it with pugixml and libxml2.
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <string>

#include <libxml/parser.h>
#include <pugixml.hpp>

#include "bench/bench_ratios.h"
#include "bench/gen_docs.h"
#include "doclib/qf_walk.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace {

// The visited count is the last iteration's and the seconds are the total over all iterations, so
// the division multiplies visited by the number of iterations.
void perElement(benchmark::State &state, double seconds, long visited) {
    state.counters["elements"] = static_cast<double>(visited);
    state.counters["ns_per_element"] =
        seconds * 1e9 / (static_cast<double>(visited) * static_cast<double>(state.iterations()));
}

void fullWalk(benchmark::State &state) {
    emu::resetSession();
    long elements = 0;
    FdkObjectId doc = bench::openGenerated(state.range(0), &elements);
    // The walk starts at the highest element of the document's main flow.
    FdkObjectId root = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
    uint64_t calls = 0;
    long visited = 0;
    double seconds = 0;
    for (auto _ : state) {
        emu::countersReset();
        auto start = std::chrono::steady_clock::now();
        visited = 0;
        qf_walkEnabled = 1;
        // Reset before each pass so that the root, reached by no move at all, is counted.
        qf_walkLastMove = QF_MOVE_DOWN;
        // qf_GetNextElementInOrder returns 0 when the walk is done and sets qf_walkLastMove on
        // each step. Steps that arrive by moving up return to an element already seen and are not
        // counted.
        for (FdkObjectId e = root; e; e = qf_GetNextElementInOrder(doc, e))
            if (qf_walkLastMove != QF_MOVE_UP)
                visited++;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        calls = emu::countersTotal();
        // DoNotOptimize keeps the compiler from dropping the loop whose only result is the count.
        benchmark::DoNotOptimize(visited);
    }
    perElement(state, seconds, visited);
    state.counters["calls_per_element"] = static_cast<double>(calls) / static_cast<double>(visited);
    // Compares the walk with the element count the generator gave, after the counters have been
    // written.
    if (visited != elements)
        state.SkipWithError("the walk did not visit every element");
    emu::resetSession();
}

// The same pre-order walk by first child, next sibling and parent; elements and texts count.
template <class Node, class First, class Next, class Parent, class Counts>
long walkTree(Node root, First first, Next next, Parent parent, Counts counts) {
    long visited = 0;
    Node n = root;
    while (n) {
        // Every node is walked, but only element and text nodes, as counts decides, add to the
        // total.
        if (counts(n))
            visited++;
        if (Node c = first(n)) {
            n = c;
            continue;
        }
        // With no child, the walk climbs until it finds an ancestor that has a next sibling, and
        // it stops at the root so it never leaves the root's subtree. For example, root R with
        // child A and grandchild B: R, A, B, climb to R, end.
        while (n && n != root && !next(n))
            n = parent(n);
        n = n && n != root ? next(n) : Node{};
    }
    return visited;
}

void pugixmlWalk(benchmark::State &state) {
    std::string xml = bench::generateXml(state.range(0));
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size());
    // The walk starts at the document element rather than the document node, as the host walk
    // starts at its highest element.
    pugi::xml_node_struct *root = doc.document_element().internal_object();
    long visited = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        visited = walkTree(
            pugi::xml_node(root), [](pugi::xml_node n) { return n.first_child(); },
            [](pugi::xml_node n) { return n.next_sibling(); }, [](pugi::xml_node n) { return n.parent(); },
            [](pugi::xml_node n) { return n.type() == pugi::node_element || n.type() == pugi::node_pcdata; });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(visited);
    }
    perElement(state, seconds, visited);
}

void libxml2Walk(benchmark::State &state) {
    std::string xml = bench::generateXml(state.range(0));
    // XML_PARSE_HUGE lifts libxml2's built-in size limits.
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
    xmlNodePtr root = xmlDocGetRootElement(doc);
    long visited = 0;
    double seconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        visited = walkTree(
            root, [](xmlNodePtr n) { return n->children; }, [](xmlNodePtr n) { return n->next; },
            [](xmlNodePtr n) { return n->parent; },
            [](xmlNodePtr n) { return n->type == XML_ELEMENT_NODE || n->type == XML_TEXT_NODE; });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(visited);
    }
    perElement(state, seconds, visited);
    xmlFreeDoc(doc);
}

void openInHost(benchmark::State &state) {
    std::string xml = bench::generateXml(state.range(0));
    for (auto _ : state) {
        emu::resetSession();
        FdkObjectId doc = emu::openFromText(xml, "", nullptr, false);
        if (!doc)
            state.SkipWithError("the document did not open");
        // Tearing down the opened document stays outside the timing, so the time is that of the
        // open alone; the two parsers below do the same with reset and xmlFreeDoc.
        state.PauseTiming();
        emu::resetSession();
        state.ResumeTiming();
    }
}

void pugixmlParse(benchmark::State &state) {
    std::string xml = bench::generateXml(state.range(0));
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size()))
            state.SkipWithError("pugixml did not parse the document");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}

void libxml2Parse(benchmark::State &state) {
    std::string xml = bench::generateXml(state.range(0));
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
        if (!doc)
            state.SkipWithError("libxml2 did not parse the document");
        state.PauseTiming();
        xmlFreeDoc(doc);
        state.ResumeTiming();
    }
}

// Heap bytes in use now (the C library's count, which every allocator here goes through).
double heapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// The heap a document holds once open, per element: "bytes_per_element". The generated text
// is made before the first reading and is not counted.
template <class Open, class Close> void memoryOf(benchmark::State &state, Open open, Close close) {
    // The text is generated before any heap reading, so its buffer counts in neither reading.
    std::string xml = bench::generateXml(state.range(0));
    long elements = 0;
    // Opened in the host only to learn the element count, then dropped. All three libraries share
    // that count as their divisor, so their bytes per element can be compared.
    bench::openGenerated(state.range(0), &elements); // the count alone
    emu::resetSession();
    malloc_trim(0);
    double bytes = 0;
    for (auto _ : state) {
        double before = heapInUse();
        void *held = open(xml);
        // The change in uordblks across the open; the last iteration's value is the one kept. For
        // example, 30e6 bytes over 1e6 elements reports 30.
        bytes = heapInUse() - before;
        state.PauseTiming();
        close(held);
        state.ResumeTiming();
    }
    state.counters["bytes_per_element"] = bytes / static_cast<double>(elements);
}

void hostMemory(benchmark::State &state) {
    memoryOf(
        state,
        [](const std::string &xml) -> void * {
            emu::resetSession();
            // The integer document id is carried in a void * only to fit memoryOf. The close below
            // ignores it and resets the session.
            return reinterpret_cast<void *>(static_cast<uintptr_t>(emu::openFromText(xml, "", nullptr, false)));
        },
        [](void *) { emu::resetSession(); });
}

void pugixmlMemory(benchmark::State &state) {
    memoryOf(
        state,
        [](const std::string &xml) -> void * {
            // Heap-allocated so the document outlives the lambda and its allocations appear in the
            // reading; close deletes it.
            auto *doc = new pugi::xml_document;
            doc->load_buffer(xml.data(), xml.size());
            return doc;
        },
        [](void *doc) { delete static_cast<pugi::xml_document *>(doc); });
}

void libxml2Memory(benchmark::State &state) {
    memoryOf(
        state,
        [](const std::string &xml) -> void * {
            return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "bench.xml", nullptr, XML_PARSE_HUGE);
        },
        [](void *doc) { xmlFreeDoc(static_cast<xmlDocPtr>(doc)); });
}

} // namespace

// Names: "walk emulated host/SIZE", "walk pugixml/SIZE", "walk libxml2/SIZE", "open emulated
// host/SIZE", "open pugixml/SIZE", "open libxml2/SIZE", "memory emulated host/SIZE", "memory pugixml/SIZE", "memory
// libxml2/SIZE" (their counter bytes_per_element is the figure; the time is the open's).
int main(int argc, char **argv) {
    struct Entry {
        const char *name;
        void (*run)(benchmark::State &);
    };
    for (Entry e : {Entry{"walk emulated host", fullWalk}, Entry{"walk pugixml", pugixmlWalk},
                    Entry{"walk libxml2", libxml2Walk}, Entry{"open emulated host", openInHost},
                    Entry{"open pugixml", pugixmlParse}, Entry{"open libxml2", libxml2Parse},
                    Entry{"memory emulated host", hostMemory}, Entry{"memory pugixml", pugixmlMemory},
                    Entry{"memory libxml2", libxml2Memory}})
        benchmark::RegisterBenchmark(e.name, e.run)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
    // Each pairing lists subject then anchor. The memory pairings compare bytes_per_element,
    // because those benchmarks' times only measure the open.
    int code = bench::runWithRatios(argc, argv,
                                    {{"walk emulated host", "walk pugixml"}, {"walk emulated host", "walk libxml2"},
                                     {"open emulated host", "open pugixml"}, {"open emulated host", "open libxml2"},
                                     {"memory emulated host", "memory libxml2", "bytes_per_element"},
                                     {"memory emulated host", "memory pugixml", "bytes_per_element"}});
    // Called after all benchmarks have run, once libxml2 is no longer used.
    xmlCleanupParser();
    return code;
}
