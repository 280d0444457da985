// vexa-host's structure edits and links: a user inserts, wraps, changes or drags an element of
// the active document as in the host's structure view and element catalog (the plug-in gets the
// notification of that edit), and follows a link of a document as the host's hypertext does.
#ifndef VEXA_HOST_EDITS_H
#define VEXA_HOST_EDITS_H

#include <string>

#include "selection.h"

// insert TAG: a new element at the insertion point (the start of the selection).
// wrap TAG: the selected element wrapped in a new element.
// change TAG: the selected element (or the one that holds the insertion point) given the tag.
// Each prints what it did; "" or why it cannot.
std::string runInsert(const std::string &tag);
std::string runWrap(const std::string &tag);
std::string runChange(const std::string &tag);
// drag ELEMENT before|after|into ELEMENT (into: as its last child). "" or why it cannot.
std::string runDrag(const ElementRef &element, const std::string &where, const ElementRef &to);

// Follows the nth link (from 1) of a document and prints it and the selection it led to.
std::string runFollowLink(FdkObjectId doc, int nth);

#endif
