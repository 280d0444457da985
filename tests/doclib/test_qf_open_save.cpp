// Opening, saving and closing documents and books through the host's scripts, and the
// view-switch question of the builds whose host has views that cannot open every file.
#include "doclib/qf_session_docs.h"
#include "doclib_fixture.h"
#include "host/emu/emu_docs_control.h"

namespace {

class OpenSave : public DoclibTest {};

TEST_F(OpenSave, OpenVisibleAndInvisibleWithTheirScripts) {
    std::string dir = bookFolder();
    FdkObjectId doc = qf_OpenDoc((dir + "\\ch1.fm").c_str(), 0, 0, 0, 1, 0, 1);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_DOC_SHOWN), 1);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), doc);
    const auto &s = emu::lastOpenScript();
    struct P {
        int number, value;
    } visible[] = {{2, 1}, {18, 7}, {17, 7}, {19, 1}, {5, 1}, {29, 0}, {40, 1}, {24, 11}, {23, 0}, {3, 1}, {14, 3}};
    for (const P &p : visible)
        EXPECT_EQ(s.at(p.number), p.value) << "parameter " << p.number;

    // Invisible, alerts suppressed, no options: hidden, and closed again by its opener.
    FdkObjectId hidden = qf_OpenDoc((dir + "\\ch2.fm").c_str(), 0, 0, 1, 0, 1, 0);
    ASSERT_NE(hidden, 0u);
    EXPECT_EQ(FdkGetInt(0, hidden, FDK_P_DOC_SHOWN), 0);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), doc);
    P invisible[] = {{2, 0}, {18, 0}, {17, 0}, {19, 0}, {5, 0}, {40, 0}, {24, 1}, {23, 1}, {28, 1}, {22, 1}, {25, 1}};
    for (const P &p : invisible)
        EXPECT_EQ(emu::lastOpenScript().at(p.number), p.value) << "parameter " << p.number;
    EXPECT_EQ(qf_CloseDoc(hidden, 0), 1);
    EXPECT_EQ(qf_IsDocOpen(hidden), 0);

    // The document's own path opens a second, independent document.
    FdkObjectId copy = qf_OpenDoc("", doc, 1, 1, 1, 1, 1);
    ASSERT_NE(copy, 0u);
    EXPECT_NE(copy, doc);
    EXPECT_EQ(pathOf(copy), pathOf(doc));
    EXPECT_EQ(emu::lastOpenScript().at(29), 1);
    EXPECT_EQ(qf_CloseDoc(copy, 0), 1);

    // A missing file: 0, and with alerts allowed the host's alert.
    EXPECT_EQ(qf_OpenDoc((dir + "\\missing.fm").c_str(), 0, 0, 1, 0, 0, 0), 0u);
    EXPECT_EQ(qf_OpenDoc((dir + "\\missing.fm").c_str(), 0, 0, 0, 0, 0, 0), 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_NE(emu::alerts()[0].text.find("missing.fm"), std::string::npos);
    qf_CloseDoc(doc, 0);
}

TEST_F(OpenSave, SaveAsMovesTheDocumentAndTypesComeFromTheExtension) {
    std::string dir = bookFolder();
    FdkObjectId doc = qf_OpenDoc((dir + "\\ch1.fm").c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_NE(doc, 0u);
    std::string target = dir + "\\moved.fm";
    EXPECT_EQ(qf_SaveDocAs(doc, target.c_str(), -1, 1, 0, 0), doc);
    EXPECT_EQ(pathOf(doc), target);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_DOCUMENT);
    EXPECT_EQ(emu::lastSaveScript().at(4), 1);
    EXPECT_EQ(emu::lastSaveScript().at(5), 2);
    EXPECT_EQ(emu::lastSaveScript().at(2), 0);
    EXPECT_EQ(emu::lastSaveScript().at(19), 1);
    EXPECT_NE(docs::readFile(target).find("vexa-document"), std::string::npos);

    // Empty target: in place, type by the own extension.
    EXPECT_EQ(qf_SaveDoc(doc, ""), doc);
    EXPECT_EQ(emu::lastSaveScript().at(4), 0);
    EXPECT_EQ(pathOf(doc), target);

    // "path::application" saves XML with the structure application; the text export keeps the path.
    std::string xml = dir + "\\out.XML";
    EXPECT_EQ(qf_SaveDocAs(doc, (xml + "::MyApp").c_str(), -1, 1, 0, 0), doc);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_XML);
    EXPECT_NE(docs::readFile(xml).find("<?structure-application MyApp?>"), std::string::npos);
    // "::MyApp" on a document whose own path is XML: saved in place as XML.
    EXPECT_EQ(qf_SaveDocAs(doc, "::MyApp", -1, 1, 0, 0), doc);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_XML);
    EXPECT_EQ(emu::lastSaveScript().at(4), 1);
    EXPECT_EQ(qf_SaveDocAs(doc, (dir + "\\t.txt").c_str(), -1, 1, 0, 0), doc);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_TEXT);
    EXPECT_EQ(pathOf(doc), xml);
    // RTF: the host cannot write it, and the save reports the failure.
    EXPECT_EQ(qf_SaveDocAs(doc, (dir + "\\r.rtf").c_str(), QF_FILE_TYPE_RTF, 1, 0, 0), 0u);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_RTF);
    qf_CloseDoc(doc, 0);
}

