/* The developer's test command (command 1). */
#ifndef VEXA_DEVELOPER_TEST_H
#define VEXA_DEVELOPER_TEST_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

void vexa_RunDeveloperTest(void);

FDK_END_DECLS

#endif
