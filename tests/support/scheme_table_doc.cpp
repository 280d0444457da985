// Documents that hold scheme tables.
#include "scheme_table_doc.h"

namespace tables {

namespace {

// Text always lands inside a t="..." attribute, so the four characters that would end the value or
// open markup are replaced one at a time; "a<b" becomes "a&lt;b", and "<no value>" from
// productFilter becomes "&lt;no value&gt;".
std::string escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Collects the whole document text in out and numbers every element and text it writes with
// consecutive unique-id values, counting up from 1 apart from the Chapter's fixed 99999 in the
// header.
struct Writer {
    std::string out;
    int id = 1;
    // Post-increment: the first call yields unique-id="1", the next "2", so each element and each
    // text gets a number of its own.
    std::string uid() { return " unique-id=\"" + std::to_string(id++) + "\""; }
    void text(const std::string &t) { out += "<text" + uid() + "><run t=\"" + escaped(t) + "\"/></text>"; }
    void textElement(const std::string &tag, const std::string &t) {
        out += "<element tag=\"" + tag + "\"" + uid() + ">";
        text(t);
        out += "</element>\n";
    }
    // Each cell becomes a Cell element: exactly one non-empty paragraph goes in as bare text, two
    // or more become one CellPara each, and {} or {""} leaves the Cell element empty.
    void row(const Row &r) {
        out += "<element tag=\"Row\"" + uid() + ">";
        for (const Cell &c : r) {
            out += "<element tag=\"Cell\"" + uid() + ">";
            if (c.size() == 1 && !c[0].empty())
                text(c[0]);
            else if (c.size() > 1)
                for (const std::string &p : c)
                    textElement("CellPara", p);
            out += "</element>";
        }
        out += "</element>\n";
    }
};

} // namespace

// The fixed header declares the colours, formats, element tags and one structured main flow, and
// opens the Chapter that holds every table.
std::string document(const std::vector<Table> &list) {
    Writer w;
    w.out = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100000">
  <colors><color name="Black"/><color name="Red"/><color name="Blue"/><color name="Yellow"/></colors>
  <paragraph-formats><format name="Body"/><format name="CellBody"/></paragraph-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
    <definition tag="Table" type="8"/><definition tag="TableTitle" type="9"/><definition tag="TableHead" type="10"/>
    <definition tag="TableBody" type="11"/><definition tag="Row" type="13"/><definition tag="Cell" type="14"/>
    <definition tag="CellPara" type="1" paragraph-format="CellBody"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
<element tag="Chapter" unique-id="99999">
)";
    // Per table, in this order: the Para before it when given, then Table, TableTitle only for a
    // non-empty title, TableHead only when there are heading rows, and always a TableBody, even
    // with no body rows.
    for (const Table &t : list) {
        if (!t.before.empty())
            w.textElement("Para", t.before);
        w.out += "<element tag=\"Table\"" + w.uid() + ">\n";
        if (!t.title.empty())
            w.textElement("TableTitle", t.title);
        if (!t.head.empty()) {
            w.out += "<element tag=\"TableHead\"" + w.uid() + ">\n";
            for (const Row &r : t.head)
                w.row(r);
            w.out += "</element>\n";
        }
        w.out += "<element tag=\"TableBody\"" + w.uid() + ">\n";
        for (const Row &r : t.body)
            w.row(r);
        w.out += "</element>\n</element>\n";
    }
    // Closes the Chapter, the flow and the document opened in the header text.
    w.out += "</element>\n  </flow>\n</vexa-document>\n";
    return w.out;
}

// Aggregate order is title, before, head, body: no paragraph before and no heading rows, then the
// body rows Name | name and Attribute | product | a two-paragraph cell (product, "<no value>")
// that row writes as two CellPara elements.
Table productFilter(const std::string &name, const std::string &product) {
    return {"Filter Scheme: " + name, "", {}, {{{"Name"}, {name}}, {{"Attribute"}, {"product"}, {product, "<no value>"}}}};
}

} // namespace tables
