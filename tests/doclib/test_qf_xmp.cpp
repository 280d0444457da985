// The XMP metadata packet: each property's form, escaping, and all seven kept in one packet
// across saving and reopening.
#include <string>

#include "doclib/qf_xmp.h"
#include "doclib_fixture.h"
#include "host/emu/emu_control.h"

namespace {

// The fixed packet opening that every expected packet starts with. Packets are compared as whole
// strings, so any change to the header that qf_SetXmpProperty writes must be made here as well.
const std::string kHead = "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
                          "<x:xapmeta xmlns:x='adobe:ns:meta/' x:xaptk='XMP toolkit 2.8.1-28, framework 1.5'>"
                          "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'"
                          " xmlns:iX='http://ns.adobe.com/iX/1.0/'>";
// The closing text that every expected packet ends with, after its last Description block.
const std::string kTail = "</rdf:RDF></x:xapmeta><?xpacket end='w'?>";
const std::string kDc = "<rdf:Description about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>";

// Each test gets a fresh one-flow document with no structure, and it is closed afterwards, so no
// packet carries over from one test to the next.
class Xmp : public DoclibTest {
protected:
    FdkObjectId doc = 0;
    void SetUp() override {
        DoclibTest::SetUp();
        doc = docs::fromText(R"(<vexa-document version="1"><flow name="A" main="1" structured="0"><paragraph><run t="x"/></paragraph></flow></vexa-document>)");
    }
    void TearDown() override {
        // Closes whatever doc holds at the end; the reopening test stores the reopened id there,
        // so that is the one closed.
        FdkClose(doc, 1);
        DoclibTest::TearDown();
    }
    // The packet exactly as stored on the document. Tests compare it character by character, so
    // quoting and the order of blocks matter.
    std::string packet() { return str(FdkGetString(0, doc, FDK_P_DOC_XMP)); }
};

TEST_F(Xmp, EachPropertyAloneHasItsOwnForm) {
    // Each case gives a property name, its value, and the element expected inside the shared block
    // when it is the only property set. "TITLE" shows that names match whatever their case.
    struct C {
        const char *name, *value, *description;
    } cases[] = {
        {"Author", "Ann & Bo", "<dc:creator><rdf:Seq><rdf:li>Ann &amp; Bo</rdf:li></rdf:Seq></dc:creator>"},
        {"TITLE", "<Setup> 'guide'",
         "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>&lt;Setup&gt; 'guide'</rdf:li></rdf:Alt></dc:title>"},
        {"Subject", "", "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'></rdf:li></rdf:Alt></dc:description>"},
        {"Copyright", "(c) 2026", "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>(c) 2026</rdf:li></rdf:Alt></dc:rights>"},
        {"Colour", "red", ""},
    };
    for (const C &c : cases) {
        // Clearing the packet first leaves exactly one property in each expected packet.
        FdkSetString(0, doc, FDK_P_DOC_XMP, "");
        EXPECT_EQ(qf_SetXmpProperty(doc, c.name, c.value), 1);
        // An empty value such as Subject still writes its element. An unknown name such as Colour
        // still returns 1, but its block stays empty.
        EXPECT_EQ(packet(), kHead + kDc + c.description + "</rdf:Description>" + kTail) << c.name;
    }
    // When only one of these properties is set, its own block is written and the shared dc block
    // is left out.
    struct O {
        const char *name, *value, *description;
    } own[] = {
        {"keywords", "a&b, it's",
         "<rdf:Description about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Keywords='a&amp;b, it&apos;s'></rdf:Description>"},
        {"Web Statement", "http://x/?a=1&b='2'",
         "<rdf:Description about='' xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/' xapRights:Marked='False'"
         " xapRights:WebStatement='http://x/?a=1&amp;b=&apos;2&apos;'></rdf:Description>"},
        {"Job Reference", "J-7 'x'",
         "<rdf:Description about='' xmlns:xapBJ='http://ns.adobe.com/xap/1.0/bj/'><xapBJ:JobRef><rdf:Bag><rdf:li>J-7 'x'"
         "</rdf:li></rdf:Bag></xapBJ:JobRef></rdf:Description>"},
    };
    for (const O &c : own) {
        FdkSetString(0, doc, FDK_P_DOC_XMP, "");
        qf_SetXmpProperty(doc, c.name, c.value);
        // Keywords and WebStatement are attribute values, so the apostrophe becomes &apos; as well
        // as & being escaped. The JobRef item is element text, so its apostrophe stays as it is.
        EXPECT_EQ(packet(), kHead + c.description + kTail) << c.name;
    }
    // Without a document the call is refused and returns 0.
    EXPECT_EQ(qf_SetXmpProperty(0, "Title", "t"), 0);
    // A packet the host refuses is reported, and the packet before stays.
    std::string before = packet();
    // Makes the host's FdkSetString fail with FDK_E_REFUSED, so the final store of the new packet
    // is refused.
    emu::injectFailure("FdkSetString", 1, FDK_E_REFUSED);
    EXPECT_EQ(qf_SetXmpProperty(doc, "Title", "t"), 0);
    EXPECT_EQ(packet(), before);
}

TEST_F(Xmp, SevenPropertiesMergeIntoOnePacketAndSurviveReopening) {
    // The order of setting differs from the order of output. The packet always lists creator,
    // title, description and rights, then Keywords, WebStatement and JobRef, whatever order they
    // were set in.
    const char *names[] = {"Job Reference", "Keywords", "Author", "Title", "Subject", "Copyright", "Web Statement"};
    // Each value ends in " & <more>" so that every property shows how &, < and > are escaped.
    for (const char *n : names)
        qf_SetXmpProperty(doc, n, (std::string("v-") + n + " & <more>").c_str());
    // "author" matches Author because names ignore case. The new value takes the old one's place,
    // so the Seq keeps a single rdf:li.
    qf_SetXmpProperty(doc, "author", "Second & last author"); // replaces, does not add
    // The unknown name leaves no trace in the expected packet below.
    qf_SetXmpProperty(doc, "Unknown", "ignored");
    std::string p = packet();
    EXPECT_EQ(p, kHead + kDc + "<dc:creator><rdf:Seq><rdf:li>Second &amp; last author</rdf:li></rdf:Seq></dc:creator>" +
                     "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>v-Title &amp; &lt;more&gt;</rdf:li></rdf:Alt></dc:title>" +
                     "<dc:description><rdf:Alt><rdf:li xml:lang='x-default'>v-Subject &amp; &lt;more&gt;</rdf:li></rdf:Alt>"
                     "</dc:description>" +
                     "<dc:rights><rdf:Alt><rdf:li xml:lang='x-default'>v-Copyright &amp; &lt;more&gt;</rdf:li></rdf:Alt></dc:rights>" +
                     "</rdf:Description>" +
                     "<rdf:Description about='' xmlns:pdf='http://ns.adobe.com/pdf/1.3/' pdf:Keywords='v-Keywords &amp; "
                     "&lt;more&gt;'></rdf:Description>" +
                     "<rdf:Description about='' xmlns:xapRights='http://ns.adobe.com/xap/1.0/rights/' xapRights:Marked='False'"
                     " xapRights:WebStatement='v-Web Statement &amp; &lt;more&gt;'></rdf:Description>" +
                     "<rdf:Description about='' xmlns:xapBJ='http://ns.adobe.com/xap/1.0/bj/'><xapBJ:JobRef><rdf:Bag><rdf:li>"
                     "v-Job Reference &amp; &lt;more&gt;</rdf:li></rdf:Bag></xapBJ:JobRef></rdf:Description>" +
                     kTail);

    std::string path = docs::tempFolder() + "\\meta.fm";
    // docs::save returns nonzero when the save succeeds.
    ASSERT_NE(docs::save(doc, path), 0u);
    FdkClose(doc, 1);
    // The reopened id goes back into doc so that TearDown closes it.
    doc = docs::open(path);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(packet(), p);
    // A property set after reopening joins the ones read back.
    qf_SetXmpProperty(doc, "Title", "New");
    EXPECT_NE(packet().find("<rdf:li xml:lang='x-default'>New</rdf:li></rdf:Alt></dc:title>"), std::string::npos);
    EXPECT_NE(packet().find("Second &amp; last author"), std::string::npos);
    EXPECT_NE(packet().find("v-Job Reference"), std::string::npos);
}

TEST_F(Xmp, AForeignPacketIsReplaced) {
    // A packet of another form, with a different root element and no xpacket wrapper.
    FdkSetString(0, doc, FDK_P_DOC_XMP, "<x:xmpmeta><dc:creator><rdf:Seq><rdf:li>Old</rdf:li></rdf:Seq></dc:creator></x:xmpmeta>");
    qf_SetXmpProperty(doc, "Title", "T");
    // Its creator is not carried over; the setter writes a fresh packet in place of one it does
    // not take apart.
    EXPECT_EQ(packet().find("Old"), std::string::npos);
}

} // namespace
