// Graphics geometry.
#include "qf_graphics.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk_base.h"
#include "../host/fdk_doc.h"
#include "../host/fdk_props.h"
#include "../host/fdk_props_doc.h"
#include "qf_cancel.h"
#include "qf_ranges.h"
#include "qf_session_docs.h"

// Climbs one parent frame at a time until the parent is 0 and reads the page of the last frame
// reached; an object with no parent frame is asked for its own page.
FdkObjectId qf_GetGraphicPage(FdkObjectId docId, FdkObjectId objId) {
    if (!objId)
        return 0;
    FdkObjectId frame = objId;
    for (FdkObjectId up = FdkGetId(docId, frame, FDK_P_PARENT_FRAME); up; up = FdkGetId(docId, frame, FDK_P_PARENT_FRAME))
        frame = up;
    return FdkGetId(docId, frame, FDK_P_FRAME_PAGE);
}

// With only otherId, graphicId is 0, so the page lookup below yields 0 and the anchored-frame
// branch is skipped.
void qf_ShowGraphic(FdkObjectId docId, FdkObjectId graphicId, FdkObjectId otherId) {
    if (!docId || (!graphicId && !otherId))
        return;
    FdkObjectId page = qf_GetGraphicPage(docId, graphicId);
    FdkObjectId frame = 0;
    // A frame is only looked for when graphicId is given alone: either graphicId itself or its
    // parent, if that is an anchored frame.
    if (graphicId && !otherId) {
        if (FDK_KIND_OF(graphicId) == FDK_KIND_ANCHORED_FRAME)
            frame = graphicId;
        else if (FDK_KIND_OF(FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME)) == FDK_KIND_ANCHORED_FRAME)
            frame = FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME);
    }
    FdkTextLoc place{};
    if (frame) {
        // The session's current page is read and set through object 0 with the document as the
        // object.
        FdkObjectId current = FdkGetId(0, docId, FDK_P_DOC_CURRENT_PAGE);
        unsigned kind = FDK_KIND_OF(page);
        // When the target page is of a different kind (body, master or reference) from the current
        // page, the view switches to the first page of that kind, so that scrolling to the anchor
        // happens in the right page set.
        if (kind != FDK_KIND_OF(current)) {
            int first = kind == FDK_KIND_MASTER_PAGE ? FDK_P_DOC_FIRST_MASTER_PAGE
                        : kind == FDK_KIND_REF_PAGE  ? FDK_P_DOC_FIRST_REF_PAGE
                                                     : FDK_P_DOC_FIRST_BODY_PAGE;
            FdkSetId(0, docId, FDK_P_DOC_CURRENT_PAGE, FdkGetId(0, docId, first));
        }
        place = FdkGetTextLoc(docId, frame, FDK_P_ANCHOR);
    } else {
        if (page)
            FdkSetId(0, docId, FDK_P_DOC_CURRENT_PAGE, page);
        FdkObjectId parent = FdkGetId(docId, graphicId, FDK_P_PARENT_FRAME);
        place = FdkTextLoc{FdkGetId(docId, parent, FDK_P_FRAME_FIRST_PGF), 0};
    }
    // A collapsed range at the chosen spot, so the scroll only brings that place into view.
    FdkTextRange there{place, place};
    FdkScrollToText(docId, &there);
    bool among = false;
    // The next selected graphic is read before g may be deselected, so the walk never relies on
    // g's link after its selection flag is cleared.
    for (FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC); g;) {
        FdkObjectId next = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_SELECTED);
        if (g == graphicId || g == otherId)
            among = true;
        else
            FdkSetInt(docId, g, FDK_P_GRAPHIC_SELECTED, 0);
        g = next;
    }
    // When the wanted graphic was already selected it stays so and everything else is dropped;
    // otherwise graphicId, or otherId when graphicId is 0, is selected now.
    if (!among)
        FdkSetInt(docId, graphicId ? graphicId : otherId, FDK_P_GRAPHIC_SELECTED, 1);
}

