/* Error codes of the XPath parser and the error report they are written to. A parse result above
 * XPATH_LAST_SEQUENCE_RESULT is an error code.
 *
 * The XPath error report is a document made from xpath_errorTemplatePath and known by its window
 * title, xpath_errorReportPath (xpath_parser.h). Each error adds to the highest-level element of
 * its main flow an XPathErrorHeading element, then per line of the expression (at least
 * XPATH_REPORT_LINE_BYTES bytes, never splitting a character) an XPath element with the line
 * and an ErrorPosition element whose dots and caret point at the error, then an ErrorMessage
 * element with the translated message. The report collects errors until the user closes it. */
#ifndef XPATH_ERRORS_H
#define XPATH_ERRORS_H

#include "../host/fdk_types.h"

#define XPATH_LAST_SEQUENCE_RESULT 50098

enum {
    XPATH_ERR_BAD_ARG_AFTER_SLASH = 50105,
    XPATH_ERR_EMPTY_PREDICATE = 50109,
    XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP = 50115,
    XPATH_ERR_UNKNOWN_FUNCTION = 50122,
    XPATH_ERR_UNKNOWN_FM_PROP = 50123,
    XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE = 50126,
    XPATH_ERR_MIXED_AND_AND_OR = 50128,
    XPATH_ERR_BAD_ARG_AFTER_AXIS = 50129,
    XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS = 50130,
    XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS = 50131,
    XPATH_ERR_MISPLACED_PERIOD = 50132,
    XPATH_ERR_COLON_IN_ELEMENT_NAME = 50134,
    XPATH_ERR_PERCENT_IN_ELEMENT_NAME = 50135,
    XPATH_ERR_ILLEGAL_BACKSLASH = 50137,
    XPATH_ERR_UNTERMINATED_STRING_LITERAL = 50141,
    XPATH_ERR_MISSING_NODE_TEST = 50143,
    XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM = 50150,
    XPATH_ERR_TOO_DAMNED_LONG = 50151,
    XPATH_ERR_SINGLE_SLASH_EXPRESSION = 50152,
    XPATH_ERR_UNKNOWN_AXIS = 50156,
    XPATH_ERR_BAD_ARG_AFTER_NODE_NAME = 50157,
    XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START = 50158,
    XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END = 50159,
    XPATH_ERR_BAD_ARG_AFTER_OPERATOR = 50160,
    XPATH_ERR_MISPLACED_LITERAL = 50161,
    XPATH_ERR_MULTIPLE_OPERATORS = 50162,
    XPATH_ERR_BAD_ARG_AFTER_LITERAL = 50163,
    XPATH_ERR_MISPLACED_FUNCTION = 50164,
    XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS = 50166,
    XPATH_ERR_MISPLACED_COMMA = 50167,
    XPATH_ERR_MISPLACED_RIGHT_PAREN = 50168,
    XPATH_ERR_BAD_PARENTHETICAL_PHRASE = 50169,
    XPATH_ERR_TOO_MANY_SLASHES = 50170,
    XPATH_ERR_OPERATOR_IN_FUNC_TERM = 50171,
    XPATH_ERR_BAD_ARG_AFTER_FUNCTION = 50172,
    XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS = 50174,
    XPATH_ERR_BAD_LEFT_PARENTHESIS = 50175,
    XPATH_ERR_HANDLER_MEMORY_FULL = 50176,
    XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL = 50177,
    XPATH_ERR_NO_INITIAL_SLASH = 50178
};

/* The report's element definitions. */
#define XPATH_REPORT_HEADING_TAG "XPathErrorHeading"
#define XPATH_REPORT_LINE_TAG "XPath"
#define XPATH_REPORT_POSITION_TAG "ErrorPosition"
#define XPATH_REPORT_MESSAGE_TAG "ErrorMessage"
/* An expression line of the report is closed once it holds this many bytes. */
#define XPATH_REPORT_LINE_BYTES 60

FDK_BEGIN_DECLS

/* The message id of an error code ("XPATH_ERR_..."), or null for a code without one. */
const char *xpath_ErrorMessageId(int code);
/* The open report, or a new one made from the template: the template is opened as a copy of its
 * own and saved at once under the report path, so that a later save of the report never writes
 * into the template. 0 after showing XPATH_GEN_ERR_3 when the template cannot be opened, or after
 * saying that the report could not be written when the copy cannot be saved under its path. */
FdkObjectId xpath_OpenErrorReport(void);
/* Writes one error of an expression (position in bytes) into the XPath error report. Without a
 * report: XPATH_GEN_ERR_1 when the template could not be opened; when the report could not be
 * written, the error itself (lines, markers and message, as in the report) in an alert. */
void xpath_ShowError(const char *expression, int position, int code);
/* Prints the record tree of a parsed expression to the host console (sequence -1: the one the
 * cache holds for the expression), one indented entry per record. A debugging aid. */
void xpath_DumpSequence(const char *expression, int sequence);

FDK_END_DECLS

#endif
