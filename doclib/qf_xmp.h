/* The document's descriptive metadata written as an XMP packet (host property 2262). */
#ifndef QF_XMP_H
#define QF_XMP_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

/* Sets one property ("Author", "Title", "Subject", "Copyright", "Keywords", "Web Statement",
 * "Job Reference"; any other name counts as a Dublin Core property that writes nothing; names
 * compared ignoring case) in the document's XMP packet. The properties already in the packet are
 * kept, so that one call per property builds one packet holding them all; a packet holding one
 * property reads exactly as the single-property form. 1 when the host took the packet, else 0. */
int qf_SetXmpProperty(FdkObjectId docId, const char *name, const char *value);

FDK_END_DECLS

#endif