TEST_F(OpenSave, CloseWithAndWithoutChanges) {
    std::string dir = bookFolder();
    std::string path = dir + "\\ch1.fm";
    std::string before = docs::readFile(path);
    FdkObjectId doc = qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1);
    FdkObjectId para = docs::element(doc, "Para");
    FdkTextLoc at{FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE).beg};
    FdkAddText(doc, &at, "NEW ");
    ASSERT_EQ(FdkGetInt(0, doc, FDK_P_DOC_MODIFIED), 1);
    // Without saving: the change is dropped.
    EXPECT_EQ(qf_CloseDoc(doc, 0), 1);
    EXPECT_EQ(docs::readFile(path), before);
    EXPECT_EQ(qf_CloseDoc(doc, 0), 0); // no longer open

    // Saved first: the change is in the file.
    doc = qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1);
    para = docs::element(doc, "Para");
    at = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE).beg;
    FdkAddText(doc, &at, "NEW ");
    EXPECT_EQ(qf_CloseDoc(doc, 1), 1);
    EXPECT_NE(docs::readFile(path).find("NEW "), std::string::npos);

    // A failed save leaves the document open.
    doc = qf_OpenDoc(path.c_str(), 0, 0, 1, 1, 0, 1);
    emu::injectFailure("FdkSave", 1, FDK_E_FILE_IO);
    EXPECT_EQ(qf_CloseDoc(doc, 1), 0);
    EXPECT_EQ(qf_IsDocOpen(doc), 1);
    // Books close too; ids that are no open document or book close nothing.
    FdkObjectId book = qf_OpenDoc((dir + "\\sample.book").c_str(), 0, 0, 1, 1, 0, 1);
    ASSERT_EQ(FDK_KIND_OF(book), FDK_KIND_BOOK);
    EXPECT_EQ(qf_CloseDoc(book, 0), 1);
    EXPECT_EQ(qf_CloseDoc(0, 0), 0);
    EXPECT_EQ(qf_CloseDoc(docs::element(doc, "Para"), 0), 0);
    EXPECT_EQ(qf_CloseDoc(doc, 0), 1);
}

TEST_F(OpenSave, MessageHeaderAndPromptMode) {
    qf_SetMessageHeader("", 2);
    EXPECT_EQ(qf_messageHeader, nullptr);
    EXPECT_EQ(qf_viewPromptMode, 2);
    char *client = FdkGetClientName();
    std::string name = str(client);
    qf_SetMessageHeader("Display Name", -1);
    EXPECT_STREQ(qf_messageHeader, ("--> " + name + " message <--\n\nDisplay Name").c_str());
    EXPECT_EQ(qf_viewPromptMode, 2);
}

// The builds for FrameMaker 11, 12 and 2015 ask before a visible open in a view other than WYSIWYG.
TEST_F(OpenSave, ViewSwitchQuestionByBuild) {
    std::string dir = bookFolder();
    std::string fm = dir + "\\ch1.fm";
    struct Build {
        const char *profile;
        bool asks;
    } builds[] = {{"FM2022", false}, {"FM18", false}, {"FM2020", false}, {"FM2019", false}, {"FM2015", true},
                  {"FM12", true},    {"FM11", true},  {"FM10", false},   {"FM9", false},    {"FM8", false}};
    for (const Build &b : builds) {
        ASSERT_EQ(vexa_SetProfile(b.profile), 1);
        FdkSetString(0, 0, FDK_P_SESS_VIEW, "Author View");
        emu::clearAlerts();
        qf_viewPromptMode = 1;
        if (b.asks)
            emu::answerAlerts({true});
        FdkObjectId doc = qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 0, 1);
        EXPECT_NE(doc, 0u) << b.profile;
        EXPECT_EQ(emu::alerts().size(), b.asks ? 1u : 0u) << b.profile;
        EXPECT_EQ(str(FdkGetString(0, 0, FDK_P_SESS_VIEW)), b.asks ? "WYSIWYG View" : "Author View") << b.profile;
        qf_CloseDoc(doc, 0);
    }
    vexa_SetProfile("FM2022");
}

