// Element attributes: values of each type, defaults, splitting, missing and read-only attributes
// and their error codes, lists in memory, collections and unique ids.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "doclib/qf_attributes.h"
#include "doclib/qf_walk.h"
#include "doclib_test.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "host/emu/emu_user.h"

namespace {

// Fixture document that SetUp parses: a List root with two Item children. The first Item sets id,
// ref, refs, product, count and Flag. Its product has two values, and the first of them holds a
// double space. The second Item sets only status and product, so its other attributes fall back to
// the definitions: status defaults to draft, and the read-only locked defaults to fixed.
const char *kDoc = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="List" type="1"/>
    <definition tag="Item" type="1" paragraph-format="Body">
      <attribute name="id" type="7"/>
      <attribute name="ref" type="8"/>
      <attribute name="refs" type="9"/>
      <attribute name="status" type="0"><default v="draft"/></attribute>
      <attribute name="product" type="0"/>
      <attribute name="locked" type="0" read-only="1"><default v="fixed"/></attribute>
      <attribute name="count" type="0"/>
      <attribute name="Flag" type="0"/>
    </definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="List" unique-id="1">
      <element tag="Item" unique-id="2">
        <attr name="id"><value v="A1"/></attr>
        <attr name="ref"><value v="B2"/></attr>
        <attr name="refs"><value v="A1 B2"/></attr>
        <attr name="product"><value v="alpha  beta"/><value v="gamma"/></attr>
        <attr name="count"><value v="42"/></attr>
        <attr name="Flag"><value v="yes"/></attr>
        <text unique-id="3"><run t="first"/></text>
      </element>
      <element tag="Item" unique-id="4">
        <attr name="status"><value v="final"/></attr>
        <attr name="product"><value v="beta"/></attr>
        <text unique-id="5"><run t="second"/></text>
      </element>
    </element>
  </flow>
</vexa-document>)";

// Copies an FdkStrings into a vector without freeing it. A null val gives an empty vector, so a
// list that was never allocated compares equal to {}.
std::vector<std::string> strings(const FdkStrings &list) {
    std::vector<std::string> out;
    for (uint32_t i = 0; list.val && i < list.len; i++)
        out.emplace_back(list.val[i]);
    return out;
}

// name=v1|v2;name=...
std::string render(const FdkAttributes &list) {
    // Joins attributes with ';' and each attribute's values with '|'. An attribute with no values
    // renders as "name=", so an empty value and a missing one look the same here.
    std::string out;
    for (uint32_t i = 0; list.val && i < list.len; i++) {
        out += (i ? ";" : "") + std::string(list.val[i].name) + "=";
        for (uint32_t k = 0; k < list.val[i].values.len; k++)
            out += (k ? "|" : "") + std::string(list.val[i].values.val[k]);
    }
    return out;
}

// Each test gets a fresh document from kDoc. list is the root element, and first and second are
// the two Item elements in document order.
class AttributesTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        doc = docs::fromText(kDoc);
        list = doclib_test::root(doc);
        first = docs::element(doc, "Item");
        second = docs::element(doc, "Item", 1);
    }
    void TearDown() override {
        // qf_walkStateStack is library state that lasts for the whole session. Freeing it here
        // stops one test's walk from reaching into the next.
        FdkFreeInts(&qf_walkStateStack);
        EmuTest::TearDown();
    }
    FdkObjectId doc = 0, list = 0, first = 0, second = 0;
};

