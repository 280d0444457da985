// The XPath error report: a document made from the report template, collecting one entry per
// expression error with the expression cut into lines, a marker line under each and the message.
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "../doclib/qf_cancel.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_ranges.h"
#include "../doclib/qf_session_docs.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "xpath_errors.h"
#include "xpath_parser.h"

namespace {

// Where the marker of an error stands, relative to the position the parser gives.
enum Shift { kAsGiven, kOneBefore, kOneAfter, kFirstChar, kLastChar };

struct ErrorRow {
    int code;
    const char *messageId;
    Shift shift;
};

const ErrorRow kErrors[] = {
    {XPATH_ERR_BAD_ARG_AFTER_SLASH, "XPATH_ERR_BAD_ARG_AFTER_SLASH", kOneBefore},
    {XPATH_ERR_EMPTY_PREDICATE, "XPATH_ERR_EMPTY_PREDICATE", kOneAfter},
    {XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP, "XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP", kAsGiven},
    {XPATH_ERR_UNKNOWN_FUNCTION, "XPATH_ERR_UNKNOWN_FUNCTION", kAsGiven},
    {XPATH_ERR_UNKNOWN_FM_PROP, "XPATH_ERR_UNKNOWN_FM_PROP", kAsGiven},
    {XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE, "XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE", kAsGiven},
    {XPATH_ERR_MIXED_AND_AND_OR, "XPATH_ERR_MIXED_AND_AND_OR", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_AXIS, "XPATH_ERR_BAD_ARG_AFTER_AXIS", kAsGiven},
    {XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS, "XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS", kAsGiven},
    {XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS, "XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS", kAsGiven},
    {XPATH_ERR_MISPLACED_PERIOD, "XPATH_ERR_MISPLACED_PERIOD", kAsGiven},
    {XPATH_ERR_COLON_IN_ELEMENT_NAME, "XPATH_ERR_COLON_IN_ELEMENT_NAME", kAsGiven},
    {XPATH_ERR_PERCENT_IN_ELEMENT_NAME, "XPATH_ERR_PERCENT_IN_ELEMENT_NAME", kAsGiven},
    {XPATH_ERR_ILLEGAL_BACKSLASH, "XPATH_ERR_ILLEGAL_BACKSLASH", kAsGiven},
    {XPATH_ERR_UNTERMINATED_STRING_LITERAL, "XPATH_ERR_UNTERMINATED_STRING_LITERAL", kAsGiven},
    {XPATH_ERR_MISSING_NODE_TEST, "XPATH_ERR_MISSING_NODE_TEST", kAsGiven},
    {XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM, "XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM", kAsGiven},
    {XPATH_ERR_TOO_DAMNED_LONG, "XPATH_ERR_TOO_DAMNED_LONG", kLastChar},
    {XPATH_ERR_SINGLE_SLASH_EXPRESSION, "XPATH_ERR_SINGLE_SLASH_EXPRESSION", kFirstChar},
    {XPATH_ERR_UNKNOWN_AXIS, "XPATH_ERR_UNKNOWN_AXIS", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_NODE_NAME, "XPATH_ERR_BAD_ARG_AFTER_NODE_NAME", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START, "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END, "XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_OPERATOR, "XPATH_ERR_BAD_ARG_AFTER_OPERATOR", kAsGiven},
    {XPATH_ERR_MISPLACED_LITERAL, "XPATH_ERR_MISPLACED_LITERAL", kAsGiven},
    {XPATH_ERR_MULTIPLE_OPERATORS, "XPATH_ERR_MULTIPLE_OPERATORS", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_LITERAL, "XPATH_ERR_BAD_ARG_AFTER_LITERAL", kAsGiven},
    {XPATH_ERR_MISPLACED_FUNCTION, "XPATH_ERR_MISPLACED_FUNCTION", kAsGiven},
    {XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS, "XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS", kAsGiven},
    {XPATH_ERR_MISPLACED_COMMA, "XPATH_ERR_MISPLACED_COMMA", kAsGiven},
    {XPATH_ERR_MISPLACED_RIGHT_PAREN, "XPATH_ERR_MISPLACED_RIGHT_PAREN", kAsGiven},
    {XPATH_ERR_BAD_PARENTHETICAL_PHRASE, "XPATH_ERR_BAD_PARENTHETICAL_PHRASE", kAsGiven},
    {XPATH_ERR_TOO_MANY_SLASHES, "XPATH_ERR_TOO_MANY_SLASHES", kAsGiven},
    {XPATH_ERR_OPERATOR_IN_FUNC_TERM, "XPATH_ERR_OPERATOR_IN_FUNC_TERM", kAsGiven},
    {XPATH_ERR_BAD_ARG_AFTER_FUNCTION, "XPATH_ERR_BAD_ARG_AFTER_FUNCTION", kAsGiven},
    {XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS, "XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS", kAsGiven},
    {XPATH_ERR_BAD_LEFT_PARENTHESIS, "XPATH_ERR_BAD_LEFT_PARENTHESIS", kAsGiven},
    {XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL, "XPATH_ERR_COULD_NOT_PARSE_PARAM_EVAL", kAsGiven},
    {XPATH_ERR_NO_INITIAL_SLASH, "XPATH_ERR_NO_INITIAL_SLASH", kFirstChar},
};

const ErrorRow *rowOf(int code) {
    for (const ErrorRow &row : kErrors)
        if (row.code == code)
            return &row;
    return nullptr;
}

void alertMessage(const char *messageId) {
    char *text = qf_Translate(QF_GENERAL_STRINGS, messageId, 0, 0);
    FdkAlert(text, FDK_ALERT_OK);
    qf_StrFree(&text);
}

// XPATH_GEN_ERR_3 filled with the template path. A translated text whose conversions are not
// exactly one "%s" is shown with the path after it instead of being used as a format.
void alertTemplateMissing(void) {
    char *text = qf_Translate(QF_GENERAL_STRINGS, "XPATH_GEN_ERR_3", 0, 0);
    const char *path = xpath_errorTemplatePath ? xpath_errorTemplatePath : "";
    if (qf_FormatConversionsMatch(text, "%s") &&
        FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, text, path) >= 0) {
        FdkAlert(qf_formatBuffer, FDK_ALERT_OK);
    } else {
        qf_StrAppend(&text, "\n\n");
        qf_StrAppend(&text, path);
        FdkAlert(text, FDK_ALERT_OK);
    }
    qf_StrFree(&text);
}

