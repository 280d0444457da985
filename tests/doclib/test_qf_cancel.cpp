// The user's cancel, the session switches, element boundaries, text insets and the book update.
#include "doclib_fixture.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_docs_control.h"

namespace {

// Adds nothing to DoclibTest; it only groups these tests.
class Cancel : public DoclibTest {};

TEST_F(Cancel, EscAskedAndConfirmedOrDeclined) {
    // No Esc: no question at all.
    EXPECT_EQ(qf_CheckUserCancel("Stop?"), 0);
    EXPECT_TRUE(emu::alerts().empty());

    // Esc, then No: the run goes on, nothing is recorded as a cancel, the press is consumed.
    qf_lastError = 7;
    emu::pressEsc();
    emu::answerAlerts({false});
    EXPECT_EQ(qf_CheckUserCancel("Stop the filter?"), 0);
    EXPECT_EQ(qf_userAborted, 0);
    EXPECT_EQ(qf_lastError, 7);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].text, "Stop the filter?");
    EXPECT_EQ(emu::alerts()[0].kind, FDK_ALERT_YES_NO_YES);
    // Without a new Esc the second check raises no alert, so the first check consumed the press.
    EXPECT_EQ(qf_CheckUserCancel("Stop the filter?"), 0);
    EXPECT_EQ(emu::alerts().size(), 1u);

    // Esc, then Yes, with no text: the default question; the cancel is recorded.
    emu::pressEsc();
    emu::answerAlerts({true});
    // A null text falls back to QF_CANCEL_QUESTION. Yes returns 1 and sets both qf_userAborted and
    // QF_ERR_CANCELLED.
    EXPECT_EQ(qf_CheckUserCancel(nullptr), 1);
    EXPECT_EQ(qf_userAborted, 1);
    EXPECT_EQ(qf_lastError, QF_ERR_CANCELLED);
    EXPECT_EQ(emu::alerts().back().text, QF_CANCEL_QUESTION);
}

// The first 101 polls never call FdkUserCancelled; the 102nd does, and the confirmed cancel resets
// the counter to 0. Of the following 203 polls, poll 102 checks a second time, and the remaining
// 101 fall short of a third check.
TEST_F(Cancel, LongRunsPollEvery102ndElement) {
    int counter = 0;
    emu::countersReset();
    for (int i = 0; i < 101; i++)
        EXPECT_EQ(qf_PollUserCancel(&counter, ""), 0);
    EXPECT_EQ(emu::counter("FdkUserCancelled"), 0u);
    emu::pressEsc();
    emu::answerAlerts({true});
    EXPECT_EQ(qf_PollUserCancel(&counter, ""), 1);
    EXPECT_EQ(emu::counter("FdkUserCancelled"), 1u);
    EXPECT_EQ(counter, 0);
    for (int i = 0; i < 203; i++)
        qf_PollUserCancel(&counter, "");
    EXPECT_EQ(emu::counter("FdkUserCancelled"), 2u);
}

// Batch polling must match one-by-one polling that stops at the first cancel, in result, final
// counter and number of checks. Example {101,150,2}: poll 1 is the 102nd and checks at once (check
// 1). Poll 103 is the next 102nd and makes check 2, where the cancel is confirmed.
TEST_F(Cancel, PollsMadeAtOnceCheckWhereTheSamePollsOneByOneCheck) {
    struct Case {
        int counter;    // before the polls
        uint32_t times; // the polls
        uint64_t escAt; // the check (from 1) at which the user confirms a cancel, 0 none
    };
    const Case cases[] = {{0, 0, 0},   {0, 1, 0},   {50, 51, 0},  {50, 52, 0}, {100, 1, 0},
                          {100, 2, 0}, {101, 1, 1}, {101, 150, 2}, {0, 250, 0}, {100, 3, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.counter) + " then " + std::to_string(c.times));
        int results[2], counters[2];
        uint64_t checks[2];
        for (int way = 0; way < 2; way++) {
            emu::countersReset();
            if (c.escAt) {
                // Esc is armed for the given check, counted from 1.
                emu::pressEscAtPoll(c.escAt);
                emu::answerAlerts({true});
            }
            int counter = c.counter, result = 0;
            if (way == 0)
                for (uint32_t i = 0; i < c.times && !result; i++)
                    result = qf_PollUserCancel(&counter, "");
            else
                result = qf_PollUserCancelTimes(&counter, c.times, "");
            results[way] = result;
            counters[way] = counter;
            checks[way] = emu::counter("FdkUserCancelled");
        }
        EXPECT_EQ(results[1], results[0]);
        EXPECT_EQ(results[0], c.escAt ? 1 : 0);
        EXPECT_EQ(counters[1], counters[0]);
        EXPECT_EQ(checks[1], checks[0]);
    }
}

