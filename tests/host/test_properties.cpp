// Object ids, FdkErrno and property rows of every type.
#include "host/emu/emu_internal.h"
#include "support/emu_test.h"

namespace {

// Each Probe is added under this kind, so FDK_KIND_OF of its ids gives it back and the rows
// registered for it below answer the property calls.
constexpr uint32_t kTestKind = 120; // a kind no host object uses

// One field per property type, with starting values the tests read back: number 7, anchor offset
// 5, erange end offset 6 and locked 1.
struct Probe : emu::Object {
    int32_t number = 7;
    FdkObjectId link = 0;
    std::string text = "probe";
    std::vector<std::string> names{"a", "b"};
    std::vector<int32_t> ids{1, 2, 3};
    int32_t width = FDK_METRIC_INCH;
    std::vector<int32_t> widths{FDK_METRIC_POINT};
    FdkTextLoc anchor{0, 5};
    FdkTextRange range{{0, 1}, {0, 2}};
    FdkElementRange erange{{1, 2, 3}, {4, 5, 6}};
    // Row 11 is registered with false and refuses writes with FDK_E_READ_ONLY, so this 1 is still
    // read after a failed set to 0.
    int32_t locked = 1;
};

// Downcast used by the hand-written rows below; they are registered only for kTestKind, and make()
// adds every object of that kind as a Probe.
Probe *probe(emu::Object *o) { return static_cast<Probe *>(o); }

// Each row pairs a property number and type with a getter that fills the matching Value field and
// a setter that copies it back, both returning 0; row 8 has a nullptr setter.
EMU_REGISTER_PROPS(kTestKind) {
    using emu::PropType;
    using emu::Value;
    // A call must match the row's type: FdkGetInt on row 3, a string row, fails with
    // FDK_E_BAD_PROPERTY.
    return {
        emu::rowInt<Probe>(1, &Probe::number),
        emu::rowId<Probe>(2, &Probe::link, true),
        emu::rowString<Probe>(3, &Probe::text),
        {4, PropType::Strings, [](emu::Object *o, Value &v) { v.ss = probe(o)->names; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->names = v.ss; return 0; }},
        {5, PropType::Ints, [](emu::Object *o, Value &v) { v.is = probe(o)->ids; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->ids = v.is; return 0; }},
        {6, PropType::Metric, [](emu::Object *o, Value &v) { v.i = probe(o)->width; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->width = v.i; return 0; }},
        {7, PropType::Metrics, [](emu::Object *o, Value &v) { v.is = probe(o)->widths; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->widths = v.is; return 0; }},
        {8, PropType::TextLoc, [](emu::Object *o, Value &v) { v.tl = probe(o)->anchor; return 0; }, nullptr},
        {9, PropType::TextRange, [](emu::Object *o, Value &v) { v.tr = probe(o)->range; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->range = v.tr; return 0; }},
        {10, PropType::ElementRange, [](emu::Object *o, Value &v) { v.er = probe(o)->erange; return 0; },
         [](emu::Object *o, const Value &v) { probe(o)->erange = v.er; return 0; }},
        emu::rowInt<Probe>(11, &Probe::locked, false),
    };
}

class Properties : public EmuTest {
protected:
    // With owner 0 the object is top level and is read with docId 0; with an owner id it is read
    // with that id as docId.
    FdkObjectId make(FdkObjectId owner = 0) { return emu::objAdd(kTestKind, std::make_unique<Probe>(), owner); }
};

TEST_F(Properties, IdsCarryTheirKindAndAreNeverSmallOrReused) {
    FdkObjectId a = make(), b = make();
    EXPECT_EQ(FDK_KIND_OF(a), kTestKind);
    // Ids start above 499.
    EXPECT_GT(a, 499u);
    EXPECT_NE(a, b);
    // After removal, a new object gets a different id and the old id no longer counts as valid.
    emu::objRemove(a);
    FdkObjectId c = make();
    EXPECT_NE(c, a);
    EXPECT_EQ(FdkIsObjectValid(0, a), 0);
    EXPECT_EQ(FdkIsObjectValid(0, c), 1);
    // Id 0 is never a valid object.
    EXPECT_EQ(FdkIsObjectValid(0, 0), 0);
}

TEST_F(Properties, RowsOfEveryTypeReadAndWrite) {
    FdkObjectId p = make();
    EXPECT_EQ(FdkGetInt(0, p, 1), 7);
    FdkSetInt(0, p, 1, -4);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(FdkGetInt(0, p, 1), -4);

    FdkSetId(0, p, 2, p);
    EXPECT_EQ(FdkGetId(0, p, 2), p);

    FdkSetString(0, p, 3, "Grüße");
    char *s = FdkGetString(0, p, 3);
    EXPECT_STREQ(s, "Grüße");
    FdkFreeString(s);

    FdkStrings names = FdkGetStrings(0, p, 4);
    ASSERT_EQ(names.len, 2u);
    EXPECT_STREQ(names.val[1], "b");
    FdkSetStrings(0, p, 4, &names); // the setter copies; the caller still owns its list
    FdkFreeStrings(&names);
    // Freeing resets the list to len 0 and val null, which is why the strings tests can free the
    // same list twice.
    EXPECT_EQ(names.len, 0u);
    EXPECT_EQ(names.val, nullptr);

    FdkInts ids = FdkGetInts(0, p, 5);
    ASSERT_EQ(ids.len, 3u);
    EXPECT_EQ(ids.val[2], 3);
    FdkFreeInts(&ids);

    FdkSetMetric(0, p, 6, 2 * FDK_METRIC_INCH);
    EXPECT_EQ(FdkGetMetric(0, p, 6), 2 * FDK_METRIC_INCH);
    FdkMetrics widths = FdkGetMetrics(0, p, 7);
    EXPECT_EQ(widths.len, 1u);
    FdkFreeMetrics(&widths);

    EXPECT_EQ(FdkGetTextLoc(0, p, 8).offset, 5);
    // FDK_OFFSET_END is stored and read back as it is.
    FdkTextRange r{{p, 3}, {p, FDK_OFFSET_END}};
    FdkSetTextRange(0, p, 9, &r);
    EXPECT_EQ(FdkGetTextRange(0, p, 9).end.offset, FDK_OFFSET_END);
    EXPECT_EQ(FdkGetElementRange(0, p, 10).end.offset, 6);
}

TEST_F(Properties, FailuresSetFdkErrnoAndGiveEmptyValues) {
    FdkObjectId p = make();
    FdkObjectId stale = make();
    emu::objRemove(stale);
    // inDoc lives inside 0x04000001, so it needs that id as docId, while p, being top level,
    // refuses it.
    FdkObjectId inDoc = make(0x04000001);

    struct Case {
        const char *what;
        FdkObjectId doc, obj;
        int prop;
        int err;
    } cases[] = {
        {"stale id", 0, stale, 1, FDK_E_BAD_OBJECT},
        {"invented id", 0, 0x2A00BEEF, 1, FDK_E_BAD_OBJECT},
        {"unknown property", 0, p, 999, FDK_E_BAD_PROPERTY},
        {"wrong type", 0, p, 3, FDK_E_BAD_PROPERTY},
        {"docId of a top-level object", 0x04000001, p, 1, FDK_E_BAD_DOCID},
        {"missing docId", 0, inDoc, 1, FDK_E_BAD_DOCID},
    };
    // FdkErrno is cleared before each case so that an error left by the case before cannot make
    // this one pass.
    for (const Case &c : cases) {
        FdkErrno = 0;
        EXPECT_EQ(FdkGetInt(c.doc, c.obj, c.prop), 0) << c.what;
        EXPECT_EQ(FdkErrno, c.err) << c.what;
    }
    // A failed string get still returns an allocated empty string, which must be freed like any
    // other.
    FdkErrno = 0;
    char *s = FdkGetString(0, stale, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    EXPECT_EQ(FdkErrno, FDK_E_BAD_OBJECT);
    FdkFreeString(s);
    FdkStrings none = FdkGetStrings(0, stale, 4);
    EXPECT_EQ(none.len, 0u);
    FdkFreeStrings(&none);

    // The write is refused and the value stays 1; the next successful call sets FdkErrno back to
    // 0.
    FdkSetInt(0, p, 11, 0);
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
    EXPECT_EQ(FdkGetInt(0, p, 11), 1);
    EXPECT_EQ(FdkErrno, 0) << "a successful call clears the word";

    FdkSetString(0, p, 3, "\xC3\x28");
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT) << "invalid UTF-8 is refused";
    EXPECT_EQ(FdkGetInt(0x04000001, inDoc, 1), 7) << "an object inside a document is read with its document";
}

TEST_F(Properties, SessionPropertiesAndActiveObjects) {
    // Session properties are read on object 0 with docId 0.
    emu::setHostVersion(18, 2);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR), 18);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_HOST_MINOR), 2);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_LANGUAGE), 1);
    EXPECT_EQ(FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC), 0u);
    char *view = FdkGetString(0, 0, FDK_P_SESS_VIEW);
    EXPECT_STREQ(view, "WYSIWYG View");
    FdkFreeString(view);

    // A Probe is not a document, so it is refused as the active document.
    FdkSetId(0, 0, FDK_P_SESS_ACTIVE_DOC, make());
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT) << "only a document can be the active document";
    FdkSetInt(0, 0, FDK_P_SESS_HOST_MAJOR, 3);
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
    FdkSetInt(0, 0, FDK_P_SESS_DISPLAYING, 0);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_DISPLAYING), 0);
}