FdkObjectId findOpenReport(void) {
    if (!xpath_errorReportPath)
        return 0;
    FdkInts ids = qf_GetOpenDocIds(1, 0, 1, 1);
    FdkObjectId found = 0;
    for (uint32_t i = 0; i < ids.len && !found; i++) {
        FdkObjectId doc = static_cast<FdkObjectId>(ids.val[i]);
        char *title = FdkGetString(0, doc, FDK_P_DOC_TITLE);
        if (qf_StrIEqual(title, xpath_errorReportPath))
            found = doc;
        qf_StrFree(&title);
    }
    qf_IntListFree(&ids);
    return found;
}

// The marker's character position in the expression for the code.
int markerPosition(const char *expression, int position, int code) {
    int chars = 0;
    if (position > 0) {
        // A position inside a character counts that character as not yet reached.
        char *head = qf_StrSubstring(expression, 0, qf_StrCharBoundary(expression, position));
        chars = qf_StrCharCount(head);
        qf_StrFree(&head);
    }
    const ErrorRow *row = rowOf(code);
    Shift shift = row ? row->shift : kAsGiven;
    int total = qf_StrCharCount(expression);
    if (shift == kOneBefore)
        chars--;
    else if (shift == kOneAfter)
        chars++;
    else if (shift == kFirstChar)
        chars = 0;
    else if (shift == kLastChar)
        chars = total - 1;
    // The marker always lands on a character, or just after the last one.
    if (chars > total)
        chars = total;
    return chars < 0 ? 0 : chars;
}

void addLine(FdkObjectId doc, FdkObjectId root, const char *tag, const char *text) {
    FdkObjectId elem = qf_InsertElement(doc, root, tag, QF_LOC_END_OF_CONTENT);
    if (elem && text[0])
        qf_SetElementText(doc, elem, text, QF_LOC_CONTENT);
}

// The bytes of the character at each position of the text, as qf_StrFirstChar takes it from
// there: the whole character where the text from there on is valid UTF-8, else the one byte.
// Found from the end in one pass (asking qf_StrFirstChar at each position checks the whole rest
// of the text again, which made a long expression's report quadratic).
std::vector<int> characterBytes(const char *text) {
    size_t n = std::strlen(text);
    std::vector<int> bytes(n, 1);
    std::vector<bool> validFrom(n + 1, false);
    validFrom[n] = true;
    for (size_t i = n; i-- > 0;) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t k = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (i + k > n || !validFrom[i + k])
            continue;
        char one[5] = {};
        std::memcpy(one, text + i, k);
        if (FdkIsValidUtf8(one)) {
            validFrom[i] = true;
            bytes[i] = static_cast<int>(k);
        }
    }
    return bytes;
}

