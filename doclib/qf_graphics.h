/* Graphics geometry: the page a graphic or frame lies on, the selected frame and graphic, and
 * showing a graphic or frame as the
 * only selected graphic. */
#ifndef QF_GRAPHICS_H
#define QF_GRAPHICS_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Climbs the parent frames from the object to the outermost one (a page frame) and gives its
 * page; 0 for an object of 0 or when there is none. */
FdkObjectId qf_GetGraphicPage(FdkObjectId docId, FdkObjectId objId);
/* The first selected graphic of the document (-1: the active document) described as an anchored
 * frame and the graphic it holds, or a graphic and its anchored frame (0 when its parent is none);
 * 1 when another graphic is selected after it (and for document 0, with both outputs 0). */
int qf_GetSelectedFrameAndGraphic(FdkObjectId docId, FdkObjectId *frame, FdkObjectId *graphic);
/* Brings the graphic or frame (or other) into view and makes it the only selected graphic. */
void qf_ShowGraphic(FdkObjectId docId, FdkObjectId graphicId, FdkObjectId otherId);

/* The graphics an anchored frame holds, in order (selectedOnly: the selected ones). Document 0 is
 * the active document; without frame and element the frame is the first selected graphic (or its
 * parent frame); with only an element, the element's anchored frame. Empty for anything else. */
FdkInts qf_GetFrameGraphics(FdkObjectId docId, FdkObjectId frame, FdkObjectId element, int selectedOnly);
/* The file paths of the imported graphics among those graphics (others give ""); empty paths only
 * with keepEmpty. slashMode 3 writes "/" for every "\"; slashMode 2 appends a copy of each path
 * so written after the paths. */
FdkStrings qf_GetImportedGraphicPaths(FdkObjectId docId, FdkObjectId frame, FdkObjectId element, int selectedOnly,
                                      int keepEmpty, int slashMode);
/* The file paths of the graphics; an empty one gives the filler, or is left out for "skip" (any
 * case); withIds writes "path::unique id". */
FdkStrings qf_GraphicPathsOf(FdkObjectId docId, const FdkInts *graphics, const char *filler, int withIds);
/* The document's imported graphics not on a page of kind 8 and, with a page kind, on a page of
 * that kind; those without a path only with keepEmpty. */
FdkInts qf_ListImportedGraphics(FdkObjectId docId, int pageKind, int keepEmpty);
/* out := the graphics of in, by page: body pages in order, then master, then reference pages;
 * the order of in within a page; graphics on no page left out. */
void qf_SortGraphicsByPage(FdkObjectId docId, const FdkInts *in, FdkInts *out);
/* Deletes the whole content of the flow. */
void qf_ClearFlow(FdkObjectId docId, FdkObjectId flow);
/* From the start of the flow's first paragraph to the end of its last. */
FdkTextRange qf_GetFlowTextRange(FdkObjectId docId, FdkObjectId flow);
/* Deselects every selected graphic. */
void qf_DeselectAllGraphics(FdkObjectId docId);

/* ---- drawing and layout; lengths in points, y of the placing operations measured up from the
 * frame's bottom */
double qf_Distance(double x1, double y1, double x2, double y2);
/* 1 when the circles touch or overlap; fromCorners: the points are top-left corners. */
int qf_CirclesTouch(double x1, double y1, double d1, double x2, double y2, double d2, int fromCorners);
void qf_MoveTowards(double x1, double y1, double x2, double y2, double percent, double *x, double *y);
/* x, y pairs (times 10000, rounded) of the ellipse of those axes rotated by minus the angle, one
 * pair per step from 0 below 360 degrees; empty for a step that is not above 0. */
FdkInts qf_EllipsePoints(double cx, double cy, double width, double height, double stepDegrees, double angleDegrees);
/* Places the object (0: a new one of the type) in the frame; the object, 0 on failure. */
FdkObjectId qf_PlaceBoxInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, int type, double x, double y,
                               double height, double width, int centred);
/* Sets the two points of the polyline (0: a new one in the frame) one point in from the frame's
 * left and bottom edges; the polyline, 0 on failure. */
FdkObjectId qf_PlaceLineInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, double x1, double y1,
                                double x2, double y2);
/* Plots the x, y pairs (each divided by the divisor; 0 counts as 1) in the frame: a centred square
 * of dotSize for each with dotSize > 0, and with lineWidth > 0 a line of that width to each from
 * the one before it (the last before the first). The number of points plotted. */
int qf_PlotPoints(FdkObjectId docId, FdkObjectId frame, double dotSize, double lineWidth, const FdkInts *pairs,
                  int divisor);
/* Imports the file at the document's text selection with the default import script changed by
 * flag, a and b; 1 unless the host reports the import failed. */
int qf_ImportFileAtSelection(FdkObjectId docId, const char *path, int flag, int a, int b);
/* Places the object in the frame as qf_PlaceBoxInFrame without centring; x = -10000 leaves it. */
void qf_PlaceObjectInFrame(FdkObjectId docId, FdkObjectId frame, FdkObjectId object, double x, double y);
/* Height and width of the bounding box of the rotated object (0 sizes: the object's own). */
double qf_RotatedHeight(FdkObjectId docId, FdkObjectId object, double height, double width, int withBorder);
double qf_RotatedWidth(FdkObjectId docId, FdkObjectId object, double height, double width, int withBorder);
/* Sets the height (the width) so that the rotated box's height (width) becomes the extent; 0 when
 * no side can do that (the object lies along the other axis). */
int qf_SetHeightForRotatedExtent(FdkObjectId docId, FdkObjectId object, double extent);
int qf_SetWidthForRotatedExtent(FdkObjectId docId, FdkObjectId object, double extent);
/* Sizes the anchored frame around its graphics (margin and, withBorder and a pen, the border on
 * each side) and moves them inside it. A missing document is the active one; a missing frame or
 * graphic comes from the selection, or the frame is the graphic's parent. 1, or 0 without
 * document, frame or graphic. */
int qf_FitFrameToGraphics(FdkObjectId docId, FdkObjectId graphic, FdkObjectId frame, int withBorder, double margin);
/* Scales the frame's graphic, keeping its proportions, to the largest size whose rotated box fits
 * inside the frame less border and margin, and places it at (margin + border, margin + border).
 * 1, or 0 as above. */
int qf_FitGraphicToFrame(FdkObjectId docId, FdkObjectId graphic, FdkObjectId frame, int withBorder, double margin);

FDK_END_DECLS

#endif
