// Graphics geometry: pages of graphics, the graphics of a frame and the imported files they refer
// to, selection, placing and fitting, and the drawing helpers.
#include <cmath>
#include <string>
#include <vector>

#include "doclib/qf_graphics.h"
#include "doclib_fixture.h"
#include "foundation/qf_lists.h"
#include "host/emu/emu_docs_control.h"

namespace {

class Graphics : public DoclibTest {
protected:
    FdkObjectId doc = 0;
    void SetUp() override {
        DoclibTest::SetUp();
        doc = docs::openFixture("graphics.fm");
        ASSERT_NE(doc, 0u);
    }
    void TearDown() override {
        FdkClose(doc, 1);
        DoclibTest::TearDown();
    }
    FdkObjectId figureFrame() { return FdkGetId(doc, docs::element(doc, "Figure"), FDK_P_ELEM_FORMATTING); }
    static std::string joined(FdkStrings list) {
        std::string out;
        for (uint32_t i = 0; i < list.len; i++)
            out += (i ? "|" : "") + std::string(list.val[i]);
        FdkFreeStrings(&list);
        return out;
    }
    std::string kinds(FdkInts list) {
        std::string out;
        for (uint32_t i = 0; i < list.len; i++)
            out += (i ? " " : "") + std::to_string(FDK_KIND_OF(static_cast<FdkObjectId>(list.val[i])));
        FdkFreeInts(&list);
        return out;
    }
    double pts(FdkObjectId obj, int prop) { return FdkMetricToDouble(FdkGetMetric(doc, obj, prop)); }
};

// The anchored frame's first graphic sits on a body page, and restricting the listing to master
// pages finds exactly one graphic, which reports a master page as its page.
TEST_F(Graphics, PagesFramesAndImportedPaths) {
    FdkObjectId frame = figureFrame();
    ASSERT_EQ(FDK_KIND_OF(frame), static_cast<unsigned>(FDK_KIND_ANCHORED_FRAME));
    // The graphic inside the anchored frame lies on the body page; the logo on the master page.
    FdkObjectId first = FdkGetId(doc, frame, FDK_P_FRAME_FIRST_GRAPHIC);
    EXPECT_EQ(FDK_KIND_OF(qf_GetGraphicPage(doc, first)), static_cast<unsigned>(FDK_KIND_BODY_PAGE));
    FdkInts masters = qf_ListImportedGraphics(doc, FDK_KIND_MASTER_PAGE, 0);
    ASSERT_EQ(masters.len, 1u);
    EXPECT_EQ(FDK_KIND_OF(qf_GetGraphicPage(doc, static_cast<FdkObjectId>(masters.val[0]))),
              static_cast<unsigned>(FDK_KIND_MASTER_PAGE));
    FdkFreeInts(&masters);

    // The frame's graphics by element, by frame, selected only, and from the selection.
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, 0, docs::element(doc, "Figure"), 0)), "20 13 20");
    // A last argument of 1 keeps only selected graphics, so one kind-20 graphic remains out of the
    // frame's three.
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, frame, 0, 1)), "20");
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, 0, 0, 0)), "20 13 20"); // the selected graphic's frame
    // An element that has no frame of its own gives an empty list, which kinds renders as an empty
    // string.
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, 0, docs::element(doc, "Para"), 0)), "");

    // keepEmpty 1 keeps the empty path of the frame's middle graphic as an empty entry (the "||").
    // slashMode 3 turns backslashes into forward slashes, and 2 appends the forward-slash copies
    // after the paths as stored.
    struct P {
        int keepEmpty, slashMode;
        const char *paths;
    } cases[] = {
        {0, 0, "C:\\art\\one.png|D:\\shared\\art\\two.tif"},
        {1, 0, "C:\\art\\one.png||D:\\shared\\art\\two.tif"},
        {0, 3, "C:/art/one.png|D:/shared/art/two.tif"},
        {0, 2, "C:\\art\\one.png|D:\\shared\\art\\two.tif|C:/art/one.png|D:/shared/art/two.tif"},
    };
    for (const P &c : cases)
        EXPECT_EQ(joined(qf_GetImportedGraphicPaths(doc, frame, 0, 0, c.keepEmpty, c.slashMode)), c.paths)
            << c.keepEmpty << " " << c.slashMode;

    // Paths of a list of graphics: filler, "skip", unique ids; sorting by page puts the master last.
    FdkInts all = qf_ListImportedGraphics(doc, 0, 1);
    EXPECT_EQ(all.len, 4u); // the master logo, two in the figure, the empty one in the notes
    // With the filler "Skip" the graphic with no path is left out, so four graphics give three
    // paths, the master logo first.
    EXPECT_EQ(joined(qf_GraphicPathsOf(doc, &all, "Skip", 0)), "C:\\masters\\logo.png|C:\\art\\one.png|D:\\shared\\art\\two.tif");
    // With ids on, the last entry (the graphic with no path) starts with the filler followed by
    // "::". The substring takes exactly those 8 characters.
    std::string withIds = joined(qf_GraphicPathsOf(doc, &all, "(none)", 1));
    EXPECT_EQ(withIds.substr(withIds.rfind('|') + 1, 8), "(none)::");
    // The output list starts empty and is filled by the sort.
    FdkInts sorted{0, nullptr};
    qf_SortGraphicsByPage(doc, &all, &sorted);
    ASSERT_EQ(sorted.len, 4u);
    // all.val[0] is the master logo, and sorting by page moves it to index 3, the last.
    EXPECT_EQ(sorted.val[3], all.val[0]);
    FdkFreeInts(&sorted);
    FdkFreeInts(&all);
}