namespace {

bool isAnchoredFrame(FdkObjectId id) { return FDK_KIND_OF(id) == FDK_KIND_ANCHORED_FRAME; }

double pointsOf(FdkObjectId docId, FdkObjectId obj, int prop) { return FdkMetricToDouble(FdkGetMetric(docId, obj, prop)); }

void setPoints(FdkObjectId docId, FdkObjectId obj, int prop, double points) {
    FdkSetMetric(docId, obj, prop, FdkMetricFromDouble(points));
}

char *slashed(const char *path) {
    char *out = qf_StrCopy(path);
    for (char *p = out; *p; p++)
        if (*p == '\\')
            *p = '/';
    return out;
}

// The rotation angle folded into 0 to 90 degrees as the rotated-box formulas take it.
double foldedAngle(FdkObjectId docId, FdkObjectId object) {
    // Example: a rotation of -30 gives fmod -30, then 330; 330 lies above 270, so the result is
    // 330 - 270 = 60. A rotation of 0 gives 90, which makes the rotated height equal the plain
    // height.
    double a = std::fmod(pointsOf(docId, object, FDK_P_GRAPHIC_ROTATION), 360.0);
    if (a < 0)
        a += 360.0;
    if (a <= 90)
        return 90 - a;
    if (a <= 180)
        return a - 90;
    if (a <= 270)
        return 270 - a;
    return a - 270;
}

// Only a size passed as 0 is read from the object. The border is added once to each side, not
// twice.
void sidesOf(FdkObjectId docId, FdkObjectId object, double &height, double &width, int withBorder) {
    if (height == 0)
        height = pointsOf(docId, object, FDK_P_GRAPHIC_HEIGHT);
    if (width == 0)
        width = pointsOf(docId, object, FDK_P_GRAPHIC_WIDTH);
    if (withBorder) {
        double border = pointsOf(docId, object, FDK_P_GRAPHIC_BORDER);
        height += border;
        width += border;
    }
}

// Rounding half away from zero: the rounding helper adds a half and cuts, which is right only for
// values that are not negative.
int roundedTimes10000(double v) {
    // Example: -1.23456 becomes -12345.6. Its magnitude 12345.6 rounds to 12346, and the sign is
    // restored to give -12346.
    v *= 10000;
    return static_cast<int>(v < 0 ? -qf_RoundAtDigit(-v, -1) : qf_RoundAtDigit(v, -1));
}

} // namespace

FdkInts qf_GetFrameGraphics(FdkObjectId docId, FdkObjectId frame, FdkObjectId element, int selectedOnly) {
    FdkInts out{0, nullptr};
    if (!docId)
        docId = qf_ActivateDoc(0);
    if (!docId)
        return out;
    // With neither frame nor element, the first selected graphic is used if it is an anchored
    // frame; otherwise its parent frame is used.
    if (!frame && !element) {
        frame = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC);
        if (frame && !isAnchoredFrame(frame))
            frame = FdkGetId(docId, frame, FDK_P_PARENT_FRAME);
    } else if (!frame) {
        frame = FdkGetId(docId, element, FDK_P_ELEM_FORMATTING);
    }
    // Covers frame 0, an element with no formatting object, and a selection that is not inside an
    // anchored frame. In each case the result is the empty list.
    if (!isAnchoredFrame(frame))
        return out;
    for (FdkObjectId g = FdkGetId(docId, frame, FDK_P_FRAME_FIRST_GRAPHIC); g;
         g = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_IN_FRAME))
        if (!selectedOnly || FdkGetInt(docId, g, FDK_P_GRAPHIC_SELECTED) == 1)
            qf_IntListPush(&out, static_cast<int>(g));
    return out;
}

