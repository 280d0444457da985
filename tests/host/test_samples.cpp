// The sample book of the demo opens with its chapters, and its elements carry the attribute
// values the demo colors and filters by.
#include <map>
#include <set>

#include "host/emu/emu_internal.h" // the path mapping
#include "support/doc_builder.h"
#include "support/emu_test.h"

namespace {

class Samples : public EmuTest {};

std::string samplePath(const std::string &name) {
    return emu::windowsPath(std::string(VEXA_SOURCE_DIR) + "/resources/samples/" + name);
}

// Every value set on the elements under e, by attribute name.
void collect(FdkObjectId doc, FdkObjectId e, std::map<std::string, std::set<std::string>> &values) {
    for (; e; e = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING)) {
        FdkAttributes a = FdkGetAttributes(doc, e);
        for (unsigned i = 0; i < a.len; i++)
            for (unsigned v = 0; v < a.val[i].values.len; v++)
                values[a.val[i].name].insert(a.val[i].values.val[v]);
        FdkFreeAttributes(&a);
        collect(doc, FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD), values);
    }
}

TEST_F(Samples, TheBookAndItsChaptersOpenWithAudienceProductAndStatusValues) {
    FdkObjectId book = docs::open(samplePath("Sample.book"));
    ASSERT_NE(book, 0u) << emu::lastOpenFailure();
    std::map<std::string, std::set<std::string>> values;
    int chapters = 0;
    for (FdkObjectId c = FdkGetId(0, book, FDK_P_BOOK_FIRST_COMPONENT); c; c = FdkGetId(book, c, FDK_P_COMP_NEXT_IN_BOOK)) {
        char *name = FdkGetString(book, c, FDK_P_NAME);
        std::string path = name;
        FdkFreeString(name);
        FdkObjectId doc = docs::open(path);
        ASSERT_NE(doc, 0u) << path << ": " << emu::lastOpenFailure();
        collect(doc, FdkGetId(0, doc, FDK_P_HIGHEST_ELEMENT), values);
        EXPECT_TRUE(emu::documentFileText(doc) == docs::readFile(path)) << path << " saves other than it is written";
        FdkClose(doc, 1);
        chapters++;
    }
    FdkClose(book, 1);
    EXPECT_EQ(chapters, 3);
    using S = std::set<std::string>;
    EXPECT_EQ(values["audience"], (S{"advanced", "beginner", "expert", "novice"})); // two the validation scheme does not allow
    EXPECT_EQ(values["product"], (S{"A", "B"}));
    EXPECT_EQ(values["status"], (S{"draft", "final"}));
}

} // namespace
