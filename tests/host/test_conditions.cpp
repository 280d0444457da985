// Conditional text in the host: the items that mark where character properties change, the text
// export as the host prints it (hidden conditional text and hidden rows left out), finding
// conditional text, and deleting a whole text node.
#include "host/emu/emu_internal.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

// Secret is defined hidden and Draft shown. The first Para mixes plain, Secret and Draft runs, and
// the second Para is all Secret. The table's first row carries Secret on the row element itself.
const char *kDoc = R"(<?xml version="1.0"?>
<vexa-document version="1" next-unique-id="100">
  <condition-formats><condition name="Secret" shown="0"/><condition name="Draft" shown="1"/></condition-formats>
  <element-definitions>
    <definition tag="Chapter" type="1"/>
    <definition tag="Para" type="1" paragraph-format="Body"/>
    <definition tag="Em" type="1"/>
    <definition tag="Table" type="8"/>
    <definition tag="TableBody" type="11"/>
    <definition tag="Row" type="13"/>
    <definition tag="Cell" type="14" paragraph-format="Body"/>
  </element-definitions>
  <flow name="A" main="1" structured="1">
    <element tag="Chapter">
      <element tag="Para"><text><run t="open "/><run t="secret" conditions="Secret"/><run t=" draft" conditions="Draft"/></text></element>
      <element tag="Para"><text><run t="all secret" conditions="Secret"/></text></element>
      <element tag="Para"><text><run t="lead "/></text><element tag="Em"><text><run t="only"/></text></element></element>
      <element tag="Table"><element tag="TableBody">
        <element tag="Row" conditions="Secret"><element tag="Cell"><text><run t="hidden row"/></text></element></element>
        <element tag="Row"><element tag="Cell"><text><run t="shown row"/></text></element></element>
      </element></element>
    </element>
  </flow>
</vexa-document>
)";

class Conditions : public EmuTest {
protected:
    // Saves the document as text to a temporary file and returns that file's contents.
    std::string textExport(FdkObjectId doc) {
        std::string path = docs::tempFolder() + "\\out.txt";
        EXPECT_NE(docs::save(doc, path, FDK_FILE_TEXT), 0u);
        return docs::readFile(path);
    }
};

TEST_F(Conditions, PropertyChangeItemsCutTheStringsWhereThePropertiesChange) {
    FdkObjectId doc = docs::fromText(kDoc);
    FdkObjectId para = docs::element(doc, "Para", 0);
    FdkTextRange r = FdkGetTextRange(doc, para, FDK_P_ELEM_TEXT_RANGE);
    FdkTextItems items =
        FdkGetTextForRange(doc, &r, FDK_TEXT_STRING | FDK_TEXT_PGF_BEGIN | FDK_TEXT_PGF_END | FDK_TEXT_CHAR_PROPS_CHANGE);
    std::string seen;
    for (uint32_t i = 0; i < items.len; i++) {
        const FdkTextItem &t = items.val[i];
        seen += std::to_string(t.offset) + ":";
        if (t.dataType == FDK_TEXT_STRING) {
            seen += std::string("\"") + t.u.sdata + "\" ";
            continue;
        }
        seen += t.dataType == FDK_TEXT_CHAR_PROPS_CHANGE ? "change " : t.dataType == FDK_TEXT_PGF_BEGIN ? "begin " : "end ";
        // The data of each item that is not a string is the paragraph's id.
        EXPECT_EQ(static_cast<FdkObjectId>(t.u.idata), r.beg.objId) << "the item names the paragraph";
    }
    FdkFreeTextItems(&items);
    // The runs meet at offset 5, after "open ", and at offset 11, after "secret". Each meeting
    // point is marked by a change item placed before the string.
    EXPECT_EQ(seen, "0:begin 0:\"open \" 5:change 5:\"secret\" 11:change 11:\" draft\" ") << "no change at the range's start";
    // Without the kind asked for, the strings are not cut.
    items = FdkGetTextForRange(doc, &r, FDK_TEXT_STRING);
    ASSERT_EQ(items.len, 1u);
    EXPECT_STREQ(items.val[0].u.sdata, "open secret draft");
    FdkFreeTextItems(&items);
}

