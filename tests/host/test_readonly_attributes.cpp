// A read-only attribute keeps its values through FdkSetAttributes.
#include <vector>

#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// The fixture adds nothing to EmuTest.
class ReadOnlyAttributesTest : public EmuTest {};

// A list that changes the read-only value is refused whole: "a" is not set to "x" either, though
// that value alone would be taken.
TEST_F(ReadOnlyAttributesTest, ChangingAReadOnlyAttributeIsRefusedWhole) {
    FdkObjectId doc = docs::fromText(R"(<vexa-document version="1">
  <element-definitions>
    <definition tag="P" type="1"><attribute name="a" type="0"/><attribute name="ro" type="0" read-only="1"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1"><element tag="P" unique-id="1"><attr name="ro"><value v="v"/></attr></element></flow>
</vexa-document>)");
    FdkObjectId p = docs::element(doc, "P");
    FdkAttributes list = FdkGetAttributes(doc, p);
    ASSERT_EQ(list.len, 2u);
    // The ro value is freed before it is replaced so that FdkFreeAttributes at the end frees only
    // kit-heap strings.
    FdkFreeString(list.val[1].values.val[0]);
    list.val[1].values.val[0] = FdkStrCopy("changed");
    FdkFreeStrings(&list.val[0].values);
    // The value array comes from FdkAlloc because FdkFreeAttributes releases it later.
    list.val[0].values.val = static_cast<char **>(FdkAlloc(sizeof(char *)));
    list.val[0].values.val[0] = FdkStrCopy("x");
    list.val[0].values.len = 1;
    FdkSetAttributes(doc, p, &list);
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
    EXPECT_EQ(docs::attr(doc, p, "ro"), "v");
    EXPECT_EQ(docs::attr(doc, p, "a"), "");
    // the same list with the read-only value unchanged is taken
    FdkFreeString(list.val[1].values.val[0]);
    // Giving back the stored value "v" unchanged makes the same list acceptable.
    list.val[1].values.val[0] = FdkStrCopy("v");
    FdkSetAttributes(doc, p, &list);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(docs::attr(doc, p, "a"), "x");
    FdkFreeAttributes(&list);
}

// The values are compared one by one, count included; case two shows that a nullptr entry matches
// a stored "".
TEST_F(ReadOnlyAttributesTest, ListsThatDifferInAnyValueAreRefused) {
    FdkObjectId doc = docs::fromText(R"(<vexa-document version="1">
  <element-definitions>
    <definition tag="P" type="1"><attribute name="ro" type="0" read-only="1"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1"><element tag="P" unique-id="1"><attr name="ro"><value v="v w"/><value v=""/></attr></element></flow>
</vexa-document>)");
    FdkObjectId p = docs::element(doc, "P");
    struct Case {
        std::vector<const char *> values;
        int errno_;
    } cases[] = {
        {{"v w", ""}, 0},
        {{"v w", nullptr}, 0},
        {{"v w"}, FDK_E_READ_ONLY},
        {{"v w", "", ""}, FDK_E_READ_ONLY},
        {{"v", "w"}, FDK_E_READ_ONLY},
        {{"v w", " "}, FDK_E_READ_ONLY},
        {{}, FDK_E_READ_ONLY},
    };
    // Each case starts from a fresh get and then checks that the stored values are still "v w" and
    // "".
    for (const Case &c : cases) {
        FdkAttributes list = FdkGetAttributes(doc, p);
        ASSERT_EQ(list.len, 1u);
        FdkStrings &values = list.val[0].values;
        FdkFreeStrings(&values);
        // For the empty case this is FdkAlloc(0), which still returns a block.
        values.val = static_cast<char **>(FdkAlloc(c.values.size() * sizeof(char *)));
        for (const char *v : c.values)
            values.val[values.len++] = v ? FdkStrCopy(v) : nullptr;
        FdkSetAttributes(doc, p, &list);
        EXPECT_EQ(FdkErrno, c.errno_) << c.values.size() << " values";
        FdkFreeAttributes(&list);
        list = FdkGetAttributes(doc, p);
        ASSERT_EQ(list.val[0].values.len, 2u);
        EXPECT_STREQ(list.val[0].values.val[0], "v w");
        EXPECT_STREQ(list.val[0].values.val[1], "");
        FdkFreeAttributes(&list);
    }
}

} // namespace