TEST_F(AttributesTest, ReadsWithDefaultsAndSplitting) {
    FdkAttributes attrs{0, nullptr};
    // Compare this with the call on first below. The 1 in the third place brings in definition
    // defaults: the second Item stores no locked value, yet it renders locked=fixed.
    ASSERT_EQ(qf_GetAttributes(doc, second, 1, 1, &attrs), 1);
    EXPECT_EQ(render(attrs), "id=;ref=;refs=;status=final;product=beta;locked=fixed;count=;Flag=");
    FdkFreeAttributes(&attrs);
    // With 0 in that place, defaults stay out, so status and locked are empty. The trailing 1
    // splits values on spaces: "alpha  beta" plus "gamma" becomes alpha|beta|gamma, and the double
    // space yields no empty token.
    ASSERT_EQ(qf_GetAttributes(doc, first, 0, 1, &attrs), 1);
    EXPECT_EQ(render(attrs), "id=A1;ref=B2;refs=A1|B2;status=;product=alpha|beta|gamma;locked=;count=42;Flag=yes");
    FdkFreeAttributes(&attrs);
    // A null document returns 0.
    EXPECT_EQ(qf_GetAttributes(0, first, 0, 0, &attrs), 0);

    char *value = nullptr;
    // On a defined but unset attribute the value comes back as "", not the sentinel. That is how
    // this case differs from the undefined name below, which returns -1.
    EXPECT_EQ(qf_GetAttrValue(doc, first, "status", &value), 3); // there, without a value
    EXPECT_STREQ(value, "");
    EXPECT_EQ(qf_GetAttrValue(doc, first, "missing", &value), -1);
    EXPECT_STREQ(value, QF_ERROR_SENTINEL);
    EXPECT_EQ(qf_GetAttrValue(doc, list, "id", &value), -1); // no attributes at all
    // Indexes count the definitions from 0, so 4 is product. Only its first stored value comes
    // back, with the double space kept. Index 8 lies past the eight definitions and gives 0 with
    // an empty value, and so does -1.
    EXPECT_EQ(qf_GetAttrValueByIndex(doc, first, 4, &value), 1);
    EXPECT_STREQ(value, "alpha  beta");
    EXPECT_EQ(qf_GetAttrValueByIndex(doc, first, 8, &value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(qf_GetAttrValueByIndex(doc, first, -1, &value), 0);
    qf_StrFree(&value);

    // The number is the definition's position: count is 6 and Flag is 7. qf_GetAttrNum compares
    // case exactly, so "flag" misses, while the NoCase variant finds Flag. A null element sets
    // QF_ERR_NO_OBJECT.
    EXPECT_EQ(qf_GetAttrNum(doc, first, "count"), 6);
    EXPECT_EQ(qf_GetAttrNum(doc, first, "flag"), -1);
    EXPECT_EQ(qf_GetAttrNumNoCase(doc, first, "flag"), 7);
    EXPECT_EQ(qf_GetAttrNum(doc, 0, "flag"), -1);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_OBJECT);

    // Splitting on single spaces here keeps the empty token between the two spaces of "alpha
    // beta". qf_GetAttributes above drops that token.
    FdkStrings values = qf_GetAttrValues(doc, first, "product", -1, 1, 0);
    EXPECT_EQ(strings(values), (std::vector<std::string>{"alpha", "", "beta", "gamma"}));
    FdkFreeStrings(&values);
    // An empty name with index 5 selects locked by position, and the last 1 fills in its default.
    // Index 99 gives an empty list, which still needs freeing.
    values = qf_GetAttrValues(doc, second, "", 5, 0, 1);
    EXPECT_EQ(strings(values), (std::vector<std::string>{"fixed"}));
    FdkFreeStrings(&values);
    values = qf_GetAttrValues(doc, second, "", 99, 0, 1);
    EXPECT_EQ(values.len, 0u);
    FdkFreeStrings(&values);
}

TEST_F(AttributesTest, TypesDefinitionsNumbersAndBooleans) {
    // Types follow the definitions, and index 1 with an empty name reaches ref. A text node has no
    // definitions, so any name gives -1 on it.
    EXPECT_EQ(qf_GetAttrType(doc, first, -1, "id"), FDK_ATTR_UNIQUE_ID);
    EXPECT_EQ(qf_GetAttrType(doc, first, 1, ""), FDK_ATTR_ID_REF);
    EXPECT_EQ(qf_GetAttrType(doc, first, -1, "refs"), FDK_ATTR_ID_REFS);
    EXPECT_EQ(qf_GetAttrType(doc, first, -1, "status"), FDK_ATTR_STRING);
    EXPECT_EQ(qf_GetAttrType(doc, first, -1, "nothing"), -1);
    EXPECT_EQ(qf_GetAttrType(doc, FdkGetId(doc, first, FDK_P_ELEM_FIRST_CHILD), -1, "id"), -1); // text node
    // Returns the position of the definition of that type: refs sits at 2. List defines no
    // attributes, so the result is -1.
    EXPECT_EQ(qf_FindAttrDefByType(doc, first, FDK_ATTR_ID_REFS), 2);
    EXPECT_EQ(qf_FindAttrDefByType(doc, list, FDK_ATTR_UNIQUE_ID), -1);

    FdkAttributeDef def{};
    ASSERT_EQ(qf_GetAttrDef(doc, first, "locked", &def), 1);
    EXPECT_STREQ(def.name, "locked");
    EXPECT_EQ(def.word2, 1);
    ASSERT_EQ(def.defValues.len, 1u);
    EXPECT_STREQ(def.defValues.val[0], "fixed");
    qf_AttrDefFree(&def);
    // When the lookup fails, def is not filled, so there is nothing to free.
    EXPECT_EQ(qf_GetAttrDef(doc, first, "nothing", &def), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_SUCH_ATTR);
    FdkStrings defaults{0, nullptr};
    // Reads the definition's default, not the element's value: first has no status of its own and
    // still gets draft.
    qf_GetAttrDefaults(doc, first, "status", -1, &defaults);
    EXPECT_EQ(strings(defaults), std::vector<std::string>{"draft"});
    FdkFreeStrings(&defaults);
    // An attribute can be checked by name or by index; index 7 is Flag. Name ref with index 8
    // still gives 0, because 8 is past the last definition.
    EXPECT_EQ(qf_IsAttrDefined(doc, first, "ref", -1), 1);
    EXPECT_EQ(qf_IsAttrDefined(doc, first, "", 7), 1);
    EXPECT_EQ(qf_IsAttrDefined(doc, first, "ref", 8), 0);
    EXPECT_EQ(qf_IsAttrDefined(0, first, "ref", -1), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);

    // Both a non-numeric value and an empty one (status is unset on first) give 0 with no error. A
    // missing attribute also gives 0, but sets QF_ERR_NO_INT_ATTR, so only qf_lastError tells
    // these cases apart.
    EXPECT_EQ(qf_GetAttrInt(doc, first, "count"), 42);
    EXPECT_EQ(qf_lastError, 0);
    EXPECT_EQ(qf_GetAttrInt(doc, first, "status"), 0);
    EXPECT_EQ(qf_lastError, 0);
    EXPECT_EQ(qf_GetAttrInt(doc, first, "nothing"), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_INT_ATTR);
    // "yes" reads as true. A missing attribute returns the default passed in, here 1, and index 7
    // reaches Flag by position.
    EXPECT_EQ(qf_GetAttrBool(doc, first, "Flag", -1, 0), 1);
    EXPECT_EQ(qf_GetAttrBool(doc, first, "nothing", -1, 1), 1);
    EXPECT_EQ(qf_GetAttrBool(doc, first, "", 7, 0), 1);
}

TEST_F(AttributesTest, WritersAndTheirErrorCodes) {
    // On success the setter returns the attribute's position (status is 3). Each failure returns
    // -1 and sets its own error code.
    EXPECT_EQ(qf_SetAttrValue(doc, second, "status", "review"), 3);
    EXPECT_EQ(docs::attr(doc, second, "status"), "review");
    EXPECT_EQ(docs::attr(doc, second, "product"), "beta"); // the others stay
    EXPECT_EQ(qf_SetAttrValue(doc, second, "nothing", "x"), -1);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_SUCH_ATTR);
    EXPECT_EQ(qf_SetAttrValue(doc, list, "status", "x"), -1);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_ATTRS);
    EXPECT_EQ(qf_SetAttrValue(0, list, "status", "x"), -1);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_DOC);
    // a read-only attribute is left as it is; the host says why
    FdkErrno = 0;
    // The call still returns locked's position, 5, but stores nothing. The stored value stays
    // empty, because the default fixed is not a stored value.
    EXPECT_EQ(qf_SetAttrValue(doc, second, "locked", "changed"), 5);
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
    EXPECT_EQ(docs::attr(doc, second, "locked"), "");

    FdkStrings two{0, nullptr};
    qf_StrListAppend(&two, "x");
    qf_StrListAppend(&two, "y");
    // The trailing 1 joins the list into the single value "x y". With 0, as below, the values are
    // stored separately, and an empty name with index 4 reaches product.
    qf_SetAttrValues(doc, second, "product", -1, &two, 1);
    FdkStrings values = qf_GetAttrValues(doc, second, "product", -1, 0, 0);
    EXPECT_EQ(strings(values), std::vector<std::string>{"x y"});
    FdkFreeStrings(&values);
    qf_SetAttrValues(doc, second, "", 4, &two, 0);
    values = qf_GetAttrValues(doc, second, "product", -1, 0, 0);
    EXPECT_EQ(strings(values), (std::vector<std::string>{"x", "y"}));
    FdkFreeStrings(&values);
    qf_SetAttrValues(doc, second, "nothing", -1, &two, 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_SUCH_ATTR);
    FdkFreeStrings(&two);

    // This setter returns 0 on failure and gives a negative index and one past the end (8)
    // different codes. qf_SetAttrInt stores -7 as text and returns count's position, 6.
    EXPECT_EQ(qf_SetAttrValueByIndex(doc, second, -1, "v"), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NEGATIVE_INDEX);
    EXPECT_EQ(qf_SetAttrValueByIndex(doc, second, 8, "v"), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_INDEX);
    EXPECT_EQ(qf_SetAttrValueByIndex(doc, list, 0, "v"), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_ATTRS);
    EXPECT_EQ(qf_SetAttrInt(doc, second, "count", -7), 6);
    EXPECT_EQ(docs::attr(doc, second, "count"), "-7");

    // count holds "-7", so appending "8" under a limit of 2 fills it. Appending "9" then changes
    // nothing but still returns 0. These errors come back as the return value itself. After "-7"
    // is appended with no limit (-1), removing "-7" leaves only "8".
    EXPECT_EQ(qf_AppendAttrValue(doc, second, "count", "8", 2), 0);
    EXPECT_EQ(qf_AppendAttrValue(doc, second, "count", "9", 2), 0); // at the limit: unchanged
    EXPECT_EQ(qf_AppendAttrValue(doc, list, "count", "9", -1), QF_ERR_NO_ATTRS);
    EXPECT_EQ(qf_AppendAttrValue(doc, 0, "count", "9", -1), QF_ERR_NO_OBJECT);
    qf_AppendAttrValue(doc, second, "count", "-7", -1);
    EXPECT_EQ(qf_RemoveAttrValue(doc, second, "count", "-7"), 0);
    values = qf_GetAttrValues(doc, second, "count", -1, 0, 0);
    EXPECT_EQ(strings(values), std::vector<std::string>{"8"});
    FdkFreeStrings(&values);

    // copy, move (1) and swap (3)
    EXPECT_EQ(qf_CopyAttrValues(doc, first, "id", -1, "ref", -1, 3), 1);
    // Mode 3 swapped id A1 and ref B2. Mode 1 then moves: status gets B2 and id is emptied. Index
    // 99 with an empty name names no attribute.
    EXPECT_EQ(docs::attr(doc, first, "ref"), "A1");
    EXPECT_EQ(docs::attr(doc, first, "id"), "B2");
    EXPECT_EQ(qf_CopyAttrValues(doc, first, "id", -1, "status", -1, 1), 1);
    EXPECT_EQ(docs::attr(doc, first, "status"), "B2");
    EXPECT_EQ(docs::attr(doc, first, "id"), "");
    EXPECT_EQ(qf_CopyAttrValues(doc, first, "id", -1, "", 99, 0), 0);
    EXPECT_EQ(qf_lastError, QF_ERR_NO_SUCH_ATTR);
}