FdkStrings qf_GetImportedGraphicPaths(FdkObjectId docId, FdkObjectId frame, FdkObjectId element, int selectedOnly,
                                      int keepEmpty, int slashMode) {
    FdkStrings out{0, nullptr};
    // Document 0 is passed on as it is, since qf_GetFrameGraphics resolves it itself. The active
    // document is then looked up again here for reading the paths.
    FdkInts graphics = qf_GetFrameGraphics(docId, frame, element, selectedOnly);
    if (!docId)
        docId = qf_ActivateDoc(0);
    for (uint32_t i = 0; i < graphics.len; i++) {
        FdkObjectId g = static_cast<FdkObjectId>(graphics.val[i]);
        // Graphics that are not insets get "" so that, with keepEmpty, the output stays aligned
        // one-to-one with the frame's graphics.
        char *path = FDK_KIND_OF(g) == FDK_KIND_INSET ? FdkGetString(docId, g, FDK_P_GRAPHIC_FILE) : qf_StrCopy("");
        if (keepEmpty || !qf_StrIsEmpty(path))
            qf_StrListAppend(&out, path);
        qf_StrFree(&path);
    }
    qf_IntListFree(&graphics);
    // The count is taken before the loop so that the copies appended in mode 2 are not visited and
    // converted again.
    uint32_t n = out.len;
    for (uint32_t i = 0; (slashMode == 2 || slashMode == 3) && i < n; i++) {
        char *converted = slashed(out.val[i]);
        if (slashMode == 3)
            qf_StrAssign(&out.val[i], converted);
        else
            qf_StrListAppend(&out, converted);
        qf_StrFree(&converted);
    }
    return out;
}

FdkStrings qf_GraphicPathsOf(FdkObjectId docId, const FdkInts *graphics, const char *filler, int withIds) {
    FdkStrings out{0, nullptr};
    for (uint32_t i = 0; graphics && i < graphics->len; i++) {
        FdkObjectId g = static_cast<FdkObjectId>(graphics->val[i]);
        char *path = FdkGetString(docId, g, FDK_P_GRAPHIC_FILE);
        // A graphic with no path either drops out (filler "skip") or takes the filler text. A null
        // filler gives "".
        if (qf_StrIsEmpty(path)) {
            if (qf_StrIEqual(filler, "skip")) {
                qf_StrFree(&path);
                continue;
            }
            qf_StrAssign(&path, filler ? filler : "");
        }
        if (withIds) {
            std::string text = std::string(path) + "::" + std::to_string(FdkGetInt(docId, g, FDK_P_UNIQUE_ID));
            qf_StrListAppend(&out, text.c_str());
        } else {
            qf_StrListAppend(&out, path);
        }
        qf_StrFree(&path);
    }
    return out;
}

FdkInts qf_ListImportedGraphics(FdkObjectId docId, int pageKind, int keepEmpty) {
    FdkInts out{0, nullptr};
    // Document 0 starts the walk at 0, so the result is empty.
    for (FdkObjectId g = docId ? FdkGetId(0, docId, FDK_P_DOC_FIRST_GRAPHIC) : 0; g;
         g = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_IN_DOC)) {
        if (FDK_KIND_OF(g) != FDK_KIND_INSET)
            continue;
        unsigned kind = FDK_KIND_OF(qf_GetGraphicPage(docId, g));
        // Graphics on a page of kind FDK_KIND_OTHER_PAGE are always skipped. A pageKind of 0
        // accepts every other kind.
        if (kind == FDK_KIND_OTHER_PAGE || (pageKind && kind != static_cast<unsigned>(pageKind)))
            continue;
        char *path = FdkGetString(docId, g, FDK_P_GRAPHIC_FILE);
        if (keepEmpty || !qf_StrIsEmpty(path))
            qf_IntListPush(&out, static_cast<int>(g));
        qf_StrFree(&path);
    }
    return out;
}

