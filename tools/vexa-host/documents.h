// The documents and books of vexa-host's session as its steps name them: those the script opened,
// those the plug-in opened (announced with the name the steps take), the active one.
#ifndef VEXA_HOST_DOCUMENTS_H
#define VEXA_HOST_DOCUMENTS_H

#include <set>
#include <string>
#include <vector>

#include "host/fdk_types.h"

// A path of the script: Windows form as it is; a native path (relative to the current folder)
// mapped into Windows form under the root.
std::string hostPath(const std::string &path);
std::string lower(std::string s);

// A document or book the script opened: its id, its path as the script wrote it and in Windows
// form.
struct OpenedByScript {
    FdkObjectId id;
    std::string given, path;
};

struct SessionDocuments {
    std::vector<OpenedByScript> opened; // in order of opening
    std::set<FdkObjectId> known;        // opened by the script or announced
    std::set<FdkObjectId> changed;      // announced as changed, not saved since
};

// The document or book a step names, 0 when none: "active" is the active document, or the
// active book when a book window is in front; "" the latest one the script opened that is still
// open; otherwise the one that matches, and of several that match the one the user saw last in
// front (opened or brought to the front last), several then set to the line that says so and
// which path it took. A name matches, ignoring case, the window title (whole or, for a title
// that is a path, its file name) or the path the document was opened from or is now at (whole or
// its file name); a document whose window title is not its file name (a copy the plug-in opened
// and titled) is named by its title alone.
FdkObjectId namedDocument(const SessionDocuments &docs, const std::string &name, std::string *several = nullptr);

// The open document or book of the path (Windows form; a copy the plug-in titled is not its
// file's), 0 when none: of several the one last in front, several set as above (naming the path
// as the step was given it).
FdkObjectId openAt(const std::string &path, const std::string &given, std::string *several);

// The name a step takes for the document or book: its window title, quoted when it has blanks.
std::string stepName(FdkObjectId docOrBook);

// A document that is not the file it was opened from as the user sees it: its window title is
// not its file name (a copy the plug-in titled). Saving it in place would write over that file.
bool titledCopy(FdkObjectId doc);

// Prints what a step left in the session, in the order the documents and books were opened:
// each one the script did not open and that was not announced yet, "document NAME opened by the
// plug-in" (NAME as stepName gives it, ", hidden", ", changed, not saved" or ", not saved yet" as
// they apply), then its file or, for a copy the plug-in titled, the file it is a copy of; and each
// one known before that now has changes not saved and was not told so since its latest save,
// "document NAME changed, not saved".
void announceDocuments(SessionDocuments &docs);

// The documents and books open with changes not saved, one line each ("  document NAME (PATH)");
// "" when there are none.
std::string unsavedDocuments();

// The open documents of a book's document components, in book order, that have changes not
// saved (a copy the plug-in titled is not one of them: it is not the component's file).
std::vector<FdkObjectId> changedComponentDocuments(FdkObjectId book);

#endif
