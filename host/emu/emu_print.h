// Printing: documents laid out in pages and drawn as the host shows them (colours, backgrounds,
// styles, strikethrough, change bars, conditions, element boundaries, tables as grids), into a PDF
// or into PNG images of the pages (the page view). Used by the PDF save of documents and books and
// by the page view of vexa-host.
#ifndef EMU_PRINT_H
#define EMU_PRINT_H

#include <string>
#include <vector>

#include "emu_model.h"

namespace emu {

// The main flows of the documents, one after another, each from a new page, as a PDF carrying the
// title and, when not empty, the XMP packet. Gives false and a reason when it cannot be drawn.
bool printPdf(const std::vector<Document *> &docs, const std::string &title, const std::string &xmp,
              std::string &bytes, std::string &reason);
// The same pages as PNG images, one per page.
bool printPng(const std::vector<Document *> &docs, std::vector<std::string> &pages, std::string &reason);

// The documents a document or book prints: the document itself, or the documents of the book's
// components in book order (folders and groups entered). Components that are not open are read
// from their files for the time being and listed in `loaded` too: drop them with dropDocument
// after printing. False and a reason when a component cannot be read.
bool printedDocuments(FdkObjectId docOrBook, std::vector<Document *> &docs, std::vector<Document *> &loaded,
                      std::string &reason);

// Writes a file of the host whole (or leaves the old one): false and a reason on failure.
bool writeHostFile(const std::string &windowsPath, const std::string &bytes, std::string &reason);

} // namespace emu

#endif
