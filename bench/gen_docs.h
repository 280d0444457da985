// Large documents for the benchmarks, built in the emulated host.
#ifndef VEXA_BENCH_GEN_DOCS_H
#define VEXA_BENCH_GEN_DOCS_H

#include <string>

#include "host/fdk_types.h"

namespace bench {

// The text of a plain XML document of about `elements` elements (text nodes included): sections
// of paragraphs, each paragraph with text, an inline element and attributes.
std::string generateXml(long elements);
// The same paragraphs in sections nested in chains: each section holds four paragraphs and the
// next section of its chain; a chain is about sqrt(elements) / 2 sections deep, so the nesting
// deepens as the document grows.
std::string generateNestedXml(long elements);
// Opens such a document (invisibly) and gives its id; `counted` receives the number of elements.
FdkObjectId openGenerated(long elements, long *counted);

// The same shape with `attributes` attributes a0, a1, ... on every paragraph, valued v0 or v1;
// every 64th paragraph has the value "bad" for a1 instead.
std::string generateXmlWithAttributes(long elements, int attributes);
FdkObjectId openGeneratedWithAttributes(long elements, int attributes, long *counted);

} // namespace bench

#endif
