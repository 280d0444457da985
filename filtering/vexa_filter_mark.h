/* The filter mark: the condition format that source filtering puts on the content it filters
 * out, and that restore takes off again. Only that one condition is added or removed: every other
 * character property and the author's own conditions stay as they were, run by run. */
#ifndef VEXA_FILTER_MARK_H
#define VEXA_FILTER_MARK_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Adds (add 1) or removes (add 0) the condition over the range, one run of equal character
 * properties at a time. 1 when every run took the change (or needed none), 0 when the host
 * refused one (for example text of a locked text inset). */
int vexa_ChangeRangeCondition(FdkObjectId doc, const FdkTextRange *range, FdkObjectId condition, int add);
/* The same for a table row's condition list. 1 when the row's list changed. */
int vexa_ChangeRowCondition(FdkObjectId doc, FdkObjectId row, FdkObjectId condition, int add);

FDK_END_DECLS

#endif
