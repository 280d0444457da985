/* The four callbacks a plug-in exports, and the kit's client-initialisation export. */
#ifndef FDK_CLIENT_H
#define FDK_CLIENT_H

#include "fdk_types.h"

#define FDK_CLIENT_EXPORT FDK_EXTERN_C __attribute__((visibility("default")))

FDK_CLIENT_EXPORT void F_ApiInitialize(int initialization);
FDK_CLIENT_EXPORT void F_ApiCommand(int command);
FDK_CLIENT_EXPORT void F_ApiNotify(int notification, FdkObjectId docId, char *sparm, int iparm);
FDK_CLIENT_EXPORT void F_ApiDialogEvent(int dlgNum, int itemNum, int modifiers);

/* Binds the four callbacks of the library it is linked into to the host; 0 on success. */
FDK_CLIENT_EXPORT int F_ApiClientInit(int kitVersion);

typedef void (*FdkInitializeFn)(int);
typedef void (*FdkCommandFn)(int);
typedef void (*FdkNotifyFn)(int, FdkObjectId, char *, int);
typedef void (*FdkDialogEventFn)(int, int, int);

typedef struct FdkClientCallbacks {
    FdkInitializeFn initialize;
    FdkCommandFn command;
    FdkNotifyFn notify;
    FdkDialogEventFn dialogEvent;
} FdkClientCallbacks;

#define FDK_KIT_VERSION 1

/* The host side of the binding: the kit records the client's callbacks. */
FDK_API int FdkRegisterClient(const char *clientName, const FdkClientCallbacks *callbacks);

#endif