TEST_F(Graphics, SavedAndReloadedWithAnchorsAndSelection) {
    FdkObjectId frame = figureFrame();
    FdkTextLoc anchor = FdkGetTextLoc(doc, frame, FDK_P_ANCHOR);
    EXPECT_EQ(anchor.offset, 4); // after "See "
    // The first graphic is deselected before saving so the reload can check that no selection
    // comes back.
    FdkSetInt(doc, FdkGetId(doc, frame, FDK_P_FRAME_FIRST_GRAPHIC), FDK_P_GRAPHIC_SELECTED, 0);
    FdkSetMetric(doc, frame, FDK_P_GRAPHIC_ROTATION, FdkMetricFromDouble(30));
    std::string path = docs::tempFolder() + "\\g.fm";
    ASSERT_NE(docs::save(doc, path), 0u);
    // The dump taken before closing must equal the dump of the reopened file, so the whole
    // document is round-tripped.
    std::string before = emu::dumpDocument(doc);
    FdkClose(doc, 1);
    // doc now holds the reopened document, so TearDown closes that one rather than the closed
    // original.
    doc = docs::open(path);
    ASSERT_NE(doc, 0u);
    EXPECT_EQ(emu::dumpDocument(doc), before);
    // Ids are looked up again because the old ones belonged to the document that was closed.
    frame = figureFrame();
    EXPECT_DOUBLE_EQ(pts(frame, FDK_P_GRAPHIC_ROTATION), 30);
    EXPECT_EQ(FdkGetTextLoc(doc, frame, FDK_P_ANCHOR).offset, 4);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_SELECTED_GRAPHIC), 0u);
    EXPECT_EQ(joined(qf_GetImportedGraphicPaths(doc, frame, 0, 0, 0, 0)), "C:\\art\\one.png|D:\\shared\\art\\two.tif");
}

TEST_F(Graphics, DeselectShowAndFlowClearing) {
    FdkObjectId frame = figureFrame();
    // The second graphic in the frame, the kind-13 one in "20 13 20".
    FdkObjectId rect = FdkGetId(doc, FdkGetId(doc, frame, FDK_P_FRAME_FIRST_GRAPHIC), FDK_P_GRAPHIC_NEXT_IN_FRAME);
    FdkSetInt(doc, rect, FDK_P_GRAPHIC_SELECTED, 1);
    qf_DeselectAllGraphics(doc);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_SELECTED_GRAPHIC), 0u);
    // Showing the graphic selects it alone: it is the first selected graphic and has no next
    // selected one.
    qf_ShowGraphic(doc, rect, 0);
    EXPECT_EQ(FdkGetId(0, doc, FDK_P_DOC_FIRST_SELECTED_GRAPHIC), rect);
    EXPECT_EQ(FdkGetId(doc, rect, FDK_P_GRAPHIC_NEXT_SELECTED), 0u);

    // The notes flow is the one following the document's first flow.
    FdkObjectId notesFlow = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_FIRST_FLOW), FDK_P_FLOW_NEXT);
    FdkTextRange whole = qf_GetFlowTextRange(doc, notesFlow);
    EXPECT_EQ(docs::textOfRange(doc, whole), "An inline frame here\n");
    // Clearing a flow leaves just a paragraph end, so its text becomes "\n".
    qf_ClearFlow(doc, notesFlow);
    EXPECT_EQ(docs::textOfRange(doc, qf_GetFlowTextRange(doc, notesFlow)), "\n");
    FdkObjectId mainFlow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    qf_ClearFlow(doc, mainFlow);
    FdkObjectId root = FdkGetId(doc, mainFlow, FDK_P_HIGHEST_ELEMENT);
    // The main flow is structured: after clearing, its root element is either gone or has no
    // children. The dump is printed on failure.
    EXPECT_TRUE(root == 0 || FdkGetId(doc, root, FDK_P_ELEM_FIRST_CHILD) == 0) << emu::dumpDocument(doc);
}

