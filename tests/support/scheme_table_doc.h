// Documents that hold scheme tables, written as the emulated host's document text: a table with a
// title (or none, after a paragraph), heading and body rows, and cells of one or more paragraphs.
#ifndef VEXA_TEST_SCHEME_TABLE_DOC_H
#define VEXA_TEST_SCHEME_TABLE_DOC_H

#include <string>
#include <vector>

namespace tables {

// A cell's paragraphs ({} is an empty cell).
using Cell = std::vector<std::string>;
using Row = std::vector<Cell>;

struct Table {
    std::string title;     // "" for a table without a title
    std::string before;    // a paragraph before the table ("" none)
    std::vector<Row> head; // heading rows
    std::vector<Row> body; // body rows
};

// The document text. Paragraphs outside the tables are Para elements (attribute audience).
std::string document(const std::vector<Table> &list);

// A classic filter scheme table of that name keeping the elements whose product is the one given
// or has no value.
Table productFilter(const std::string &name, const std::string &product);

} // namespace tables

#endif