void qf_SortGraphicsByPage(FdkObjectId docId, const FdkInts *in, FdkInts *out) {
    if (!out)
        return;
    // Whatever out held before is freed, so out ends up holding only this sort's result.
    qf_IntListFree(out);
    std::unordered_map<FdkObjectId, std::vector<int>> byPage;
    // Grouping by page keeps the input order within each page. Duplicates in the input are kept,
    // and a graphic whose page is on no page chain below is never emitted.
    for (uint32_t i = 0; in && i < in->len; i++)
        byPage[qf_GetGraphicPage(docId, static_cast<FdkObjectId>(in->val[i]))].push_back(in->val[i]);
    // Body pages come first, then master pages, then reference pages. Within each kind the pages
    // follow their next-page links.
    for (int first : {FDK_P_DOC_FIRST_BODY_PAGE, FDK_P_DOC_FIRST_MASTER_PAGE, FDK_P_DOC_FIRST_REF_PAGE})
        for (FdkObjectId page = FdkGetId(0, docId, first); page; page = FdkGetId(docId, page, FDK_P_PAGE_NEXT)) {
            auto it = byPage.find(page);
            if (it != byPage.end())
                for (int g : it->second)
                    qf_IntListPush(out, g);
        }
}

FdkTextRange qf_GetFlowTextRange(FdkObjectId docId, FdkObjectId flow) {
    FdkTextRange range{};
    FdkObjectId frame = FdkGetId(docId, flow, FDK_P_FLOW_FIRST_FRAME);
    // A flow with no frame gives the zero range.
    if (!frame)
        return range;
    range.beg = FdkTextLoc{FdkGetId(docId, frame, FDK_P_FRAME_FIRST_PGF), 0};
    FdkObjectId last = 0;
    // Every frame of the flow is walked, and the last non-zero last paragraph found wins. Trailing
    // frames that hold no paragraph therefore do not empty the end.
    for (FdkObjectId f = frame; f; f = FdkGetId(docId, f, FDK_P_FRAME_NEXT_IN_FLOW))
        if (FdkObjectId p = FdkGetId(docId, f, FDK_P_FRAME_LAST_PGF))
            last = p;
    range.end = FdkTextLoc{last, FDK_OFFSET_END};
    return range;
}

void qf_ClearFlow(FdkObjectId docId, FdkObjectId flow) {
    if (!docId || !flow)
        return;
    FdkObjectId root = FdkGetId(docId, flow, FDK_P_HIGHEST_ELEMENT);
    // A highest-level element that cannot be selected whole (it has no parent to hold the
    // selection) is emptied instead.
    if (root) {
        // The two selection calls are tried in turn. If neither succeeds, nothing is deleted.
        if (!qf_SelectElementRange(docId, root, 5) && !qf_SelectElementRange(docId, root, 6))
            return;
    } else {
        FdkTextRange whole = qf_GetFlowTextRange(docId, flow);
        FdkSetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION, &whole);
    }
    FdkClearSelection(docId, 2);
}

void qf_DeselectAllGraphics(FdkObjectId docId) {
    FdkObjectId previous = 0;
    // The first selected graphic is fetched again after each deselection. Stopping when it equals
    // the one just cleared prevents an endless loop if clearing the flag did not remove it from
    // the selection.
    for (FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC); g && g != previous;
         g = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC)) {
        FdkSetInt(docId, g, FDK_P_GRAPHIC_SELECTED, 0);
        previous = g;
    }
}

double qf_Distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }

// d1 and d2 are diameters. Example: centres (0,0) and (2,0) with diameters 2 and 2 give a radius
// sum of 2 and a distance of 2, so 1: circles that just touch count.
int qf_CirclesTouch(double x1, double y1, double d1, double x2, double y2, double d2, int fromCorners) {
    // From a top-left corner, the centre lies half a diameter right and half a diameter down; y
    // grows upward here, so down means subtracting.
    if (fromCorners) {
        x1 += d1 / 2;
        y1 -= d1 / 2;
        x2 += d2 / 2;
        y2 -= d2 / 2;
    }
    return (d1 + d2) / 2 >= qf_Distance(x1, y1, x2, y2) ? 1 : 0;
}

// percent 50 gives the midpoint, 0 gives the first point and 100 the second; values beyond 100 go
// past the second point. A null output pointer is skipped.
void qf_MoveTowards(double x1, double y1, double x2, double y2, double percent, double *x, double *y) {
    if (x)
        *x = x1 + (x2 - x1) * percent / 100;
    if (y)
        *y = y1 + (y2 - y1) * percent / 100;
}