TEST_F(AttributesTest, ListsInMemory) {
    FdkAttributes attrs{0, nullptr};
    // Two of these names differ only in case, and one is not ASCII. qf_AttrListAdd appends an
    // empty entry, which the test then names.
    for (const char *name : {"beta", "Alpha", "alpha", "\xC3\x89t\xC3\xA9", "gamma"}) {
        qf_AttrListAdd(&attrs);
        attrs.val[attrs.len - 1].name = FdkStrCopy(name);
    }
    // With 0 the lookup ignores case and finds "Alpha" at 1. With 1 it needs exact case and finds
    // nothing.
    EXPECT_EQ(qf_FindAttrInList(&attrs, "ALPHA", 0), 1);
    EXPECT_EQ(qf_FindAttrInList(&attrs, "ALPHA", 1), -1);
    // Adding the same "b" again with 0 returns 0 and adds nothing. Index 4 with an empty name
    // addresses gamma, the fifth name added, and an unknown name gives 0.
    EXPECT_EQ(qf_AttrListAddValue(&attrs, -1, "gamma", "b", 0), 1);
    EXPECT_EQ(qf_AttrListAddValue(&attrs, -1, "gamma", "b", 0), 0);
    EXPECT_EQ(qf_AttrListAddValue(&attrs, -1, "gamma", "A", 1), 1);
    EXPECT_EQ(qf_AttrListAddValue(&attrs, 4, "", "  ", 1), 1);
    EXPECT_EQ(qf_AttrListAddValue(&attrs, -1, "none", "x", 1), 0);
    // Both names and values come out sorted, so gamma's "  " comes before "A", and "A" before "b".
    qf_SortAttrList(&attrs, 1, 1);
    EXPECT_EQ(render(attrs), "Alpha=;alpha=;beta=;gamma=  |A|b;\xC3\x89t\xC3\xA9=");
    // The whitespace-only "  " counts as empty and is dropped.
    qf_AttrListRemoveEmptyValues(&attrs);
    EXPECT_EQ(render(attrs), "Alpha=;alpha=;beta=;gamma=A|b;\xC3\x89t\xC3\xA9=");
    FdkStrings order{0, nullptr};
    qf_StrListAppend(&order, "gamma");
    qf_StrListAppend(&order, "beta");
    // The listed names move to the front in the given order, and the rest keep their previous
    // order.
    qf_OrderAttrList(&attrs, &order);
    FdkFreeStrings(&order);
    EXPECT_EQ(render(attrs), "gamma=A|b;beta=;Alpha=;alpha=;\xC3\x89t\xC3\xA9=");
    // Index 1 is now beta. Its "x,,y, z" is split on both ',' and ' ', and the empty pieces are
    // dropped.
    qf_AttrListAddValue(&attrs, 1, "", "x,,y, z", 1);
    EXPECT_EQ(qf_SplitAttrValues(&attrs, ", "), 1);
    EXPECT_EQ(render(attrs), "gamma=A|b;beta=x|y|z;Alpha=;alpha=;\xC3\x89t\xC3\xA9=");

    // merge: new names added, missing values appended; read-only definitions left out
    FdkAttributes from{0, nullptr};
    // from holds first's attributes with defaults and unsplit values. The merge does not repeat
    // gamma but appends "alpha  beta". It adds the other names, including status=draft from the
    // default, and leaves out locked.
    ASSERT_EQ(qf_GetAttributes(doc, first, 1, 0, &from), 1);
    FdkAttributes into{0, nullptr};
    qf_AttrListAdd(&into);
    into.val[0].name = FdkStrCopy("product");
    qf_StrListAppend(&into.val[0].values, "gamma");
    qf_AttrListMerge(&into, &from, 1, doc, first);
    EXPECT_EQ(render(into), "product=gamma|alpha  beta;id=A1;ref=B2;refs=A1 B2;status=draft;count=42;Flag=yes");
    FdkFreeAttributes(&into);
    FdkFreeAttributes(&from);

    // Raises one OK alert and writes each attribute's block to the console. The check finds beta's
    // block with its split values.
    qf_ReportAttributes(&attrs, 1);
    ASSERT_EQ(emu::alerts().size(), 1u);
    EXPECT_EQ(emu::alerts()[0].kind, FDK_ALERT_OK);
    EXPECT_NE(emu::console().find("ATTRIBUTE:  beta\n  - allow: 0\n  - valflags: 0\n\nVALUES:\n  ->x<-\n"),
              std::string::npos);
    emu::clearConsole();
    FdkFreeAttributes(&attrs);
}

