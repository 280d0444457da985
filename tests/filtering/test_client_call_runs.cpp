// Client calls that start filter runs, seen from the calling client: calls a notification client
// makes back into the plug-in while a run is going, and saves that fail during the run.
#include "filter_fixture.h"

#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h"

namespace {

const char *kGuide = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"><attribute name="audience" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter">
      <element tag="Para"><attr name="audience"><value v="novice"/></attr><text><run t="for all"/></text></element>
      <element tag="Para"><attr name="audience"><value v="admin"/></attr><text><run t="admins only"/></text></element>
    </element>
  </flow>
</vexa-document>
)";

class ClientCallRuns : public FilterTest {
protected:
    void SetUp() override {
        FilterTest::SetUp();
        folder = docs::tempFolder();
        path = folder + "\\guide.fm";
        docs::writeFile(path, kGuide);
        doc = docs::open(path);
        setClassicRows({{"audience", {"admin"}}});
    }
    static int openDocs() {
        int n = 0;
        for (FdkObjectId d = FdkGetId(0, 0, FDK_P_SESS_FIRST_OPEN_DOC); d; d = FdkGetId(0, d, FDK_P_DOC_NEXT_OPEN))
            n++;
        return n;
    }
    static int call(const std::string &text) { return vexa_HandleClientCall(text.c_str()); }
    // The notification client: each message it receives makes these calls back into the plug-in
    // (the first message only) and keeps their results.
    void callBackOnFirstMessage(const std::vector<std::string> &calls) {
        emu::registerTestClient("Nested", [this, calls](const std::string &) {
            if (nestedResults.empty())
                for (const std::string &c : calls)
                    nestedResults.push_back(call(c));
            return 0;
        });
        qf_StrAssign(&vexa_clientCallState.notificationClient, "Nested");
        vexa_clientCallState.notificationsOn = 1;
    }
    std::string folder, path;
    FdkObjectId doc = 0;
    std::vector<int> nestedResults;
};

TEST_F(ClientCallRuns, CallsMadeWhileARunIsGoingAreRefusedAndTheRunEndsAsAsked) {
    // Restore first: the run sends its first message before it filters.
    ASSERT_EQ(call("SetParm---Filter_Type---S"), 1);
    callBackOnFirstMessage({"SetParm---Filter_Type---D", "FilterFile---guide.fm", "RestoreFile---guide.fm",
                            "SetScheme---F---guide.fm---Other", "ColorFile---guide.fm", "ReadLocalSettings",
                            "FilterCheckElement---guide.fm---" + std::to_string(docs::element(doc, "Para", 1)),
                            "Hello", "SetNotificationStatus---1"});
    EXPECT_EQ(call("FilterFile---guide.fm"), static_cast<int>(doc));
    EXPECT_EQ(nestedResults, (std::vector<int>{122, 122, 122, 122, 122, 122, 122, 1, 1}));
    EXPECT_EQ(vexa_filterOptions.filterType, VEXA_FILTER_SOURCE_RESTORE) << "the run's options stay";
    EXPECT_STREQ(vexa_activeFilterScheme, "Test scheme");
    FdkObjectId novice = docs::element(doc, "Para", 0); // the scheme keeps only admin content
    EXPECT_EQ(conditionsOf(doc, novice), std::vector<std::string>{"Hidden"}) << tree(doc);
    EXPECT_TRUE(conditionsOf(doc, docs::element(doc, "Para", 1)).empty()) << tree(doc);
    // Once the run is over the same calls are taken again.
    EXPECT_EQ(call("RestoreFile---guide.fm"), 1);
    EXPECT_TRUE(conditionsOf(doc, novice).empty()) << tree(doc);
}

// An unsaved edit that makes the paragraph to filter out an admin one.
void editFirstParagraph(FdkObjectId doc) {
    FdkObjectId first = docs::element(doc, "Para", 0);
    FdkAttributes attrs = FdkGetAttributes(doc, first);
    qf_StrAssign(&attrs.val[0].values.val[0], "admin");
    FdkSetAttributes(doc, first, &attrs);
    FdkFreeAttributes(&attrs);
}

TEST_F(ClientCallRuns, ASaveThatFailsEndsFilterFileWithItsCodeAndLeavesTheFileWhole) {
    struct Case {
        const char *name;
        const char *type, *saveFirst;
        int result;
    } cases[] = {
        {"source filter saved first", "S_NR", "True", 0},
        {"duplicate of a changed document", "D", "False", 112}, // the copy would miss the edit
        {"duplicate saved first", "D", "True", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(call(std::string("SetParm---Filter_Type---") + c.type), 1);
        ASSERT_EQ(call(std::string("SetParm---Filter_SaveFirst---") + c.saveFirst), 1);
        editFirstParagraph(doc);
        std::string before = tree(doc);
        emu::injectFailure("FdkSave", 1, FDK_E_FILE_IO);
        EXPECT_EQ(call("FilterFile---guide.fm"), c.result);
        emu::clearFailures();
        EXPECT_EQ(docs::readFile(path), kGuide) << "the file stays as it was";
        EXPECT_EQ(tree(doc), before) << "the document is not filtered";
        EXPECT_EQ(openDocs(), 1) << "no copy is left open";
    }
}

} // namespace