TEST_F(Graphics, PlacingRotatedBoxes) {
    FdkObjectId frame = figureFrame(); // 200 x 100 points, border 1
    // Worked numbers: the centre x of 50, plus the border of 1, minus half the width of 40 gives X
    // 31. y 20 is counted from the frame bottom, so Y is 100 - (20 + 1 + 5), with 5 being half the
    // height of 10.
    FdkObjectId box = qf_PlaceBoxInFrame(doc, frame, 0, FDK_KIND_RECTANGLE, 50, 20, 10, 40, 1);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(FdkGetId(doc, box, FDK_P_PARENT_FRAME), frame);
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, frame, 0, 0)), "20 13 20 13");
    EXPECT_DOUBLE_EQ(pts(box, FDK_P_GRAPHIC_X), 50 + 1 - 20);
    EXPECT_DOUBLE_EQ(pts(box, FDK_P_GRAPHIC_Y), 100 - (20 + 1 + 5));
    EXPECT_DOUBLE_EQ(pts(box, FDK_P_GRAPHIC_WIDTH), 40);
    // An x of -10000 leaves X at 31. With 0, 0 the Y becomes 99, the frame height 100 less the
    // border 1.
    qf_PlaceObjectInFrame(doc, frame, box, -10000, 0);
    EXPECT_DOUBLE_EQ(pts(box, FDK_P_GRAPHIC_X), 31);
    qf_PlaceObjectInFrame(doc, frame, box, 0, 0);
    EXPECT_DOUBLE_EQ(pts(box, FDK_P_GRAPHIC_Y), 99);

    // Expected bounding extents: at 30 degrees the height is 10·cos30 + 40·sin30 ≈ 28.66 and the
    // width is 40·cos30 + 10·sin30 ≈ 39.64. At 90 and 270 degrees the two sides swap.
    struct R {
        double angle, height, width;
    } cases[] = {{0, 10, 40}, {90, 40, 10}, {180, 10, 40}, {270, 40, 10}, {30, 10 * std::sqrt(3.0) / 2 + 20, 40 * std::sqrt(3.0) / 2 + 5}};
    for (const R &r : cases) {
        FdkSetMetric(doc, box, FDK_P_GRAPHIC_ROTATION, FdkMetricFromDouble(r.angle));
        EXPECT_NEAR(qf_RotatedHeight(doc, box, 0, 0, 0), r.height, 1e-3) << r.angle;
        EXPECT_NEAR(qf_RotatedWidth(doc, box, 0, 0, 0), r.width, 1e-3) << r.angle;
    }
    // At 30 degrees the height can be solved so that the rotated height becomes 50, and the call
    // reports 1.
    EXPECT_EQ(qf_SetHeightForRotatedExtent(doc, box, 50), 1);
    EXPECT_NEAR(qf_RotatedHeight(doc, box, 0, 0, 0), 50, 1e-3);
    FdkSetMetric(doc, box, FDK_P_GRAPHIC_ROTATION, FdkMetricFromDouble(90));
    EXPECT_EQ(qf_SetWidthForRotatedExtent(doc, box, 50), 0); // along the other axis: nothing to solve
}

