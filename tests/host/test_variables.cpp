// Variable formats in element definitions: a new element takes the variable's text with its date
// and time building blocks filled from the host's clock; the definition keeps the name in the file.
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class Variables : public EmuTest {};

// Builds the text of a document with one variable, Stamp, holding the given definition, and a Date
// element definition whose content-variable is the given name. The definition goes into an
// attribute as it is, so callers pass its markup already escaped as &lt; and &gt;.
std::string documentWith(const std::string &definition, const std::string &variable) {
    return "<vexa-document version=\"1\"><variables><variable name=\"Stamp\" definition=\"" + definition +
           "\"/></variables><element-definitions><definition tag=\"Root\" type=\"1\"/><definition tag=\"Date\" "
           "type=\"1\" paragraph-format=\"Body\" content-variable=\"" + variable +
           "\"/></element-definitions><flow name=\"A\" main=\"1\" structured=\"1\"><element tag=\"Root\" "
           "unique-id=\"1\"/></flow></vexa-document>";
}

TEST_F(Variables, ANewElementTakesItsDefinitionsVariableFilledFromTheClock) {
    emu::setClock(1772719629); // 2026-03-05 14:07:09 UTC, a Thursday
    struct Case {
        int utcOffset;
        const char *definition, *text;
    } cases[] = {
        {0, "&lt;$monthname&gt; &lt;$daynum&gt;, &lt;$year&gt;", "March 5, 2026"},
        {0, "&lt;$monthnum01&gt;/&lt;$daynum01&gt;/&lt;$shortyear&gt; &lt;$hour24&gt;:&lt;$minute00&gt;:&lt;$second00&gt;",
         "03/05/26 14:07:09"},
        {0, "&lt;$dayname&gt; &lt;$shortmonthname&gt; &lt;$hour&gt;:&lt;$minute00&gt; &lt;$AMPM&gt;", "Thursday Mar 2:07 PM"},
        {-15 * 3600, "&lt;$shortdayname&gt; &lt;$hour01&gt; &lt;$ampm&gt;", "Wed 11 pm"}, // the local day before
        {0, "at &lt;$unknown&gt; &lt;$year", "at <$unknown> <$year"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        // The offset is set before the document is opened, so the new element is filled from the
        // shifted clock. With -15 hours, 14:07 UTC becomes 23:07 on the previous local day, which
        // gives Wed 11 pm.
        emu::setUtcOffset(c.utcOffset);
        FdkObjectId doc = docs::fromText(documentWith(c.definition, "Stamp"));
        FdkObjectId root = docs::element(doc, "Root");
        // The location is at the end of Root, which has no children, so the new Date element is
        // its only child.
        FdkElementLoc end{root, 0, FDK_OFFSET_END};
        FdkObjectId date = FdkNewElement(doc, FdkGetNamedObject(doc, FDK_KIND_ELEMENT_DEF, "Date"), &end);
        ASSERT_NE(date, 0u);
        EXPECT_EQ(docs::textOf(doc, date), c.text);
        std::string file = emu::documentFileText(doc);
        // The file must still name the variable, not the text that was filled in, so a later
        // element filled from the same definition would read the clock again.
        EXPECT_NE(file.find("content-variable=\"Stamp\""), std::string::npos) << file;
        FdkClose(doc, 1);
    }
    // Puts the offset back to UTC so the tests that follow read the clock unshifted.
    emu::setUtcOffset(0);
}

TEST_F(Variables, ADefinitionNamingNoVariableIsRefused) {
    std::string reason;
    // Opening must give 0 and a reason that names the variable, because Date's content-variable
    // Missing matches no variable the document declares.
    EXPECT_EQ(emu::openFromText(documentWith("x", "Missing"), "", &reason), 0u);
    EXPECT_NE(reason.find("names the undefined variable \"Missing\""), std::string::npos) << reason;
}

} // namespace