// -1 leaves a switch as it is, and 0 or 1 sets it. The setter is called only when the value
// differs, so the second call makes no FdkSetInt.
TEST_F(Cancel, SessionSwitchesByBuild) {
    FdkSetInt(0, 0, FDK_P_SESS_DISPLAYING, 1);
    FdkSetInt(0, 0, FDK_P_SESS_SWITCH_91, 1);
    FdkSetInt(0, 0, FDK_P_SESS_SWITCH_93, 1);
    emu::countersReset();
    qf_SetSessionSwitches(-1, 0, -1);
    EXPECT_EQ(emu::counter("FdkSetInt"), 1u);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_SWITCH_91), 0);
    qf_SetSessionSwitches(-1, 0, -1); // already 0: not set again
    EXPECT_EQ(emu::counter("FdkSetInt"), 1u);
    qf_SetSessionSwitches(0, 0, 0);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 0);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_SWITCH_93), 0);
    // The builds up to FrameMaker 2015 switch 92 and 91 only.
    vexa_SetProfile("FM2015");
    qf_SetSessionSwitches(1, 1, 1);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 1);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_SWITCH_91), 1);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_SWITCH_93), 0);
    // Restores the profile so later tests run under it.
    vexa_SetProfile("FM2022");
}

TEST_F(Cancel, ElementBoundaryDisplay) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    struct Case {
        int current, wanted, after, fcodes;
    } cases[] = {{0, 1, 1, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}, {0, 2, 2, 1}, {2, 2, 2, 0}, {1, 2, 2, 1}};
    for (const Case &c : cases) {
        FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, c.current);
        emu::countersReset();
        qf_SetElementBoundaryDisplay(doc, c.wanted);
        EXPECT_EQ(FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES), c.after) << c.current << "->" << c.wanted;
        EXPECT_EQ(emu::counter("FdkExecuteFcodes"), static_cast<uint64_t>(c.fcodes));
    }
    qf_SetElementBoundaryDisplay(0x04ffffff, 1); // not a document: ignored
    FdkClose(doc, 1);
}

TEST_F(Cancel, UnlockTextInsets) {
    FdkObjectId doc = docs::fromText(R"(<vexa-document version="1">
  <text-insets><inset name="a" locked="1"/><inset name="b" locked="0"/><inset name="c" locked="1"/></text-insets>
  <flow name="A" main="1" structured="0"><paragraph><run t="x"/></paragraph></flow>
</vexa-document>)");
    // Returns the ids of the insets it unlocked: a and c, not b, which was already unlocked. A
    // second call finds nothing locked.
    FdkInts unlocked = qf_UnlockTextInsets(doc);
    ASSERT_EQ(unlocked.len, 2u);
    for (uint32_t i = 0; i < unlocked.len; i++)
        EXPECT_EQ(FdkGetInt(doc, static_cast<FdkObjectId>(unlocked.val[i]), FDK_P_INSET_LOCKED), 0);
    qf_IntListFree(&unlocked);
    FdkInts none = qf_UnlockTextInsets(doc);
    EXPECT_EQ(none.len, 0u);
    qf_IntListFree(&none);
    FdkInts noDoc = qf_UnlockTextInsets(0);
    EXPECT_EQ(noDoc.len, 0u);
    qf_IntListFree(&noDoc);
    FdkClose(doc, 1);
}

