/* The interface other clients call (notification 13): the call texts, their fields and defaults,
 * the handlers and their result codes, and the messages sent back to a registered client while
 * filtering and restoring. */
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

/* The commands a call text names. */
enum {
    VEXA_CALL_NONE = 0,
    VEXA_CALL_HELLO,
    VEXA_CALL_CHANGE_DELIMITER,
    VEXA_CALL_SET_SCHEME,
    VEXA_CALL_COLOR_ELEMENT,
    VEXA_CALL_COLOR_FILE,
    VEXA_CALL_GET_PARM,
    VEXA_CALL_SET_PARM,
    VEXA_CALL_FILTER_CHECK_ELEMENT,
    VEXA_CALL_FILTER_FILE,
    VEXA_CALL_RESTORE_FILE,
    VEXA_CALL_VALIDATE_ELEMENT,
    VEXA_CALL_READ_LOCAL_SETTINGS,
    VEXA_CALL_SET_NOTIFICATION_CLIENT,
    VEXA_CALL_SET_NOTIFICATION_STATUS
};

/* The result codes the calling client receives (FilterFile answers with an object id instead
 * when it filtered something). */
enum {
    VEXA_CALL_DONE = 1,
    VEXA_CALL_UNKNOWN_COMMAND = 101,
    VEXA_CALL_BAD_SCHEME_KIND = 102,
    VEXA_CALL_BAD_FIELDS = 103,      /* wrong field count, an empty delimiter, a text too long */
    VEXA_CALL_NOT_OPEN = 104,
    VEXA_CALL_NOT_ELEMENT = 105,
    VEXA_CALL_NO_SCHEME = 106,
    VEXA_CALL_NO_SETTINGS_DOC = 107,
    VEXA_CALL_NO_STRUCTURED_FLOW = 108,
    VEXA_CALL_UNKNOWN_PARM = 109,
    VEXA_CALL_UNKNOWN_FILTER_TYPE = 110,
    VEXA_CALL_CANCELLED = 111,       /* a filter or restore run cancelled by the user */
    VEXA_CALL_NO_COPY = 112,
    VEXA_CALL_BOOK_DOCS_CLOSED = 113,
    VEXA_CALL_OWN_FOLDER = 114,
    VEXA_CALL_NO_FILE = 115,
    VEXA_CALL_NOT_COLORED = 116,
    VEXA_CALL_COLORING_CANCELLED = 117,
    VEXA_CALL_XPATH_SCHEME = 120,
    VEXA_CALL_FAILED = 122          /* a scheme load or the settings location failed otherwise; a call that
                                       would act while a run of the plug-in is going */
};

/* The longest call text the interface reads, in bytes (the splitter's work buffer); a longer
 * one is refused whole with VEXA_CALL_BAD_FIELDS. */
#define VEXA_CALL_TEXT_MAX 2055

/* A call text read: its command and fields, or the code it is refused with. */
typedef struct VexaClientCall {
    int command;       /* VEXA_CALL_...; VEXA_CALL_NONE when the text names no command */
    FdkStrings fields; /* field 0 the command as written, then the fields with the defaults added;
                          ChangeCallDelimiter: field 1 the new delimiter */
    int result;        /* 0 when the call can run; else the result code it is refused with */
} VexaClientCall;

FDK_BEGIN_DECLS

extern VexaClientCallState vexa_clientCallState;

/* Puts the client-call state at its defaults (start-up). */
void vexa_InitClientCallState(void);
/* Frees the state's strings (end of a session). */
void vexa_FreeClientCallState(void);
/* Sends the text to the notification client when notifications are on. */
void vexa_NotifyClient(const char *text);

/* Reads a call text: "Hello" and "ChangeCallDelimiter..." as they are, anything else split at
 * the delimiter (empty fields kept, an empty last field dropped), the command looked up ignoring
 * case, its defaults added and its field count checked. The caller frees the call. */
VexaClientCall vexa_ParseClientCall(const char *text, const char *delimiter);
void vexa_FreeClientCall(VexaClientCall *call);
/* The open document (or, with allowBooks, book) that a field names by its id, path or file
 * name; 0 when none. */
FdkObjectId vexa_ClientCallDoc(const char *field, int allowBooks);
/* The element of the document that a field names by its decimal id; 0 when the field is no
 * such element. */
FdkObjectId vexa_ClientCallElement(FdkObjectId doc, const char *field);

/* Carries out one call; its result code, which the host receives. */
int vexa_HandleClientCall(const char *text);

/* The handlers, each given the call's fields (field 0 the command); their result codes. */
int vexa_ClientSetScheme(FdkStrings *fields);
int vexa_ClientColorElement(FdkStrings *fields);
int vexa_ClientColorFile(FdkStrings *fields);
int vexa_ClientGetParm(FdkStrings *fields);
int vexa_ClientSetParm(FdkStrings *fields);
int vexa_ClientFilterCheckElement(FdkStrings *fields);
int vexa_ClientFilterFile(FdkStrings *fields);
int vexa_ClientRestoreFile(FdkStrings *fields);
int vexa_ClientValidateElement(FdkStrings *fields);

FDK_END_DECLS

#endif