TEST_F(Properties, InjectedFailuresAndConnectionStates) {
    FdkObjectId p = make();
    // Only the second FdkGetInt fails: the first and third return 7, the second returns 0 with
    // FDK_E_BUSY.
    emu::injectFailure("FdkGetInt", 2, FDK_E_BUSY);
    EXPECT_EQ(FdkGetInt(0, p, 1), 7);
    EXPECT_EQ(FdkGetInt(0, p, 1), 0);
    EXPECT_EQ(FdkErrno, FDK_E_BUSY);
    EXPECT_EQ(FdkGetInt(0, p, 1), 7);
    emu::clearFailures();

    // While the connection reports an error, a session read returns 0 with that error; this test
    // never sets the version and expects 17 once the connection is restored.
    emu::setConnection(FDK_E_NO_CONNECTION);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR), 0);
    EXPECT_EQ(FdkErrno, FDK_E_NO_CONNECTION);
    emu::setConnection(0);
    EXPECT_EQ(FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR), 17);
}

TEST_F(Properties, CountersPerOperationAndProperty) {
    FdkObjectId p = make();
    // Counters are kept per operation name and per name and property; the total of 5 is 4
    // FdkGetInt plus 1 FdkGetString, so FdkFreeString is not counted.
    emu::countersReset();
    for (int i = 0; i < 3; i++)
        FdkGetInt(0, p, 1);
    FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    char *s = FdkGetString(0, p, 3);
    FdkFreeString(s);
    EXPECT_EQ(emu::counter("FdkGetInt"), 4u);
    EXPECT_EQ(emu::counter("FdkGetInt", 1), 3u);
    EXPECT_EQ(emu::counter("FdkGetInt", FDK_P_SESS_HOST_MAJOR), 1u);
    EXPECT_EQ(emu::counter("FdkGetString"), 1u);
    EXPECT_EQ(emu::countersTotal(), 5u);
    EXPECT_EQ(emu::countersSnapshot().at("FdkGetInt"), 4u);
    emu::countersReset();
    EXPECT_EQ(emu::counter("FdkGetInt"), 0u);
}

} // namespace
