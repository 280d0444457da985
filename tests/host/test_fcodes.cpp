// Function codes run on the active document, and the recorded book-update parameters.
#include "host/emu/emu_docs_control.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class Fcodes : public EmuTest {};

// Traced from the cases: 4050 turns 0 into 1, 1 into 0 and 2 into 1, while 4061 turns 0 into 2, 2
// into 0 and 1 into 2. Each code therefore sets its own value, or sets 0 when that value is
// already set.
TEST_F(Fcodes, BoundaryTogglesActOnTheActiveDocument) {
    FdkObjectId doc = docs::openFixture("sample.fm");
    ASSERT_NE(doc, 0u);
    struct Case {
        int start, code, after;
    } cases[] = {{0, 4050, 1}, {1, 4050, 0}, {2, 4050, 1}, {0, 4061, 2}, {2, 4061, 0}, {1, 4061, 2}};
    for (const Case &c : cases) {
        FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, c.start);
        // FdkExecuteFcodes takes an array and a count, so a single code is passed by its address.
        int32_t code = c.code;
        EXPECT_EQ(FdkExecuteFcodes(&code, 1), 0);
        EXPECT_EQ(FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES), c.after) << c.start << " " << c.code;
    }
    // Two codes in a row, and an unknown code.
    FdkSetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES, 0);
    int32_t two[] = {4050, 4061};
    // Starting from 0, 4050 gives 1 and then 4061 gives 2.
    EXPECT_EQ(FdkExecuteFcodes(two, 2), 0);
    EXPECT_EQ(FdkGetInt(0, doc, FDK_P_ELEMENT_BOUNDARIES), 2);
    int32_t unknown = 1;
    // An unknown code both returns FDK_E_BAD_ARGUMENT and sets FdkErrno to it.
    EXPECT_EQ(FdkExecuteFcodes(&unknown, 1), FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);

    // A hidden document is not active: nothing changes in it.
    FdkObjectId hidden = docs::openFixture("ch1.fm", false);
    int32_t code = 4050;
    FdkExecuteFcodes(&code, 1);
    EXPECT_EQ(FdkGetInt(0, hidden, FDK_P_ELEMENT_BOUNDARIES), 0);
    FdkClose(hidden, 1);
    FdkClose(doc, 1);
    // With both documents closed there is no active document, so the code fails with
    // FDK_E_BAD_OBJECT.
    EXPECT_EQ(FdkExecuteFcodes(&code, 1), FDK_E_BAD_OBJECT);
}

// Only entry 7 is changed from the defaults; the recorded script shows 7 as 1 and entry 8 still 0.
TEST_F(Fcodes, UpdateBookRecordsItsParameters) {
    FdkObjectId book = docs::openFixture("sample.book");
    ASSERT_NE(book, 0u);
    FdkPropVals params = FdkGetUpdateBookDefaultParams();
    params.val[FdkGetPropIndex(&params, 7)].propVal.u.ival = 1;
    FdkPropVals ret{0, nullptr};
    EXPECT_EQ(FdkUpdateBook(book, &params, &ret), 0);
    FdkFreePropVals(&params);
    FdkFreePropVals(&ret);
    EXPECT_EQ(emu::lastUpdateBookScript().at(7), 1);
    EXPECT_EQ(emu::lastUpdateBookScript().at(8), 0);
    FdkClose(book, 1);
}

} // namespace
