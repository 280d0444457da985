// The imported-file property of graphic elements: every path of the graphics in the element's
// anchored frame, as written and with forward slashes, in queries and comparisons.
#include <string>

#include "support/doc_builder.h"
#include "xpath/xpath_entry.h"
#include "xpath_test_support.h"

namespace {

TEST_F(XPathTest, ImportObFileReadsTheFramesGraphicPaths) {
    FdkObjectId doc = docs::openFixture("graphics.fm");
    FdkObjectId figure = docs::element(doc, "Figure");
    FdkStrings paths{0, nullptr};
    xpath_GetFmProperty(doc, figure, -1, xpath_GetFmPropCode("ImportObFile"), &paths);
    std::string joined;
    for (uint32_t i = 0; i < paths.len; i++)
        joined += (i ? "|" : "") + std::string(paths.val[i]);
    FdkFreeStrings(&paths);
    // The rectangle between them gives an empty path, kept; then the same with "/".
    EXPECT_EQ(joined, "C:\\art\\one.png||D:\\shared\\art\\two.tif|C:/art/one.png||D:/shared/art/two.tif");

    struct Q {
        const char *expression;
        uint32_t matches;
    } queries[] = {
        {"//Figure[fmprop::ImportObFile = 'C:/art/one.png']", 1},
        {"//Figure[fmprop::ImportObFile = 'D:\\shared\\art\\two.tif']", 1},
        {"//Figure[contains(fmprop::ImportObFile, 'two.tif')]", 1},
        {"//Figure[fmprop::ImportObFile = 'C:/art/three.png']", 0},
        {"//Para[fmprop::ImportObFile = 'C:/art/one.png']", 0},
    };
    for (const Q &q : queries) {
        FdkInts found = xpath_FindAll(doc, 0, q.expression, 0, nullptr, 0);
        EXPECT_EQ(found.len, q.matches) << q.expression;
        FdkFreeInts(&found);
    }
    FdkClose(doc, 1);
}

} // namespace
