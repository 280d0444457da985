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

// A document of a paragraph with `attributes` attributes a0, a1, ... valued v0 or
// v1 by the parity of their number, then a note with none.
std::string generateWideElementXml(long attributes);

// A book of about `elements` elements (text nodes included): chapters of ten sections, each
// section a title and eight paragraphs with text and an inline element; chapters and sections
// carry an id, every paragraph audience (novice or expert), product (A, B or "A B") and status
// (draft, review or final; every 64th paragraph "obsolete", which no scheme allows).
// `counted` receives the number of elements. With manyFindings, one element in five has a
// finding: every paragraph's status is "obsolete", chapters carry the audience novice and one
// paragraph in twelve is for experts (a value its chapter does not have). With `paragraphIds`
// every paragraph carries an id of its own too ("p" and its number), so the ids are about one
// element in five.
std::string generateBookXml(long elements, long *counted, bool manyFindings = false, bool paragraphIds = false);

// An empty report, in the host's document format, with the row definitions a document run writes.
extern const char *const kReportTemplate;

} // namespace bench

#endif
