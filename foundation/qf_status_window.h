/* The status window: a modeless window with a title and four lines that long operations update
 * while they run. */
#ifndef QF_STATUS_WINDOW_H
#define QF_STATUS_WINDOW_H

#include "../host/fdk_types.h"

/* A line longer than this is shown as "..." and its last bytes. */
#define QF_STATUS_LINE_MAX 60

FDK_BEGIN_DECLS

/* Opens the window (closing the open one first unless keepOpen) under the translated title. */
void qf_OpenStatusDialog(int dialogNumber, const char *title, int keepOpen, const char *table);
/* Sets the lines of the open window; "*" leaves a line as it is. Nothing without a window. */
void qf_SetStatusLines(const char *line1, const char *line2, const char *line3, const char *line4);
void qf_CloseStatusDialog(void);

FDK_END_DECLS

#endif
