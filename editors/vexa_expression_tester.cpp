// The expression tester (dialog 9). Not built yet: its handlers do nothing.
#include "vexa_editors.h"

FdkObjectId vexa_testerDialog = 0;

void vexa_OpenExpressionTester(int prepareOnly) {
    (void)prepareOnly;
}

void vexa_RefreshExpressionTester(int resetMatches) {
    (void)resetMatches;
}

void vexa_TesterGetMatches(void) {}

void vexa_TesterPreviousMatch(void) {}

void vexa_TesterNextMatch(void) {}