TEST_F(Graphics, FittingFramesAndGraphics) {
    FdkObjectId frame = figureFrame(); // 200 x 100, border 1; graphics at (10, 10) 50 x 25,
    FdkInts g = qf_GetFrameGraphics(doc, frame, 0, 0); // (100, 20) 20 x 20, (20, 50) 25 x 10
    ASSERT_EQ(g.len, 3u);
    FdkObjectId one = static_cast<FdkObjectId>(g.val[0]), rect = static_cast<FdkObjectId>(g.val[1]);
    FdkFreeInts(&g);
    // The graphics span x 10 to 120 and y 10 to 60, so 110 x 50. Adding a margin of 5 on each side
    // (10) and a border of 1 on each side (2) gives 122 x 62. The first graphic moves to X 5 + 1 =
    // 6, and the rectangle's Y moves from 20 to 20 - 10 + 6 = 16.
    EXPECT_EQ(qf_FitFrameToGraphics(doc, one, 0, 1, 5), 1);
    EXPECT_DOUBLE_EQ(pts(frame, FDK_P_GRAPHIC_WIDTH), 110 + 10 + 2);
    EXPECT_DOUBLE_EQ(pts(frame, FDK_P_GRAPHIC_HEIGHT), 50 + 10 + 2);
    EXPECT_DOUBLE_EQ(pts(one, FDK_P_GRAPHIC_X), 6);
    EXPECT_DOUBLE_EQ(pts(rect, FDK_P_GRAPHIC_Y), 16);
    // Without the border, and with the frame rotated meanwhile (the angle is put back).
    FdkSetMetric(doc, frame, FDK_P_GRAPHIC_ROTATION, FdkMetricFromDouble(90));
    // Given the frame itself with no border and no margin, the frame shrinks to the 110-wide span.
    // The first graphic goes to X 0 and the earlier 90-degree rotation is restored.
    EXPECT_EQ(qf_FitFrameToGraphics(doc, 0, frame, 0, 0), 1);
    EXPECT_DOUBLE_EQ(pts(frame, FDK_P_GRAPHIC_WIDTH), 110);
    EXPECT_DOUBLE_EQ(pts(one, FDK_P_GRAPHIC_X), 0);
    EXPECT_DOUBLE_EQ(pts(frame, FDK_P_GRAPHIC_ROTATION), 90);
    FdkSetMetric(doc, frame, FDK_P_GRAPHIC_ROTATION, 0);

    // The selected rectangle scaled into its 110 x 50 frame less border and margin.
    qf_ShowGraphic(doc, rect, 0);
    // A zero document makes the selection decide the graphic. The 110 x 50 frame less a border of
    // 2 and margins of 8 leaves 100 x 40. The 20 x 20 square keeps its shape, so the height limits
    // it to 40 x 40, and X becomes 1 + 4 = 5.
    EXPECT_EQ(qf_FitGraphicToFrame(0, 0, 0, 1, 4), 1);
    EXPECT_DOUBLE_EQ(pts(rect, FDK_P_GRAPHIC_WIDTH), 40);
    EXPECT_DOUBLE_EQ(pts(rect, FDK_P_GRAPHIC_HEIGHT), 40);
    EXPECT_DOUBLE_EQ(pts(rect, FDK_P_GRAPHIC_X), 5);
    qf_DeselectAllGraphics(doc);
    EXPECT_EQ(qf_FitGraphicToFrame(doc, 0, 0, 1, 4), 0); // nothing selected, nothing given
    EXPECT_EQ(qf_FitFrameToGraphics(doc, FdkGetId(0, doc, FDK_P_DOC_FIRST_GRAPHIC), 0, 1, 0), 0); // on a page
}

