/* The interface other clients call (notification 13). */
#ifndef VEXA_CLIENT_CALLS_H
#define VEXA_CLIENT_CALLS_H

#include "../host/fdk_types.h"

/* The messages the filter and restore runs send to the registered notification client. */
#define VEXA_NOTE_FILTER_DIALOG "VEXA_Filter_Dialog"
#define VEXA_NOTE_FILTER_START "VEXA_Filter_Start"
#define VEXA_NOTE_FILTER_COMPLETE "VEXA_Filter_Complete"
#define VEXA_NOTE_FILTER_CANCELLED "VEXA_Filter_Cancelled"
#define VEXA_NOTE_RESTORE_DOC_START "VEXA_Filter_RestoreDoc_Start"
#define VEXA_NOTE_RESTORE_DOC_COMPLETE "VEXA_Filter_RestoreDoc_Complete"
#define VEXA_NOTE_RESTORE_BOOK_START "VEXA_Filter_RestoreBook_Start"
#define VEXA_NOTE_RESTORE_BOOK_COMPLETE "VEXA_Filter_RestoreBook_Complete"

/* The state other clients set through their calls: the field delimiter, and the client that
 * receives the filter and restore messages while notificationsOn is 1. */
typedef struct VexaClientCallState {
    char *clientCallDelimiter; /* "---" */
    char *notificationClient;  /* "" */
    int notificationsOn;       /* 0 */
} VexaClientCallState;

FDK_BEGIN_DECLS

extern VexaClientCallState vexa_clientCallState;

/* Puts the client-call state at its defaults (start-up). */
void vexa_InitClientCallState(void);
/* Sends the text to the notification client when notifications are on. */
void vexa_NotifyClient(const char *text);

/* The code answered for a call the interface does not know. */
#define VEXA_CALL_UNKNOWN_COMMAND 101

/* Carries out one call; its result code, which the host receives. */
int vexa_HandleClientCall(const char *text);

FDK_END_DECLS

#endif