TEST_F(OpenSave, ViewSwitchQuestionAnswersAndModes) {
    std::string dir = bookFolder();
    std::string fm = dir + "\\ch1.fm";
    vexa_SetProfile("FM11");
    FdkSetString(0, 0, FDK_P_SESS_VIEW, "Author View");

    // No: the open is abandoned and the view stays. The question names the view and the path.
    emu::answerAlerts({false});
    EXPECT_EQ(qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 0, 1), 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].kind, FDK_ALERT_YES_NO_YES);
    const std::string &q = emu::alerts()[0].text;
    EXPECT_NE(q.find("Current view: Author View\nFile path: " + fm), std::string::npos) << q;
    EXPECT_EQ(q.rfind("--> ", 0), 0u) << q;
    EXPECT_EQ(str(FdkGetString(0, 0, FDK_P_SESS_VIEW)), "Author View");
    // An invisible open and an XML file are not asked about.
    FdkObjectId hidden = qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 1, 1);
    EXPECT_NE(hidden, 0u);
    qf_CloseDoc(hidden, 0);
    EXPECT_EQ(qf_CheckFileUsable("C:\\x\\a.XML"), 1);
    EXPECT_EQ(emu::alerts().size(), 1u);

    // The header is the question's format only when it takes the view and the path; a display
    // name, or a header with other conversions, gives the built-in question.
    std::string heading = "--> " + str(FdkGetClientName()) + " message <--\n\n";
    std::string builtIn = heading + "The plugin is attempting to open a file that cannot be opened in the current "
                                    "view.";
    const struct {
        const char *header, *question;
    } headers[] = {{"Display Name", ""},
                   {"50%s %n %d Plug-in", ""},
                   {"%d views", ""},
                   {"Switch from %s to open %s?", "Switch from Author View to open "}};
    for (const auto &h : headers) {
        qf_SetMessageHeader(h.header, 1);
        emu::clearAlerts();
        emu::answerAlerts({false});
        EXPECT_EQ(qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 0, 1), 0u);
        ASSERT_EQ(emu::alerts().size(), 1u);
        const std::string &asked = emu::alerts()[0].text;
        if (*h.question) {
            EXPECT_EQ(asked, heading + h.question + fm + "?");
        } else {
            EXPECT_EQ(asked.rfind(builtIn, 0), 0u) << asked;
            EXPECT_NE(asked.find("Current view: Author View\nFile path: " + fm), std::string::npos) << asked;
            EXPECT_EQ(asked.find(h.header), std::string::npos) << asked;
        }
    }
    qf_viewPromptMode = 2;
    emu::clearAlerts();
    emu::answerAlerts({true});
    FdkObjectId doc = qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 0, 1);
    EXPECT_NE(doc, 0u);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(qf_viewPromptMode, 4);
    qf_CloseDoc(doc, 0);
    // Prompt mode 2 asked once: later opens switch silently.
    FdkSetString(0, 0, FDK_P_SESS_VIEW, "Author View");
    doc = qf_OpenDoc(fm.c_str(), 0, 0, 1, 1, 0, 1);
    EXPECT_NE(doc, 0u);
    EXPECT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(str(FdkGetString(0, 0, FDK_P_SESS_VIEW)), "WYSIWYG View");
    qf_CloseDoc(doc, 0);
    vexa_SetProfile("FM2022");
}

TEST_F(OpenSave, FixedVariantsFillTheirScripts) {
    std::string dir = bookFolder();
    std::string fm = dir + "\\ch1.fm";
    FdkObjectId d = qf_OpenDocVariant5(fm.c_str());
    ASSERT_NE(d, 0u);
    EXPECT_EQ(emu::lastOpenScript().at(5), 0);
    EXPECT_EQ(emu::lastOpenScript().at(17), 7);
    FdkObjectId d7 = qf_OpenDocVariant7(d, "");
    EXPECT_NE(d7, d);
    EXPECT_EQ(FdkGetInt(0, d7, FDK_P_DOC_SHOWN), 0);
    EXPECT_EQ(emu::lastOpenScript().at(29), 1);
    FdkObjectId d8 = qf_OpenDocVariant8(d, "");
    EXPECT_EQ(FdkGetInt(0, d8, FDK_P_DOC_SHOWN), 1);
    EXPECT_EQ(qf_SaveDocVariant5(d8, (dir + "\\v.xml").c_str()), d8);
    EXPECT_EQ(emu::lastSaveScript().at(1), FDK_FILE_XML);
    EXPECT_EQ(emu::lastSaveScript().at(5), 2);
    EXPECT_EQ(qf_SaveDocVariant1(d7, ""), d7);
    EXPECT_EQ(emu::lastSaveScript().at(4), 0);
    FdkPropVals script = FdkGetOpenDefaultParams();
    qf_FillOpenScript2(&script);
    EXPECT_EQ(script.val[FdkGetPropIndex(&script, 41)].propVal.u.ival, 1);
    EXPECT_EQ(script.val[FdkGetPropIndex(&script, 5)].propVal.u.ival, 0);
    FdkFreePropVals(&script);
    for (FdkObjectId x : {d, d7, d8})
        qf_CloseDoc(x, 0);
}

} // namespace
