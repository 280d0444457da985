// The developer's test command per build: the user's name shown, or placeholder metadata written
// into the active document by the builds for the older hosts.
#include <string>

#include "doclib/qf_open_save.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_control.h"
#include "plugin/vexa_developer_test.h"
#include "plugin/vexa_profile.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// TearDown puts the profile back to FM2022. packet reads the document's XMP property into a
// std::string and frees the host's string.
class DeveloperTest : public EmuTest {
protected:
    void TearDown() override {
        vexa_SetProfile("FM2022");
        EmuTest::TearDown();
    }
    std::string packet(FdkObjectId doc) {
        char *p = FdkGetString(0, doc, FDK_P_DOC_XMP);
        std::string s = p;
        FdkFreeString(p);
        return s;
    }
};

TEST_F(DeveloperTest, EachBuildProfile) {
    // USERNAME is set so the alert can be checked to end with that name on a line of its own.
    emu::setEnv("USERNAME", "writer7");
    struct B {
        const char *profile;
        bool placeholders;
    } builds[] = {{"FM2022", false}, {"FM2019", false}, {"FM2015", true}, {"FM8", true}};
    for (const B &b : builds) {
        ASSERT_EQ(vexa_SetProfile(b.profile), 1) << b.profile;
        // A fresh unstructured document is opened for each build, so the XMP packet starts empty
        // before the command runs.
        FdkObjectId doc = docs::fromText(R"(<vexa-document version="1"><flow name="A" main="1" structured="0"><paragraph><run t="x"/></paragraph></flow></vexa-document>)");
        size_t alerts = emu::alerts().size();
        vexa_RunDeveloperTest();
        std::string xmp = packet(doc);
        // The builds with placeholders write every listed value into the packet and show no alert.
        // The others show exactly one alert and leave the packet empty.
        if (b.placeholders) {
            EXPECT_EQ(emu::alerts().size(), alerts) << b.profile;
            for (const char *v : {"Test author", "Test title", "Test subject", "test, keywords", "Test copyright",
                                  "http://example.com/test", "Test job reference"})
                EXPECT_NE(xmp.find(v), std::string::npos) << b.profile << " " << v;
        } else {
            ASSERT_EQ(emu::alerts().size(), alerts + 1) << b.profile;
            const std::string &text = emu::alerts().back().text;
            // The last 8 characters are the newline and the 7 characters of writer7.
            EXPECT_EQ(text.substr(text.size() - 8), "\nwriter7") << text;
            EXPECT_EQ(xmp, "") << "nothing changes in " << b.profile;
        }
        FdkClose(doc, 1);
    }
}

} // namespace