TEST_F(Conditions, TheTextExportLeavesOutWhatIsHiddenUnlessAllIsShown) {
    FdkObjectId doc = docs::fromText(kDoc);
    // The Secret run goes, which leaves two spaces in "open  draft". The all-Secret paragraph and
    // the Secret row are left out whole, and each line ends in CR LF.
    EXPECT_EQ(textExport(doc), "open  draft\r\nlead only\r\nshown row\r\n");
    // Showing all conditions brings every hidden piece back.
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, 1);
    EXPECT_EQ(textExport(doc), "open secret draft\r\nall secret\r\nlead only\r\nhidden row\r\nshown row\r\n");
    // Show-all is turned off again so that the next export depends only on Secret's own shown
    // flag.
    FdkSetInt(0, doc, FDK_P_DOC_SHOW_ALL_CONDITIONS, 0);
    FdkSetInt(doc, FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Secret"), FDK_P_COND_SHOWN, 1);
    EXPECT_EQ(textExport(doc), "open secret draft\r\nall secret\r\nlead only\r\nhidden row\r\nshown row\r\n");
}

TEST_F(Conditions, FindGivesEachRunOfTheConditionThenNothingFound) {
    FdkObjectId doc = docs::fromText(kDoc);
    // The script is built from FdkAlloc and FdkStrCopy memory so that FdkFreePropVals can free all
    // of it at the end.
    FdkPropVals script{1, static_cast<FdkPropVal *>(FdkAlloc(sizeof(FdkPropVal)))};
    // The script has one property, with identifier 13 and an empty name, whose value lists the
    // condition name Secret.
    script.val[0].propIdent = 13;
    script.val[0].propName = FdkStrCopy("");
    script.val[0].propVal.valType = FDK_VAL_STRINGS;
    script.val[0].propVal.u.ssval = FdkStrings{1, static_cast<char **>(FdkAlloc(sizeof(char *)))};
    script.val[0].propVal.u.ssval.val[0] = FdkStrCopy("Secret");
    FdkTextLoc from{FdkGetTextRange(doc, docs::element(doc, "Para", 0), FDK_P_ELEM_TEXT_RANGE).beg.objId, 0};
    std::vector<std::string> found;
    // guard caps the loop at ten finds; each search starts at the end of the previous match.
    for (int guard = 0; guard < 10; guard++) {
        FdkTextRange r = FdkFind(doc, &from, &script);
        if (FdkErrno != 0)
            break;
        found.push_back(docs::textOfRange(doc, r));
        from = r.end;
    }
    EXPECT_EQ(FdkErrno, FDK_E_NOT_FOUND);
    // Only the Secret text runs are found; the Secret row's "hidden row" text is not.
    EXPECT_EQ(found, (std::vector<std::string>{"secret", "all secret"}));
    FdkFreePropVals(&script);
}

TEST_F(Conditions, DeletingTheOnlyTextOfAnElementLeavesTheElement) {
    FdkObjectId doc = docs::fromText(kDoc);
    FdkObjectId em = docs::element(doc, "Em", 0);
    FdkObjectId text = FdkGetId(doc, em, FDK_P_ELEM_FIRST_CHILD);
    FdkTextRange r = FdkGetTextRange(doc, text, FDK_P_ELEM_TEXT_RANGE);
    // The element range runs from the text node to the end of its text, with the end converted
    // from a text location.
    FdkElementRange er{{em, text, 0}, FdkTextLocToElementLoc(doc, &r.end)};
    FdkSetElementRange(0, doc, FDK_P_DOC_ELEMENT_SELECTION, &er); // the text selection follows
    EXPECT_EQ(FdkClearSelection(doc, 0), 0);
    EXPECT_EQ(FdkGetInt(doc, em, FDK_P_UNIQUE_ID) != 0, true) << "the element stays";
    // The Em element still exists but has no child left.
    EXPECT_EQ(FdkGetId(doc, em, FDK_P_ELEM_FIRST_CHILD), 0u);
    // Only the text inside Em went; the paragraph's own "lead " text stays.
    EXPECT_EQ(docs::textOf(doc, docs::element(doc, "Para", 2)), "lead ");
}

} // namespace

