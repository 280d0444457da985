// vexa-host's selection steps: a user selects an element, a text range inside an element, an
// insertion point or a table part of the active document, through the host kit's selection
// properties; the selection the document then holds is printed.
#ifndef VEXA_HOST_SELECTION_H
#define VEXA_HOST_SELECTION_H

#include <string>
#include <utility>
#include <vector>

#include "host/fdk_types.h"

// An element named by its tag and position ("Para", "Para[3]": the third Para in document order)
// or by a path from the highest element ("/Chapter/Section[2]/Para": each step counts the
// children of that tag, from 1).
struct ElementRef {
    bool fromRoot = false;
    std::vector<std::pair<std::string, int>> steps; // tag and position
};

// Parses an element name; false with the reason.
bool parseElementRef(const std::string &text, ElementRef &out, std::string &why);
// The element a name names in a document; 0 when there is none.
FdkObjectId findElement(FdkObjectId doc, const ElementRef &ref);
// The name as written ("/Chapter/Section[2]/Para").
std::string elementRefText(const ElementRef &ref);
// An element's path from the highest element, each step with its position among the children
// of its tag ("/Chapter/Section[2]/Para").
std::string pathOf(FdkObjectId doc, FdkObjectId e);

enum class SelectKind { Element, Text, Point, Table };

struct SelectRequest {
    SelectKind kind = SelectKind::Element;
    ElementRef element;
    int from = 0, to = 0;    // text: characters [from, to) of the element's text; point: from
    std::string part;        // table: title, heading, body, footing, row, cell
    int row = 0, column = 0; // table: row from 1; cell: row and column from 1
};

// The table parts a "select table" step names.
bool isTablePart(const std::string &part);

// Selects in the active document and prints the selection; "" or why it cannot.
std::string runSelect(const SelectRequest &request);

// Sets an attribute of an element of the active document as the user does in the attribute
// editor (notification 63 with the attribute's name); no values empty it. "" or why it cannot.
std::string runSetAttribute(const ElementRef &element, const std::string &name, const std::vector<std::string> &values);

// A client call's text with its placeholders filled: "{ELEMENT}" (an element name as above) the
// decimal id of that element of the active document, "{result}" the result of the previous call,
// "{{" a brace. Without a result (null) only the form is checked, no document is read. "" and
// why when a placeholder cannot be filled.
std::string expandCallText(const std::string &text, const long long *lastResult, std::string &why);

// The document's selection as a user sees it: "selection in Install.fm: element /Chapter/Para[2]".
std::string describeSelection(FdkObjectId doc);

#endif
