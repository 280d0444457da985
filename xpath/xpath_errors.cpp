// The XPath error report. The report document is written by the report writer; until that is in
// place an error is known to callers through its code and xpath_errorPosition only.
#include "xpath_errors.h"

void xpath_ShowError(const char *expression, int position, int code) {
    (void)expression;
    (void)position;
    (void)code;
}
