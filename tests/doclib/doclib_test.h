// Helpers of the document-library tests: the element tree as a compact text.
#ifndef VEXA_TEST_DOCLIB_TEST_H
#define VEXA_TEST_DOCLIB_TEST_H

#include <string>

#include "support/doc_builder.h"
#include "doclib/qf_elements.h"
#include "support/emu_test.h"
#include "host/fdk.h"

namespace doclib_test {

// "Tag(child child)" for elements, "'text'" for text nodes.
inline std::string tree(FdkObjectId doc, FdkObjectId e) {
    char *tag = qf_GetElementTag(doc, e, 0);
    std::string out = tag;
    FdkFreeString(tag);
    if (out.empty())
        return "'" + docs::textOf(doc, e) + "'";
    FdkObjectId c = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD);
    if (!c)
        return out;
    out += "(";
    for (bool first = true; c; c = FdkGetId(doc, c, FDK_P_ELEM_NEXT_SIBLING), first = false)
        out += (first ? "" : " ") + tree(doc, c);
    return out + ")";
}

inline FdkObjectId root(FdkObjectId doc) {
    return FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_HIGHEST_ELEMENT);
}

inline std::string tag(FdkObjectId doc, FdkObjectId e) {
    char *t = qf_GetElementTag(doc, e, 0);
    std::string out = t;
    FdkFreeString(t);
    return out.empty() ? "#" : out;
}

} // namespace doclib_test

#endif