FdkInts qf_EllipsePoints(double cx, double cy, double width, double height, double stepDegrees, double angleDegrees) {
    FdkInts out{0, nullptr};
    // The negated test also rejects a NaN step, not only a step of 0 or less.
    if (!(stepDegrees > 0))
        return out;
    double c = qf_CosDeg(-angleDegrees), s = qf_SinDeg(-angleDegrees);
    // Example: step 90 with width 4, height 2, centre (0,0) and angle 0 gives four pairs: 20000,0;
    // 0,10000; -20000,0; 0,-10000. Rounding absorbs the tiny cosine of 90 degrees.
    for (double t = 0; t < 360; t += stepDegrees) {
        double ex = width / 2 * qf_CosDeg(t), ey = height / 2 * qf_SinDeg(t);
        double x = cx + ex * c - ey * s, y = cy + ex * s + ey * c;
        qf_IntListPush(&out, roundedTimes10000(x));
        qf_IntListPush(&out, roundedTimes10000(y));
    }
    return out;
}

FdkObjectId qf_PlaceBoxInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, int type, double x, double y,
                               double height, double width, int centred) {
    if (!docId || !frame)
        return 0;
    if (!object)
        object = FdkNewGraphicObject(docId, type, frame);
    if (!object)
        return 0;
    // A border thinner than 1 point still insets by 1.
    double border = std::max(1.0, pointsOf(docId, frame, FDK_P_GRAPHIC_BORDER));
    x += border - (centred ? width / 2 : 0);
    // y is flipped against the frame height. Example: frame height 100, border 1, y 10, box height
    // 20, centred gives 100 - (10 + 1 + 10) = 79.
    y = pointsOf(docId, frame, FDK_P_GRAPHIC_HEIGHT) - (y + border + (centred ? height / 2 : 0));
    setPoints(docId, object, FDK_P_GRAPHIC_X, x);
    setPoints(docId, object, FDK_P_GRAPHIC_Y, y);
    setPoints(docId, object, FDK_P_GRAPHIC_WIDTH, width);
    setPoints(docId, object, FDK_P_GRAPHIC_HEIGHT, height);
    return object;
}

void qf_PlaceObjectInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, double x, double y) {
    if (!docId || !frame || !object || x == -10000)
        return;
    double border = std::max(1.0, pointsOf(docId, frame, FDK_P_GRAPHIC_BORDER));
    setPoints(docId, object, FDK_P_GRAPHIC_X, x + border);
    setPoints(docId, object, FDK_P_GRAPHIC_Y, pointsOf(docId, frame, FDK_P_GRAPHIC_HEIGHT) - (y + border));
}

FdkObjectId qf_PlaceLineInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, double x1, double y1,
                                double x2, double y2) {
    if (!docId || !frame)
        return 0;
    if (!object)
        object = FdkNewGraphicObject(docId, FDK_KIND_POLYLINE, frame);
    if (!object)
        return 0;
    double h = pointsOf(docId, frame, FDK_P_GRAPHIC_HEIGHT);
    // Each end is shifted 1 point right, and its y is flipped against the frame height after
    // adding 1. The inset is a fixed 1 point, unlike the border-based inset of the box placement.
    FdkPoint ends[2] = {{FdkMetricFromDouble(x1 + 1), FdkMetricFromDouble(h - (y1 + 1))},
                        {FdkMetricFromDouble(x2 + 1), FdkMetricFromDouble(h - (y2 + 1))}};
    FdkPoints points{2, ends};
    // FdkErrno is cleared first, so a non-zero value afterwards can only come from setting the
    // points.
    FdkErrno = 0;
    FdkSetPoints(docId, object, FDK_P_POLYLINE_POINTS, &points);
    return FdkErrno == 0 ? object : 0;
}

