// What tests, benchmarks and vexa-host use to build, open, inspect and edit documents and books
// of the emulated host as a user would.
#ifndef EMU_DOCS_CONTROL_H
#define EMU_DOCS_CONTROL_H

#include <map>
#include <string>
#include <vector>

#include "../fdk_types.h"

namespace emu {

// ---- opening without a file
// Opens a document or book from the text of a file (the emulation's format or plain XML), as if
// read from windowsPath ("" untitled); visible documents become active. No notification is sent.
// Gives 0 and the reason when the text is refused.
FdkObjectId openFromText(const std::string &text, const std::string &windowsPath = "",
                         std::string *reason = nullptr, bool visible = true);

// ---- inspecting
// A canonical, line-based dump: flows, the element tree (tags, element types, attributes in
// order, text with its character-property runs), paragraphs with formats, tables, markers,
// cross-references, condition formats and document flags. Books: components and their marks.
std::string dumpDocument(FdkObjectId doc);
std::string dumpBook(FdkObjectId book);
// The document as the emulation's file format would store it.
std::string documentFileText(FdkObjectId doc);
// Why the latest open failed ("" after a successful open).
const std::string &lastOpenFailure();
// Of the open documents and books given, the one the user saw last in front: opened or brought
// to the front last. 0 when none of them is open.
FdkObjectId lastInFront(const std::vector<FdkObjectId> &docsOrBooks);

// Documents and books opened and closed, in order: "open <id> <visible>" / "close <id>".
const std::vector<std::string> &documentEvents();
// The parameters of the latest open and save scripts as given (parameter -> integer value).
const std::map<int, int> &lastOpenScript();
const std::map<int, int> &lastSaveScript();
// The parameters of the latest FdkUpdateBook call (parameter -> integer value).
const std::map<int, int> &lastUpdateBookScript();
// Calls of FdkScrollToText, FdkRedisplay, FdkUpdateBook, FdkUpdateReferences.
uint64_t scrollCount();
uint64_t redisplayCount();

// ---- the page view
// Writes the pages of a document, or of a book's components in book order, as PNG images into a
// folder (Windows form): "NAME-1.png", "NAME-2.png", ..., NAME being the file name of the
// document's or book's path ("Install.fm-1.png"; "Untitled" without a path). The pages are
// those of its PDF save. Gives the paths written (Windows form), or none and the reason.
std::vector<std::string> writePageView(FdkObjectId docOrBook, const std::string &folder, std::string &reason);

// ---- hypertext
// The texts of a document's hypertext links (markers of the type "Hypertext"), in document order.
std::vector<std::string> hypertextLinks(FdkObjectId doc);
// Follows the nth link (from 1) as the user clicks it: the document it names comes to the front
// (opened as the user opens it when it is not open) and the element it names is selected as a
// whole ("openObjectId PATH:5 ID", ID the element's unique id), or the insertion point goes to
// the start of the document ("openlink PATH:firstpage"). Gives that document, or 0 and the reason.
FdkObjectId followHypertextLink(FdkObjectId doc, int nth, std::string &reason);

// ---- switches
// Notification 2 for opens the plug-in makes itself (default on).
void setNotifyOwnOpens(bool on);
// Cell content gives no text location (exercises the plug-in's table-cell fallback).
void setCellContentWithoutText(bool on);

// ---- selecting whole table cells as a user would: rows firstRow to lastRow, columns (from 0)
// firstCol to lastCol; the text selection is cleared. False for rows of another table.
bool selectTableCells(FdkObjectId doc, FdkObjectId table, FdkObjectId firstRow, FdkObjectId lastRow, int firstCol,
                      int lastCol);

// ---- edits a scripted user makes; each raises its notification when requested, with the edited
// element selected as the host leaves it (the insertion point inside a new element, else the
// element as a whole)
// An edit that would nest elements more than 2000 levels below the highest element is refused (0 or
// false) and says so in why, when given.
// Inserts a new element of the tag at the element location (53) and returns it.
FdkObjectId userInsertElement(FdkObjectId doc, const std::string &tag, const FdkElementLoc &loc,
                              std::string *why = nullptr);
// Wraps the element in a new element of the tag (57) and returns the wrapper.
FdkObjectId userWrapElement(FdkObjectId doc, FdkObjectId elem, const std::string &tag, std::string *why = nullptr);
// Changes the element's definition to the tag (55).
void userChangeElement(FdkObjectId doc, FdkObjectId elem, const std::string &tag);
// Moves the element before `before` under the parent (0: at the end) (59); false when it did not.
bool userDragElement(FdkObjectId doc, FdkObjectId elem, FdkObjectId parent, FdkObjectId before,
                     std::string *why = nullptr);
// Sets an attribute's values (63, with the attribute's name).
void userSetAttribute(FdkObjectId doc, FdkObjectId elem, const std::string &name,
                      const std::vector<std::string> &values);
// Opens a document as the user would (notification 2).
FdkObjectId userOpen(const std::string &windowsPath);

} // namespace emu

#endif