// Lists whose values are single tokens come back as they are; any empty or missing value, or one
// with a delimiter in it, is split.
TEST_F(AttributesTest, SplitsOnlyWhatNeedsSplitting) {
    // Each case gives the values of one attribute "n", the delimiters passed, and the list
    // expected after splitting.
    struct Case {
        std::vector<const char *> values;
        const char *delimiters;
        std::vector<std::string> split;
    } cases[] = {
        {{"a"}, " ", {"a"}},
        {{"a", "b"}, ", ", {"a", "b"}},
        {{"a b"}, ",", {"a b"}},
        {{"x"}, nullptr, {"x"}},
        {{"a", ""}, " ", {"a"}},
        {{nullptr, "a"}, " ", {"a"}},
        {{"a", "b c"}, " ", {"a", "b", "c"}},
        {{"ab,"}, ", ", {"ab"}},
        {{" a"}, " ", {"a"}},
        {{""}, " ", {}},
        {{}, " ", {}},
    };
    for (const Case &c : cases) {
        FdkAttributes list{0, nullptr};
        qf_AttrListAdd(&list);
        list.val[0].name = FdkStrCopy("n");
        // Starts from an initialised list, so the {} case tests a list that holds zero values.
        qf_StrListInit(&list.val[0].values, 0, 0);
        for (const char *v : c.values)
            qf_StrListAppend(&list.val[0].values, v);
        EXPECT_EQ(qf_SplitAttrValues(&list, c.delimiters), 1);
        // The failure message names the case by its first value, and guards against an empty or
        // null one.
        EXPECT_EQ(strings(list.val[0].values), c.split) << (c.values.empty() || !c.values[0] ? "" : c.values[0]);
        FdkFreeAttributes(&list);
    }
}

