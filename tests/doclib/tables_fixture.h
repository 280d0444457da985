// The tables fixture document (tests/fixtures/tables.fm) and lookups into it.
#ifndef VEXA_TEST_TABLES_FIXTURE_H
#define VEXA_TEST_TABLES_FIXTURE_H

#include <string>
#include <vector>

#include "doclib_fixture.h"
#include "doclib/qf_text_cells.h"

class TablesTest : public DoclibTest {
protected:
    FdkObjectId doc = 0, colors = 0, plain = 0; // the titled "Scheme" table and the untitled "Plain" one
    void SetUp() override {
        DoclibTest::SetUp();
        doc = docs::openFixture("tables.fm");
        ASSERT_NE(doc, 0u) << emu::lastOpenFailure();
        colors = FdkGetId(0, doc, FDK_P_DOC_FIRST_TABLE);
        plain = FdkGetId(doc, colors, FDK_P_TABLE_NEXT);
        ASSERT_NE(plain, 0u);
    }
    // Rows of a table in order.
    std::vector<FdkObjectId> rows(FdkObjectId table) {
        std::vector<FdkObjectId> out;
        for (FdkObjectId r = FdkGetId(doc, table, FDK_P_TABLE_FIRST_ROW); r; r = FdkGetId(doc, r, FDK_P_ROW_NEXT))
            out.push_back(r);
        return out;
    }
    FdkObjectId cell(FdkObjectId row, int column) {
        FdkObjectId c = FdkGetId(doc, row, FDK_P_ROW_FIRST_CELL);
        for (int i = 1; c && i < column; i++)
            c = FdkGetId(doc, c, FDK_P_CELL_NEXT);
        return c;
    }
    std::string text(FdkObjectId pgfOrCell) {
        if (FDK_KIND_OF(pgfOrCell) == FDK_KIND_CELL)
            return str(qf_GetCellText(doc, 0, 0, pgfOrCell, 0, 0));
        return str(qf_GetText(doc, pgfOrCell, -1, 0, 0));
    }
    // The paragraph of the main flow whose text is that.
    FdkObjectId pgfWithText(const std::string &t) {
        for (FdkObjectId p = FdkGetId(0, doc, FDK_P_DOC_FIRST_PGF); p; p = FdkGetId(doc, p, FDK_P_PGF_NEXT_IN_DOC))
            if (text(p) == t)
                return p;
        return 0;
    }
    static std::vector<std::string> strings(FdkStrings list) {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < list.len; i++)
            out.emplace_back(list.val[i]);
        FdkFreeStrings(&list);
        return out;
    }
    // The same of a list held by the test, left empty.
    static std::vector<std::string> take(FdkStrings &list) {
        std::vector<std::string> out = strings(list);
        list = FdkStrings{0, nullptr};
        return out;
    }
};

#endif