namespace {

// The conditions of each character of a paragraph, as read back one by one ("-" for none).
std::string conditionsOf(FdkObjectId doc, FdkObjectId pgf, int32_t length, FdkObjectId secret, FdkObjectId draft) {
    // Reads each character's conditions one at a time: S for Secret, D for Draft, ? for any other
    // condition and - for none, each followed by a space.
    std::string seen;
    for (int32_t i = 0; i < length; i++) {
        FdkTextLoc at{pgf, i};
        FdkPropVal v = FdkGetTextPropVal(doc, &at, FDK_TP_CONDITIONS);
        std::string one;
        for (uint32_t k = 0; k < v.propVal.u.isval.len; k++)
            one += static_cast<FdkObjectId>(v.propVal.u.isval.val[k]) == secret ? "S" : static_cast<FdkObjectId>(v.propVal.u.isval.val[k]) == draft ? "D" : "?";
        FdkFreePropVal(&v);
        seen += (one.empty() ? "-" : one) + " ";
    }
    return seen;
}

} // namespace

TEST_F(Conditions, ConditionListsSetInTurnReadBackAsSetOnEachCharacter) {
    // Lists of one condition, of none, of two and of one given twice, set on the characters of
    // plain text one after another: the same change met again from the same properties, a change
    // back to none and a list of two each give the text exactly its list.
    FdkObjectId doc = docs::fromText(kDoc);
    FdkObjectId secret = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Secret");
    FdkObjectId draft = FdkGetNamedObject(doc, FDK_KIND_COND_FORMAT, "Draft");
    // The third Para's text is "lead " plus "only" from Em, which is nine characters.
    FdkObjectId pgf = FdkGetTextRange(doc, docs::element(doc, "Para", 2), FDK_P_ELEM_TEXT_RANGE).beg.objId;
    // Each set puts the list conds on the characters from `from` up to `to`; later sets override
    // earlier ones.
    struct Set {
        int32_t from, to;
        std::vector<FdkObjectId> conds;
    } sets[] = {
        {0, 1, {secret}}, {1, 2, {draft}}, {2, 3, {secret, draft}}, {3, 4, {secret}},
        {4, 5, {draft, draft}}, {0, 1, {}}, {5, 7, {secret}}, {6, 7, {draft}},
    };
    for (const Set &s : sets) {
        // The ids are narrowed to int32_t for FdkInts, and v points into ids only for the duration
        // of the call.
        std::vector<int32_t> ids(s.conds.begin(), s.conds.end());
        FdkPropVal v{FDK_TP_CONDITIONS, nullptr, {FDK_VAL_INTS, {0}}};
        v.propVal.u.isval = FdkInts{static_cast<uint32_t>(ids.size()), ids.data()};
        FdkTextRange r{{pgf, s.from}, {pgf, s.to}};
        FdkSetTextPropVal(doc, &r, &v);
        EXPECT_EQ(FdkErrno, 0);
    }
    // Traced: char 0 was Secret, then cleared by the empty list; char 1 is D and char 2 has both.
    // Char 3 is S, and char 4 shows the Draft given twice read back once. Char 5 is S, char 6 went
    // from S to D, and chars 7 and 8 were never set.
    EXPECT_EQ(conditionsOf(doc, pgf, 9, secret, draft), "- D SD S D S D - - ");
}