TEST(GraphicsGeometry, PointsCirclesAndEllipses) {
    EXPECT_DOUBLE_EQ(qf_Distance(0, 0, 3, 4), 5);
    EXPECT_DOUBLE_EQ(qf_Distance(-1, -1, -1, -1), 0);
    // d1 and d2 are diameters, so equal circles with diameter 2 touch at a centre distance of 2
    // and are apart at 2.01. With corners set, x and y are a corner and the centre lies at (x +
    // d/2, y - d/2).
    struct C {
        double x1, y1, d1, x2, y2, d2;
        int corners, touch;
    } circles[] = {
        {0, 0, 2, 2, 0, 2, 0, 1},   // touching
        {0, 0, 2, 2.01, 0, 2, 0, 0}, // apart
        {0, 0, 4, 1, 1, 1, 0, 1},   // one inside the other
        {0, 0, 2, 2, 0, 2, 1, 1},   // corners of equal circles: same distance
        {0, 0, 2, 2, 0, 4, 1, 0},   // centres (1, -1) and (4, -2): 3.16 apart, radii 3
    };
    for (const C &c : circles)
        EXPECT_EQ(qf_CirclesTouch(c.x1, c.y1, c.d1, c.x2, c.y2, c.d2, c.corners), c.touch) << c.x2 << " " << c.d2;
    double x = 0, y = 0;
    // 25 is a percentage of the way from (10, 20) towards (20, 0). A quarter of (10, -20) is (2.5,
    // -5), which gives (12.5, 15).
    qf_MoveTowards(10, 20, 20, 0, 25, &x, &y);
    EXPECT_DOUBLE_EQ(x, 12.5);
    EXPECT_DOUBLE_EQ(y, 15);

    // Points are given in ten-thousandths, with half-axes of w/2 and h/2. For example, w 4 and h 2
    // give (20000, 0) and (0, 10000). A step of 120 gives three points, where 8660 is sin 60 ×
    // 10000 rounded. An angle of 90 rotates the start point to (0, -20000). A step of 0 gives no
    // points.
    struct E {
        double cx, cy, w, h, step, angle;
        std::vector<int> points;
    } ellipses[] = {
        {0, 0, 4, 2, 90, 0, {20000, 0, 0, 10000, -20000, 0, 0, -10000}},
        {1, 1, 2, 2, 180, 0, {20000, 10000, 0, 10000}},
        {0, 0, 4, 2, 90, 90, {0, -20000, 10000, 0, 0, 20000, -10000, 0}},
        {0, 0, 2, 2, 120, 0, {10000, 0, -5000, 8660, -5000, -8660}},
        {0, 0, 2, 2, 0, 0, {}},
    };
    for (const E &e : ellipses) {
        FdkInts pts = qf_EllipsePoints(e.cx, e.cy, e.w, e.h, e.step, e.angle);
        std::vector<int> got(pts.val, pts.val + pts.len);
        EXPECT_EQ(got, e.points) << e.step << " " << e.angle;
        FdkFreeInts(&pts);
    }
}

} // namespace

namespace {

// Flattens a polyline's points into x, y, x, y doubles and frees the point list.
std::vector<double> pointsOf(FdkObjectId doc, FdkObjectId line) {
    FdkPoints p = FdkGetPoints(doc, line, FDK_P_POLYLINE_POINTS);
    std::vector<double> out;
    for (uint32_t i = 0; i < p.len; i++) {
        out.push_back(FdkMetricToDouble(p.val[i].x));
        out.push_back(FdkMetricToDouble(p.val[i].y));
    }
    FdkFreePoints(&p);
    return out;
}

TEST_F(Graphics, LinesAndPlottedPointsKeptOverSaveAndReload) {
    FdkObjectId frame = figureFrame(); // 200 x 100 points
    // Points are mapped into the frame: x gains the border 1, and y becomes 100 - (y + 1). So (10,
    // 20) becomes (11, 79) and (110, 70) becomes (111, 29).
    FdkObjectId line = qf_PlaceLineInFrame(doc, frame, 0, 10, 20, 110, 70);
    ASSERT_NE(line, 0u);
    EXPECT_EQ(pointsOf(doc, line), (std::vector<double>{11, 79, 111, 29}));
    // Passing an existing line reuses it: the same id comes back with its points replaced.
    EXPECT_EQ(qf_PlaceLineInFrame(doc, frame, line, 0, 0, 1, 1), line);
    EXPECT_EQ(pointsOf(doc, line), (std::vector<double>{1, 99, 2, 98}));

    // With the divisor 10 the pairs become the points (10, 20), (30, 40) and (50, 0), so three
    // points are counted.
    int32_t xy[] = {100, 200, 300, 400, 500, 0, 7};
    FdkInts pairs{7, xy}; // the odd last value has no partner
    // A dot size of 4 and a line border of 2 add a kind-13 dot and a kind-17 line for each point.
    // They follow the existing "20 13 20" and the kind-17 line placed above.
    EXPECT_EQ(qf_PlotPoints(doc, frame, 4, 2, &pairs, 10), 3);
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, frame, 0, 0)), "20 13 20 17 13 17 13 17 13 17");
    FdkInts all = qf_GetFrameGraphics(doc, frame, 0, 0);
    FdkObjectId dot = static_cast<FdkObjectId>(all.val[4]), first = static_cast<FdkObjectId>(all.val[5]);
    FdkObjectId last = static_cast<FdkObjectId>(all.val[9]);
    FdkFreeInts(&all);
    EXPECT_DOUBLE_EQ(pts(dot, FDK_P_GRAPHIC_X), 10 + 1 - 2); // centred, inside the border
    EXPECT_DOUBLE_EQ(pts(dot, FDK_P_GRAPHIC_WIDTH), 4);
    // The plotted dots have no fill.
    EXPECT_EQ(FdkGetInt(doc, dot, FDK_P_GRAPHIC_FILL), 0);
    EXPECT_EQ(pointsOf(doc, first), (std::vector<double>{51, 99, 11, 79})); // from the last point to the first
    EXPECT_EQ(pointsOf(doc, last), (std::vector<double>{31, 59, 51, 99}));
    EXPECT_DOUBLE_EQ(pts(last, FDK_P_GRAPHIC_BORDER), 2);
    EXPECT_EQ(qf_PlotPoints(doc, frame, 0, 0, &pairs, 0), 3); // divisor 0 counts as 1, nothing drawn
    EXPECT_EQ(kinds(qf_GetFrameGraphics(doc, frame, 0, 0)), "20 13 20 17 13 17 13 17 13 17");

    std::string path = docs::tempFolder() + "\\lines.fm";
    ASSERT_NE(docs::save(doc, path), 0u);
    // The saved file is opened as a second document, which the test closes itself; the fixture's
    // doc stays open for TearDown.
    FdkObjectId again = docs::open(path, true, false, true);
    FdkObjectId reframe = FdkGetId(again, docs::element(again, "Figure"), FDK_P_ELEM_FORMATTING);
    FdkInts kept = qf_GetFrameGraphics(again, reframe, 0, 0);
    ASSERT_EQ(kept.len, 10u);
    // The tenth graphic keeps the line from (30, 40) to (50, 0) after the reload.
    EXPECT_EQ(pointsOf(again, static_cast<FdkObjectId>(kept.val[9])), (std::vector<double>{31, 59, 51, 99}));
    FdkFreeInts(&kept);
    FdkClose(again, 1);
}

