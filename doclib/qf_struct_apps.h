/* The host's structure-application lists: the host's own file and the user's, read for the
 * names of their XML and SGML applications. */
#ifndef QF_STRUCT_APPS_H
#define QF_STRUCT_APPS_H
#include "../host/fdk_types.h"
/* Where a list is read from, and which applications it names. */
enum { QF_APPS_HOST = 1, QF_APPS_USER = 2, QF_APPS_BOTH = 3 };
enum { QF_APPS_XML = 1, QF_APPS_SGML = 2 };
FDK_BEGIN_DECLS
/* The structure-application document of the host (its home folder's "Structure\structapps.fm")
 * or of the user (beside the user's settings folder): the open one, or with openIfClosed opened
 * (invisibly on request); 0 otherwise. */
FdkObjectId qf_OpenStructAppsFile(int source, int openIfClosed, int invisible);
/* The names of the applications of the kind (XML, SGML, any other value both) in the host's
 * list, the user's (or the user's when the host's is missing), or both, without repeats. With a
 * document type: onlyMatching gives the names whose DOCTYPE values include it, matchingFirst puts
 * those first. sort orders the names ignoring case. The documents opened here stay open. */
FdkStrings qf_ListStructApps(int source, int kind, const char *docType, int onlyMatching, int matchingFirst,
                             int sort);
FDK_END_DECLS
#endif
