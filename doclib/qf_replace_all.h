/* Replacing every occurrence of a text in a flow through the host's find. */
#ifndef QF_REPLACE_ALL_H
#define QF_REPLACE_ALL_H
#include "../host/fdk_types.h"
/* At most this many replacements are made in one run. */
#define QF_REPLACE_ALL_MAX 10000
FDK_BEGIN_DECLS
/* Replaces each occurrence of the search text in the flow (0: the main flow), from the start of
 * its first text frame's first paragraph on, by the replacement (matchCase: letters compared as
 * they are), going on after each replacement until none is left or QF_REPLACE_ALL_MAX were made.
 * An occurrence the document refuses to change is passed over. The user's selection is put back
 * and the last replacement scrolled into view. The number of replacements; 0 (with an alert)
 * when the flow has no text frame or paragraph. */
int qf_ReplaceAll(FdkObjectId docId, FdkObjectId flow, const char *search, const char *replacement, int matchCase);
FDK_END_DECLS
#endif
