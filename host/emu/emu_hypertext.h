// The hypertext links of documents, for following them (emu_hypertext.cpp) and for printing
// them as links of a PDF (emu_print.cpp).
#ifndef EMU_HYPERTEXT_H
#define EMU_HYPERTEXT_H

#include <cstdint>
#include <string>
#include <vector>

#include "emu_model.h"

namespace emu {

// Where a link leads: the document's path and the element's unique id (0: its first page).
struct HypertextTarget {
    std::string path;
    int32_t uniqueId = 0;
};
// A marker of the type "Hypertext".
bool isHypertextMarker(const Marker *m);
// Reads a link's text; false for a command the host does not follow.
bool parseHypertext(const std::string &text, HypertextTarget &out);
// The document's markers of the type "Hypertext", in document order.
std::vector<const Marker *> hypertextMarkers(Document *doc);

} // namespace emu

#endif