int qf_PlotPoints(FdkObjectId docId, FdkObjectId frame, double dotSize, double lineWidth, const FdkInts *pairs,
                  int divisor) {
    if (!docId || !frame || !pairs || pairs->len < 2)
        return 0;
    double by = divisor ? divisor : 1;
    // A trailing unpaired value is ignored; the loop reads only complete pairs.
    uint32_t n = pairs->len / 2;
    auto at = [&](uint32_t i, int axis) { return pairs->val[2 * i + static_cast<uint32_t>(axis)] / by; };
    // The previous point starts as the last one. The first line therefore runs from the last point
    // to the first: for three points the lines are 3→1, 1→2 and 2→3, closing the shape.
    double px = at(n - 1, 0), py = at(n - 1, 1);
    for (uint32_t i = 0; i < n; i++) {
        double x = at(i, 0), y = at(i, 1);
        if (dotSize > 0) {
            // The dot is a square of dotSize on each side, centred on the point.
            FdkObjectId dot = qf_PlaceBoxInFrame(docId, frame, 0, FDK_KIND_RECTANGLE, x, y, dotSize, dotSize, 1);
            if (dot)
                FdkSetInt(docId, dot, FDK_P_GRAPHIC_FILL, 0);
        }
        if (lineWidth > 0) {
            FdkObjectId line = qf_PlaceLineInFrame(docId, frame, 0, px, py, x, y);
            if (line)
                setPoints(docId, line, FDK_P_GRAPHIC_BORDER, lineWidth);
        }
        px = x;
        py = y;
    }
    // Gives the number of pairs, even when some dots or lines could not be placed.
    return static_cast<int>(n);
}

int qf_ImportFileAtSelection(FdkObjectId docId, const char *path, int flag, int a, int b) {
    if (!docId || !path || !path[0])
        return 0;
    FdkPropVals script = FdkGetImportDefaultParams();
    // Changes a parameter only when the default script contains it. Missing parameters are left
    // out silently.
    auto set = [&](int param, int value) {
        int i = FdkGetPropIndex(&script, param);
        if (i >= 0) {
            script.val[i].propVal.valType = FDK_VAL_INT;
            script.val[i].propVal.u.ival = value;
        }
    };
    set(2, b);
    set(4, flag ? 5 : 6);
    for (int param : {7, 8, 12, 33, 43})
        set(param, 1);
    set(14, 0);
    set(15, a);
    FdkTextRange selection = FdkGetTextRange(0, docId, FDK_P_DOC_TEXT_SELECTION);
    int status = 0;
    FdkImport(docId, &selection, path, &script, &status);
    // The script is freed before the status is tested, so the parameter list is released whether
    // or not the import succeeded.
    FdkFreePropVals(&script);
    return status & (1 << FDK_IMPORT_FAILED_BIT) ? 0 : 1;
}

double qf_RotatedHeight(FdkObjectId docId, FdkObjectId object, double height, double width, int withBorder) {
    sidesOf(docId, object, height, width, withBorder);
    double f = foldedAngle(docId, object);
    // With fold f, the vertical extent is sin f · height + cos f · width. Example: a rotation of
    // 30 gives f 60, so about 0.866·h + 0.5·w.
    return qf_SinDeg(f) * height + qf_SinDeg(90 - f) * width;
}

double qf_RotatedWidth(FdkObjectId docId, FdkObjectId object, double height, double width, int withBorder) {
    sidesOf(docId, object, height, width, withBorder);
    double f = foldedAngle(docId, object);
    // The same formula with the sides swapped: sin f · width + cos f · height.
    return qf_SinDeg(f) * width + qf_SinDeg(90 - f) * height;
}

int qf_SetHeightForRotatedExtent(FdkObjectId docId, FdkObjectId object, double extent) {
    double f = foldedAngle(docId, object);
    // At f = 0 (a rotation of 90 or 270) the height adds nothing to the vertical extent, so no
    // height can give the extent and nothing is set.
    if (std::fabs(qf_SinDeg(f)) < 1e-12)
        return 0;
    double width = pointsOf(docId, object, FDK_P_GRAPHIC_WIDTH);
    // This solves extent = sin f · h + cos f · w for h. Example: a rotation of 0 gives f 90, so h
    // = extent. The result can come out negative when the width alone already exceeds the extent.
    setPoints(docId, object, FDK_P_GRAPHIC_HEIGHT, (extent - qf_SinDeg(90 - f) * width) / qf_SinDeg(f));
    return 1;
}