TEST_F(AttributesTest, CollectsDocumentValuesAndSkipsIdAttributes) {
    // This call leaves out id, ref and refs, fills defaults (draft) and splits. The call below
    // keeps them, leaves values unsplit and uses no defaults, so locked is empty.
    FdkAttributes all = qf_CollectAttrValues(doc, 0, 1, 1, 1);
    EXPECT_EQ(render(all), "status=draft|final;product=alpha|beta|gamma;locked=fixed;count=42;Flag=yes");
    FdkFreeAttributes(&all);
    all = qf_CollectAttrValues(doc, 1, 0, 0, 0);
    EXPECT_EQ(render(all), "id=A1;ref=B2;refs=A1 B2;status=final;product=alpha  beta|gamma|beta;locked=;count=42;Flag=yes");
    FdkFreeAttributes(&all);

    FdkStrings children{0, nullptr};
    // Gives one entry per child. first has no status, so it yields "", and draft is not used.
    qf_GetChildrenAttrValues(doc, list, "status", &children);
    EXPECT_EQ(strings(children), (std::vector<std::string>{"", "final"}));
    FdkFreeStrings(&children);
}

// A name of an id type on one element and of plain values on another is collected from the
// element where it holds plain values, whatever came before it.
TEST_F(AttributesTest, AnIdNameIsSkippedOnlyWhereItIsAnId) {
    // %s takes the Book's children. key is declared type 7 on Topic and type 0 on Note.
    const char *frame = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <element-definitions>
    <definition tag="Book" type="1"/>
    <definition tag="Topic" type="1" paragraph-format="Body"><attribute name="key" type="7"/></definition>
    <definition tag="Note" type="1" paragraph-format="Body"><attribute name="key" type="0"/></definition>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Book" unique-id="1">%s</element>
  </flow>
</vexa-document>)";
    const std::string topic = R"(<element tag="Topic" unique-id="%d"><attr name="key"><value v="T%d"/></attr></element>)";
    const std::string note = R"(<element tag="Note" unique-id="%d"><attr name="key"><value v="n%d"/></attr></element>)";
    // For example, element(topic, 3) gives unique-id 13 and the value T3.
    auto element = [](const std::string &pattern, int n) {
        char out[256];
        snprintf(out, sizeof out, pattern.c_str(), 10 + n, n);
        return std::string(out);
    };
    struct Case {
        std::string elements;
        const char *collected;
    } cases[] = {
        // left out until an element holds it as plain values; from then on it takes every value
        {element(topic, 1) + element(note, 2) + element(topic, 3) + element(note, 4), "key=n2|T3|n4"},
        {element(note, 1) + element(topic, 2), "key=n1|T2"},
        {element(topic, 1), ""},
    };
    for (const Case &c : cases) {
        char text[2048];
        // In the first case, T1 is skipped because key is a unique id on Topic. Once Note makes it
        // plain with n2, the later T3 is collected too.
        snprintf(text, sizeof text, frame, c.elements.c_str());
        FdkObjectId d = docs::fromText(text);
        FdkAttributes all = qf_CollectAttrValues(d, 0, 0, 0, 1);
        EXPECT_EQ(render(all), c.collected) << c.elements;
        FdkFreeAttributes(&all);
    }
}