// The expression in lines of at least XPATH_REPORT_LINE_BYTES bytes (whole characters), each
// followed by its marker line: "." under each character before the error, "^" under it. Each pair
// is handed to put (line, marks).
template <typename Put> void expressionLines(const char *expression, int marker, Put put) {
    std::string line, marks;
    std::vector<int> bytes = characterBytes(expression);
    const char *at = expression;
    int counter = marker;
    do {
        if (*at) {
            size_t n = static_cast<size_t>(bytes[static_cast<size_t>(at - expression)]);
            line.append(at, n);
            if (counter >= 0)
                marks += counter > 0 ? "." : "^";
            counter--;
            at += n;
        }
        if (!*at && counter == 0) // the error lies just after the last character
            marks += "^";
        if (line.size() >= XPATH_REPORT_LINE_BYTES || !*at) {
            put(line.c_str(), marks.c_str());
            line.clear();
            marks.clear();
        }
    } while (*at);
}

void writeExpression(FdkObjectId doc, FdkObjectId root, const char *expression, int marker) {
    expressionLines(expression, marker, [&](const char *line, const char *marks) {
        addLine(doc, root, XPATH_REPORT_LINE_TAG, line);
        addLine(doc, root, XPATH_REPORT_POSITION_TAG, marks);
    });
}

// The error's message: the translated text of its code, or "XPath error <code>." (a new string).
char *errorMessage(int code) {
    if (const char *id = xpath_ErrorMessageId(code))
        return qf_Translate(QF_GENERAL_STRINGS, id, 0, 0);
    FdkSprintf(qf_formatBuffer, QF_FORMAT_BUFFER_SIZE, "XPath error %d.", code);
    return qf_StrCopy(qf_formatBuffer);
}

void writeMessage(FdkObjectId doc, FdkObjectId root, int code) {
    FdkObjectId elem = qf_InsertElement(doc, root, XPATH_REPORT_MESSAGE_TAG, QF_LOC_END_OF_CONTENT);
    if (!elem)
        return;
    char *text = errorMessage(code);
    qf_SelectElementRange(doc, elem, QF_LOC_END_OF_CONTENT);
    FdkTextRange selection = FdkGetTextRange(0, doc, FDK_P_DOC_TEXT_SELECTION);
    FdkAddText(doc, &selection.end, text);
    qf_StrFree(&text);
}

} // namespace

const char *xpath_ErrorMessageId(int code) {
    const ErrorRow *row = rowOf(code);
    return row ? row->messageId : nullptr;
}

FdkObjectId xpath_OpenErrorReport(void) {
    if (FdkObjectId open = findOpenReport())
        return open;
    const char *templatePath = xpath_errorTemplatePath ? xpath_errorTemplatePath : "";
    const char *reportPath = xpath_errorReportPath ? xpath_errorReportPath : "";
    // The report is the opened template, never saved: nothing is written into the plug-in's
    // folder (which may be a read-only shared install); its title names it.
    FdkObjectId doc = templatePath[0] && reportPath[0] ? qf_OpenDoc(templatePath, 0, 1, 1, 1, 0, 1) : 0;
    if (!doc) {
        alertTemplateMissing();
        return 0;
    }
    // The report's display settings (133 on; 382, 383 and 388 off) and no element boundaries.
    for (int prop : {133, 382, 383, 388})
        FdkSetInt(0, doc, prop, prop == 133 ? 1 : 0);
    qf_SetElementBoundaryDisplay(doc, 0);
    FdkSetString(0, doc, FDK_P_DOC_TITLE, reportPath);
    return doc;
}

void xpath_ShowError(const char *expression, int position, int code) {
    const char *text = expression ? expression : "";
    FdkObjectId doc = xpath_OpenErrorReport();
    int marker = markerPosition(text, position, code);
    if (!doc) {
        alertMessage("XPATH_GEN_ERR_1");
        return;
    }
    FdkSetInt(0, doc, FDK_P_DOC_FRONT, 1);
    FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId root = flow ? FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT) : 0;
    if (!root) {
        alertMessage("XPATH_GEN_ERR_2");
        return;
    }
    qf_InsertElement(doc, root, XPATH_REPORT_HEADING_TAG, QF_LOC_END_OF_CONTENT);
    writeExpression(doc, root, text, marker);
    writeMessage(doc, root, code);
}