int qf_SetWidthForRotatedExtent(FdkObjectId docId, FdkObjectId object, double extent) {
    double f = foldedAngle(docId, object);
    if (std::fabs(qf_SinDeg(f)) < 1e-12)
        return 0;
    double height = pointsOf(docId, object, FDK_P_GRAPHIC_HEIGHT);
    // Solves the width formula for the width in the same way, with the current height held fixed.
    setPoints(docId, object, FDK_P_GRAPHIC_WIDTH, (extent - qf_SinDeg(90 - f) * height) / qf_SinDeg(f));
    return 1;
}

int qf_GetSelectedFrameAndGraphic(FdkObjectId docId, FdkObjectId *frame, FdkObjectId *graphic) {
    FdkObjectId f = 0, g = 0;
    int more = 1;
    // -1 asks for the active document; 0 gives both outputs 0 and a result of 1.
    if (docId == static_cast<FdkObjectId>(-1))
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (docId) {
        more = 0;
        FdkObjectId first = FdkGetId(0, docId, FDK_P_DOC_FIRST_SELECTED_GRAPHIC);
        if (first) {
            if (FDK_KIND_OF(first) == FDK_KIND_ANCHORED_FRAME) {
                f = first;
                // A selected anchored frame is reported together with its first graphic, or 0 when
                // it is empty.
                g = FdkGetId(docId, first, FDK_P_FRAME_FIRST_GRAPHIC);
            } else {
                g = first;
                FdkObjectId parent = FdkGetId(docId, first, FDK_P_PARENT_FRAME);
                f = FDK_KIND_OF(parent) == FDK_KIND_ANCHORED_FRAME ? parent : 0;
            }
            // Only the link after the first selected object is checked, so the result says whether
            // more than one object is selected.
            more = FdkGetId(docId, first, FDK_P_GRAPHIC_NEXT_SELECTED) ? 1 : 0;
        }
    }
    if (frame)
        *frame = f;
    if (graphic)
        *graphic = g;
    return more;
}

namespace {

// The document, frame and graphic the fitting operations work on; false when one is missing.
bool fittingTargets(FdkObjectId &docId, FdkObjectId &graphic, FdkObjectId &frame) {
    if (!docId)
        docId = FdkGetId(0, 0, FDK_P_SESS_ACTIVE_DOC);
    if (!docId)
        return false;
    // A missing frame comes from the graphic's parent, and a missing graphic is the frame's first
    // one. When both are missing, the selection supplies them.
    if (!frame && !graphic) {
        qf_GetSelectedFrameAndGraphic(docId, &frame, &graphic);
    } else if (!frame) {
        frame = FdkGetId(docId, graphic, FDK_P_PARENT_FRAME);
    } else if (!graphic) {
        graphic = FdkGetId(docId, frame, FDK_P_FRAME_FIRST_GRAPHIC);
    }
    // Fails unless both exist and the frame is an anchored frame. A graphic whose parent is not an
    // anchored frame cannot be fitted.
    return frame && graphic && isAnchoredFrame(frame);
}

// The frame's border counted on each side: with withBorder and a pen (15 is none).
double frameBorder(FdkObjectId docId, FdkObjectId frame, int withBorder) {
    if (!withBorder || FdkGetInt(docId, frame, FDK_P_GRAPHIC_PEN) == 15)
        return 0;
    return pointsOf(docId, frame, FDK_P_GRAPHIC_BORDER);
}

} // namespace