TEST_F(Graphics, FilesImportedAtTheSelection) {
    std::string dir = docs::tempFolder();
    docs::writeFile(dir + "\\pic.png", "png");
    FdkObjectId notes = FdkGetId(doc, FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW), FDK_P_FLOW_NEXT);
    // The first paragraph of the notes flow's first frame, where the selection is collapsed at
    // offset 2.
    FdkObjectId pgf = FdkGetId(doc, FdkGetId(doc, notes, FDK_P_FLOW_FIRST_FRAME), FDK_P_FRAME_FIRST_PGF);
    FdkTextRange at{{pgf, 2}, {pgf, 2}};
    FdkSetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION, &at);
    // Counts every imported graphic, with the third argument 1 as in the listing that includes the
    // graphic with no path.
    auto count = [&]() {
        FdkInts all = qf_ListImportedGraphics(doc, 0, 1);
        uint32_t n = all.len;
        FdkFreeInts(&all);
        return n;
    };
    uint32_t before = count();
    EXPECT_EQ(qf_ImportFileAtSelection(doc, (dir + "\\pic.png").c_str(), 1, 0, 0), 1);
    // A file that does not exist returns 0 and adds nothing, so the count grows by exactly one.
    EXPECT_EQ(qf_ImportFileAtSelection(doc, (dir + "\\missing.png").c_str(), 1, 0, 0), 0);
    FdkInts imported = qf_ListImportedGraphics(doc, 0, 0);
    // The newest import is the last entry, and its file property is the path that was given.
    std::string last = str(FdkGetString(doc, static_cast<FdkObjectId>(imported.val[imported.len - 1]), FDK_P_GRAPHIC_FILE));
    EXPECT_EQ(last, dir + "\\pic.png");
    EXPECT_EQ(count(), before + 1);
    FdkFreeInts(&imported);
    // The imported file's frame is anchored where the selection was, and saved there.
    std::string file = emu::documentFileText(doc);
    // On failure the saved text is printed from "Notes" onward.
    EXPECT_NE(file.find("<frame offset=\"2\">"), std::string::npos) << file.substr(file.find("Notes"));
    EXPECT_NE(file.find("<graphic kind=\"20\" file=\"" + dir + "\\pic.png\""), std::string::npos);
}

} // namespace
