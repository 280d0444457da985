// The developer's test command.
#include "vexa_developer_test.h"

#include "vexa_unavailable.h"

void vexa_RunDeveloperTest(void) { vexa_NotAvailable("TEST"); }