int qf_FitFrameToGraphics(FdkObjectId docId, FdkObjectId graphic, FdkObjectId frame, int withBorder, double margin) {
    if (!fittingTargets(docId, graphic, frame))
        return 0;
    // The frame's rotation is set to 0 while it is resized and restored at the end, so the new
    // width and height apply to the unrotated frame.
    FdkMetric angle = FdkGetMetric(docId, frame, FDK_P_GRAPHIC_ROTATION);
    FdkSetMetric(docId, frame, FDK_P_GRAPHIC_ROTATION, 0);
    double minX = 666666, minY = 666666, maxX = -666666, maxY = -666666;
    FdkInts graphics = qf_GetFrameGraphics(docId, frame, 0, 0);
    for (uint32_t i = 0; i < graphics.len; i++) {
        FdkObjectId g = static_cast<FdkObjectId>(graphics.val[i]);
        double x = pointsOf(docId, g, FDK_P_GRAPHIC_X), y = pointsOf(docId, g, FDK_P_GRAPHIC_Y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        // Each graphic's extent uses its own rotated bounding box, read at its current size with
        // no border.
        maxX = std::max(maxX, x + qf_RotatedWidth(docId, g, 0, 0, 0));
        maxY = std::max(maxY, y + qf_RotatedHeight(docId, g, 0, 0, 0));
    }
    double border = frameBorder(docId, frame, withBorder);
    // Only a frame that holds graphics is resized. An empty frame keeps its size but still returns
    // 1.
    if (graphics.len) {
        setPoints(docId, frame, FDK_P_GRAPHIC_WIDTH, maxX - minX + 2 * margin + 2 * border);
        setPoints(docId, frame, FDK_P_GRAPHIC_HEIGHT, maxY - minY + 2 * margin + 2 * border);
        for (uint32_t i = 0; i < graphics.len; i++) {
            FdkObjectId g = static_cast<FdkObjectId>(graphics.val[i]);
            // Every graphic is shifted by the same amount, so the smallest x and y land at border
            // + margin. Example: graphics spanning x 10 to 50 with margin 2 and border 1 give a
            // frame width of 40 + 4 + 2 = 46 and a shift of -7, placing the leftmost x at 3.
            setPoints(docId, g, FDK_P_GRAPHIC_X, pointsOf(docId, g, FDK_P_GRAPHIC_X) + border + margin - minX);
            setPoints(docId, g, FDK_P_GRAPHIC_Y, pointsOf(docId, g, FDK_P_GRAPHIC_Y) + border + margin - minY);
        }
    }
    qf_IntListFree(&graphics);
    FdkSetMetric(docId, frame, FDK_P_GRAPHIC_ROTATION, angle);
    return 1;
}

int qf_FitGraphicToFrame(FdkObjectId docId, FdkObjectId graphic, FdkObjectId frame, int withBorder, double margin) {
    if (!fittingTargets(docId, graphic, frame))
        return 0;
    // The border and margin are taken from both sides, so twice their sum is removed from each
    // dimension.
    double inset = 2 * (frameBorder(docId, frame, withBorder) + margin);
    double roomW = qf_RotatedWidth(docId, frame, 0, 0, 0) - inset;
    double roomH = qf_RotatedHeight(docId, frame, 0, 0, 0) - inset;
    double boxW = qf_RotatedWidth(docId, graphic, 0, 0, 0), boxH = qf_RotatedHeight(docId, graphic, 0, 0, 0);
    if (boxW > 0 && boxH > 0 && roomW > 0 && roomH > 0) {
        // The smaller ratio keeps both rotated extents inside the room. Example: room 100×50 and
        // box 200×50 give min(0.5, 1) = 0.5. Scaling the plain width and height by that factor
        // scales the rotated box by the same factor.
        double scale = std::min(roomW / boxW, roomH / boxH);
        setPoints(docId, graphic, FDK_P_GRAPHIC_WIDTH, pointsOf(docId, graphic, FDK_P_GRAPHIC_WIDTH) * scale);
        setPoints(docId, graphic, FDK_P_GRAPHIC_HEIGHT, pointsOf(docId, graphic, FDK_P_GRAPHIC_HEIGHT) * scale);
    }
    // The position is set even when scaling was skipped because a size was not positive.
    double at = inset / 2;
    setPoints(docId, graphic, FDK_P_GRAPHIC_X, at);
    setPoints(docId, graphic, FDK_P_GRAPHIC_Y, at);
    return 1;
}