TEST_F(Cancel, UpdateBookSetsExactlyTheFlagsGivenAndReportsFailure) {
    FdkObjectId book = docs::openFixture("sample.book");
    // The flags land in fixed slots of the update script, checked one by one below. Success
    // returns 1.
    EXPECT_EQ(qf_UpdateBook(book, 1, 2, 1, 0, 1, 0, 1), 1);
    const auto &p = emu::lastUpdateBookScript();
    EXPECT_EQ(p.at(7), 1);
    EXPECT_EQ(p.at(12), 0); // 2 counts as 0
    EXPECT_EQ(p.at(8), 1);
    EXPECT_EQ(p.at(9), 0);
    EXPECT_EQ(p.at(10), 1);
    EXPECT_EQ(p.at(11), 0);
    EXPECT_EQ(p.at(4), 1);
    // No book, or an injected FdkUpdateBook failure, gives 0.
    EXPECT_EQ(qf_UpdateBook(0, 1, 1, 1, 1, 1, 1, 1), 0);
    emu::injectFailure("FdkUpdateBook", 1, FDK_E_FILE_IO);
    EXPECT_EQ(qf_UpdateBook(book, 0, 0, 0, 0, 0, 0, 0), 0);
    FdkClose(book, 1);
}

TEST_F(Cancel, UtilitiesNoLivePathCalls) {
    struct R {
        double value;
        int position;
        double expect;
    } rounds[] = {{2.5, -1, 3}, {2.49, -1, 2}, {1.25, -2, 1.3}, {1.234, -3, 1.23}, {15, 1, 20}, {149, 2, 100}, {7.7, 0, 7.7}};
    for (const R &r : rounds)
        EXPECT_DOUBLE_EQ(qf_RoundAtDigit(r.value, r.position), r.expect) << r.value << " at " << r.position;
    EXPECT_EQ(qf_RoundToInt(3.5), 4);

    FdkObjectId doc = docs::fromText(R"(<vexa-document version="1">
  <graphics><graphic kind="20" file="C:\pics.tif\a.tiff"/><graphic kind="20" file="C:\pics.tif\b.png"/></graphics>
  <flow name="A" main="1" structured="0"><paragraph><run t="x"/></paragraph></flow>
</vexa-document>)");
    // Only the file's extension changes: .tiff becomes .png, while the folder "pics.tif" keeps its
    // name. One graphic qualifies, so the result is 1.
    EXPECT_EQ(qf_RenameTiffInsetsToPng(doc), 1);
    FdkObjectId g = FdkGetId(0, doc, FDK_P_DOC_FIRST_GRAPHIC);
    EXPECT_EQ(str(FdkGetString(doc, g, FDK_P_GRAPHIC_FILE)), "C:\\pics.tif\\a.png");
    // Both graphic paths are uppercased in full, folder included.
    EXPECT_EQ(qf_UppercaseInsetPaths(doc), 2);
    EXPECT_EQ(str(FdkGetString(doc, g, FDK_P_GRAPHIC_FILE)), "C:\\PICS.TIF\\A.PNG");
    FdkClose(doc, 1);

    FdkObjectId ch1 = docs::openFixture("ch1.fm");
    FdkObjectId chapter = docs::element(ch1, "Chapter");
    struct K {
        int number;
        const char *text;
        int kind;
        const char *expect;
    } kinds[] = {{1, "", 1, "True"}, {3, "", 1, "False"}, {-4, "", 2, "-4"}, {0, "t", 3, "t"},
                 {0, "", 4, "Never"}, {2, "", 4, "Once"}, {1, "", 4, "Always"}, {1, "", 9, "Always"}};
    for (const K &k : kinds) {
        qf_SetElementAttrByKind(ch1, "Chapter", "status", k.number, k.text, k.kind);
        EXPECT_EQ(docs::attr(ch1, chapter, "status"), k.expect) << k.kind;
    }
    FdkClose(ch1, 1);

    std::string dir = bookFolder();
    // The name is found in the given folder. "..\\" climbs from the base folder "sub" to its
    // parent. A name found in neither place gives "".
    EXPECT_EQ(str(qf_LocateFile("ch1.fm", "", dir.c_str())), dir + "\\ch1.fm");
    EXPECT_EQ(str(qf_LocateFile("..\\ch2.fm", (dir + "\\sub").c_str(), "")), dir + "\\ch2.fm");
    EXPECT_EQ(str(qf_LocateFile("nothing.fm", dir.c_str(), dir.c_str())), "");
    EXPECT_EQ(qf_SetConditionsShown(0, nullptr, 1), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
    qf_AlertInteger(42);
    // The alert shows the integer after a fixed label and a blank line.
    EXPECT_EQ(emu::alerts().back().text, "Integer value: \n\n42");
}

} // namespace
