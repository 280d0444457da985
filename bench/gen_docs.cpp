// Large documents for the benchmarks.
#include "gen_docs.h"

#include "host/emu/emu_docs_control.h"

namespace bench {

namespace {

// Appends one paragraph; `p` is the paragraph's place in its section, so odd places get audience
// novice and even places expert.
void appendParagraph(std::string &xml, int p) {
    // P, its text, Em, Em's text, the text after it: five elements
    xml.append("<P audience=\"").append(p % 2 ? "novice" : "expert").append("\">Paragraph ");
    xml.append(std::to_string(p)).append(" <Em>with</Em> inline text.</P>");
}

} // namespace

// Counts elements as it writes: 1 for Doc, 1 per Sec and 5 per paragraph, so a full section is 41.
// It stops once the count reaches `elements` and can overshoot by up to 4. For example, 10 gives
// Doc, one Sec and two paragraphs, which is 12. A section opened when one element remains stays
// empty.
std::string generateXml(long elements) {
    std::string xml = "<Doc>";
    long n = 1;
    for (long s = 0; n < elements; s++) {
        xml.append("<Sec id=\"s").append(std::to_string(s)).append("\">");
        n++;
        for (int p = 0; p < 8 && n < elements; p++) {
            appendParagraph(xml, p);
            n += 5;
        }
        xml.append("</Sec>");
    }
    xml.append("</Doc>");
    return xml;
}

// The depth is the largest d, at least 2, with 4·d² ≤ elements. For 10,000 that is 50 and for
// 100,000 it is 158. Each section adds 21 elements, so a full chain of 50 holds 1,050.
std::string generateNestedXml(long elements) {
    long depth = 2;
    while ((depth + 1) * (depth + 1) * 4 <= elements)
        depth++;
    std::string xml = "<Doc>";
    long n = 1, s = 0;
    while (n < elements) {
        long open = 0;
        // Each new Sec opens inside the one before it, so the chain nests until it reaches `depth`
        // sections or the count runs out.
        for (; open < depth && n < elements; open++, s++) {
            xml.append("<Sec id=\"s").append(std::to_string(s)).append("\">");
            n++;
            for (int p = 0; p < 4 && n < elements; p++, n += 5)
                appendParagraph(xml, p);
        }
        // Closes every section the chain opened before the next chain starts at the top level
        // again.
        for (; open > 0; open--)
            xml.append("</Sec>");
    }
    xml.append("</Doc>");
    return xml;
}

namespace {

// The elements generateXml gives for the size.
long countOf(long elements) {
    // Repeats generateXml's counting without building text. It must stay in step with the loops of
    // generateXml and generateXmlWithAttributes, whose counts it reports.
    long n = 1;
    for (long s = 0; n < elements; s++) {
        n++;
        for (int p = 0; p < 8 && n < elements; p++)
            n += 5;
    }
    return n;
}

} // namespace

FdkObjectId openGenerated(long elements, long *counted) {
    std::string xml = generateXml(elements);
    FdkObjectId doc = emu::openFromText(xml, "", nullptr, false);
    // The count comes from countOf, not from walking the opened document.
    if (counted)
        *counted = countOf(elements);
    return doc;
}

std::string generateXmlWithAttributes(long elements, int attributes) {
    std::string xml = "<Doc>";
    // `paragraphs` counts across all sections, while `p` restarts in each one.
    long n = 1, paragraphs = 0;
    for (long s = 0; n < elements; s++) {
        xml.append("<Sec id=\"s").append(std::to_string(s)).append("\">");
        n++;
        for (int p = 0; p < 8 && n < elements; p++, paragraphs++) {
            xml.append("<P");
            for (int a = 0; a < attributes; a++) {
                // Only paragraphs 63, 127, 191 and so on get "bad", and only when there are at
                // least two attributes. The value otherwise follows `p`'s parity, so odd places
                // get v1.
                bool bad = a == 1 && paragraphs % 64 == 63;
                xml.append(" a").append(std::to_string(a)).append("=\"").append(bad ? "bad" : p % 2 ? "v1" : "v0").append("\"");
            }
            xml.append(">Paragraph ").append(std::to_string(p)).append(" <Em>with</Em> inline text.</P>");
            n += 5;
        }
        xml.append("</Sec>");
    }
    xml.append("</Doc>");
    return xml;
}

FdkObjectId openGeneratedWithAttributes(long elements, int attributes, long *counted) {
    FdkObjectId doc = emu::openFromText(generateXmlWithAttributes(elements, attributes), "", nullptr, false);
    if (counted)
        *counted = countOf(elements);
    return doc;
}

// With 0 attributes the P has none. With 10,000 the last one, a9999, is odd and so valued v1.
std::string generateWideElementXml(long attributes) {
    std::string xml = "<Doc><P";
    for (long a = 0; a < attributes; a++)
        xml.append(" a").append(std::to_string(a)).append(a % 2 ? "=\"v1\"" : "=\"v0\"");
    xml.append(">Paragraph with many attributes.</P><Note>A note without attributes.</Note></Doc>");
    return xml;
}

std::string generateBookXml(long elements, long *counted, bool manyFindings, bool paragraphIds) {
    static const char *const audiences[] = {"novice", "expert"};
    static const char *const products[] = {"A", "B", "A B"};
    static const char *const statuses[] = {"draft", "review", "final"};
    std::string xml = "<Book>";
    // Counts 1 for Book, 3 per chapter and per section (element, Title and title text) and 5 per
    // Para, so a full chapter is 433.
    long n = 1, paragraphs = 0, s = 0;
    for (long c = 0; n < elements; c++) {
        xml.append("<Chapter id=\"c").append(std::to_string(c)).append(manyFindings ? "\" audience=\"novice" : "");
        xml.append("\"><Title>Chapter ");
        xml.append(std::to_string(c)).append("</Title>");
        n += 3;
        for (int k = 0; k < 10 && n < elements; k++, s++) {
            xml.append("<Section id=\"s").append(std::to_string(s)).append("\"><Title>Section ");
            xml.append(std::to_string(s)).append("</Title>");
            n += 3;
            for (int p = 0; p < 8 && n < elements; p++, paragraphs++, n += 5) {
                // Without manyFindings, the status cycles draft, review, final by paragraph
                // number. Paragraph 63 and every 64th after it is "obsolete" instead.
                const char *status = manyFindings || paragraphs % 64 == 63 ? "obsolete" : statuses[paragraphs % 3];
                // The boolean picks the index. With manyFindings, paragraphs 11, 23 and so on are
                // expert and the rest novice; otherwise even numbers are novice and odd numbers
                // expert.
                const char *audience = manyFindings ? audiences[paragraphs % 12 == 11] : audiences[paragraphs % 2];
                xml.append("<Para");
                if (paragraphIds)
                    xml.append(" id=\"p").append(std::to_string(paragraphs)).append("\"");
                xml.append(" audience=\"").append(audience);
                // Paragraphs 0 to 5 get A, A, "A B", B, A, "A B": every third gets "A B", and the
                // rest alternate in pairs.
                xml.append("\" product=\"").append(products[paragraphs % 3 == 2 ? 2 : paragraphs / 2 % 2]);
                xml.append("\" status=\"").append(status).append("\">Paragraph ").append(std::to_string(paragraphs));
                xml.append(" of the book <Em>with</Em> inline text.</Para>");
            }
            xml.append("</Section>");
        }
        xml.append("</Chapter>");
    }
    xml.append("</Book>");
    if (counted)
        *counted = n;
    return xml;
}

// Holds a Report root in the main structured flow, plus definitions for the report's row elements
// that use the Body format.
const char *const kReportTemplate = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="10">
  <marker-types><marker-type name="Hypertext"/></marker-types>
  <element-definitions>
    <definition tag="Report" type="1"/>
    <definition tag="SingleLine" type="1" paragraph-format="Body"/>
    <definition tag="Heading2" type="1" paragraph-format="Body"/>
    <definition tag="Heading2Hyperlink" type="1" paragraph-format="Body"/>
    <definition tag="NormalMessage" type="1" paragraph-format="Body"/>
    <definition tag="HyperlinkMessage" type="1" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1"><element tag="Report" unique-id="1"/></flow>
</vexa-document>
)";

} // namespace bench