// Many values, repeated and differing in case only, are each collected once, byte for byte, in
// the order first met, however many the attribute holds.
TEST_F(AttributesTest, CollectsEachValueOnceInTheOrderFirstMet) {
    std::string xml = "<Doc>";
    std::vector<std::string> expected;
    // The value alternates between a "v" and a "V" prefix on i/2%700. So i=0 gives v0 and i=1
    // gives V0, and at i=1400 v0 comes back, which leaves 1400 distinct values.
    for (int i = 0; i < 3000; i++) {
        std::string v = (i % 2 ? "V" : "v") + std::to_string(i / 2 % 700);
        if (std::find(expected.begin(), expected.end(), v) == expected.end())
            expected.push_back(v);
        xml += "<P key=\"" + v + "\" same=\"\"/>";
    }
    xml += "</Doc>";
    FdkObjectId d = docs::fromXml(xml);
    FdkAttributes all = qf_CollectAttrValues(d, 0, 0, 0, 0);
    // Every P has an empty same, so that attribute collects a single "".
    ASSERT_EQ(all.len, 2u);
    EXPECT_EQ(strings(all.val[0].values), expected);
    EXPECT_EQ(strings(all.val[1].values), std::vector<std::string>{""});
    FdkFreeAttributes(&all);
}

TEST_F(AttributesTest, UniqueIds) {
    FdkInts ids{0, nullptr};
    // "<unique_id>" collects the values of unique-id attributes across the flow, together with
    // their elements in ids. Only first holds one.
    FdkStrings values = qf_CollectFlowAttrValues(doc, "", "<unique_id>", &ids, 0);
    EXPECT_EQ(strings(values), std::vector<std::string>{"A1"});
    ASSERT_EQ(ids.len, 1u);
    EXPECT_EQ(ids.val[0], int32_t(first));
    FdkFreeInts(&ids);
    FdkFreeStrings(&values);
    // Passing second in the third place makes the lookup give 0.
    EXPECT_EQ(qf_FindElementByUniqueId(doc, "", 0, "A1"), first);
    EXPECT_EQ(qf_FindElementByUniqueId(doc, "", second, "A1"), 0u);

    // first already has an id, so nothing is assigned. For second, the draw produces a four-letter
    // id from A to Y.
    EXPECT_EQ(qf_AssignUniqueId(doc, first, nullptr, 4, 0), 0); // has one
    ASSERT_EQ(qf_AssignUniqueId(doc, second, nullptr, 4, 0), 1);
    std::string id = docs::attr(doc, second, "id");
    ASSERT_EQ(id.size(), 4u);
    for (char c : id)
        EXPECT_TRUE(c >= 'A' && c <= 'Y') << id;
    // every one-letter id in use: the draw gives up instead of reusing one
    FdkStrings used{0, nullptr};
    for (char c = 'A'; c <= 'Y'; c++)
        qf_StrListAppend(&used, std::string(1, c).c_str());
    EXPECT_EQ(qf_AssignUniqueId(doc, second, &used, 1, 1), 0);
    EXPECT_EQ(docs::attr(doc, second, "id"), id);
    FdkFreeStrings(&used);
    // List defines no unique-id attribute, so nothing is assigned.
    EXPECT_EQ(qf_AssignUniqueId(doc, list, nullptr, 4, 1), 0); // no unique-id attribute
}

} // namespace
