// Helpers for tests over the emulated host's documents: fixture paths, opening, finding elements,
// reading texts, temporary folders.
#ifndef VEXA_TEST_DOC_BUILDER_H
#define VEXA_TEST_DOC_BUILDER_H

#include <string>

#include "host/emu/emu_docs_control.h"
#include "host/fdk.h"

namespace docs {

// Windows path of a file in tests/fixtures (the default root "/" maps it straight through).
std::string fixturePath(const std::string &name);
// A new empty folder under the system's temporary folder, in Windows form.
std::string tempFolder();
// Opens a file through FdkOpen with the default script changed as given.
FdkObjectId open(const std::string &windowsPath, bool visible = true, bool alerts = false, bool newCopy = false);
FdkObjectId openFixture(const std::string &name, bool visible = true);
// Saves through FdkSave with the default script and the file type given.
FdkObjectId save(FdkObjectId doc, const std::string &windowsPath, int fileType = FDK_FILE_DOCUMENT);
// A document from the text of a file; fails the test when refused.
FdkObjectId fromText(const std::string &text);
// A document from plain XML text.
FdkObjectId fromXml(const std::string &xml);

// The nth element (from 0, document order over the main flow) whose tag is the tag.
FdkObjectId element(FdkObjectId doc, const std::string &tag, int nth = 0);
std::string tagOf(FdkObjectId doc, FdkObjectId elem);
// The text of an element's text range (strings only; paragraph ends as "\n").
std::string textOf(FdkObjectId doc, FdkObjectId elem);
std::string textOfRange(FdkObjectId doc, const FdkTextRange &range);
// The first value of an attribute ("" when unset).
std::string attr(FdkObjectId doc, FdkObjectId elem, const std::string &name);

// A property-value record of an integer (free with FdkFreePropVal).
FdkPropVal intProp(int prop, int value, int type = FDK_VAL_INT);

std::string readFile(const std::string &windowsPath);
void writeFile(const std::string &windowsPath, const std::string &bytes);

} // namespace docs

#endif
