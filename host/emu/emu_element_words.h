// The integer and id properties of an element that walks read on every element (its definition,
// type and links), as one inline reader: the element rows (emu_elements.cpp) answer through it,
// and FdkGetId and FdkGetInt read them through it without the row table (emu_props.cpp). And the
// size of an element's cell in the element store, which those reads prefetch along.
#ifndef EMU_ELEMENT_WORDS_H
#define EMU_ELEMENT_WORDS_H

#include "../fdk_props_doc.h"
#include "emu_model.h"

namespace emu {

// The element store (emu_element_store.cpp) keeps elements in cells of a multiple of 32 bytes,
// side by side in the order they are made.
constexpr size_t kElementCellAlign = 32;
constexpr size_t kElementCellBytes = (sizeof(Element) + kElementCellAlign - 1) / kElementCellAlign * kElementCellAlign;

// Which word of the element; 0 is none (PropRow::inlineWord of every other row).
enum ElementWord : uint8_t {
    kNoElementWord = 0,
    kElementDef,
    kElementType,
    kElementParent,
    kElementFirstChild,
    kElementLastChild,
    kElementPrevSibling,
    kElementNextSibling,
};

// The property numbers such a word may have: a short range, looked up by its offset.
constexpr int kElementWordsFrom = FDK_P_ELEM_DEF;
constexpr int kElementWordsCount = FDK_P_ELEM_TYPE - FDK_P_ELEM_DEF + 1;

// The link of each word (null for the words that are not links).
EMU_HIDDEN inline constexpr ElementLink Element::*kElementLinks[] = {
    nullptr, nullptr, nullptr, &Element::parent, &Element::first, &Element::last, &Element::prev, &Element::next};
static_assert(sizeof(kElementLinks) / sizeof(kElementLinks[0]) == kElementNextSibling + 1);

inline int32_t elementWord(const Element *e, ElementWord w) {
    if (ElementLink Element::*link = kElementLinks[w])
        return static_cast<int32_t>((e->*link).id());
    if (w == kElementDef)
        return static_cast<int32_t>(e->def ? e->def->id : 0);
    return w == kElementType ? e->type() : 0;
}

} // namespace emu

#endif
