// The XPath parser: limits, the token loop with its syntax check, the records built per token,
// and the final pass over a new sequence.
#include "xpath_parser.h"

#include <cstring>
#include <vector>

#include "../doclib/qf_cancel.h"
#include "../doclib/qf_paths_files.h"
#include "../foundation/qf_stralgo.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk_base.h"
#include "../host/fdk_ui.h"

// Default limit on expression length: xpath_Parse passes it to the cache check and to the
// pre-validation; xpath_Init puts back 255 whenever it is given a value of zero or less.
int xpath_maxExprLength = 255;
// Default cap on matches, read and written through xpath_GetMaxMatches and xpath_SetMaxMatches;
// xpath_Init puts back 10000 for a value of zero or less.
int xpath_maxMatches = 10000;
// Built by xpath_Init from the client folder with the template file name appended; freed by
// xpath_Shutdown.
char *xpath_errorTemplatePath = nullptr;
char *xpath_errorReportPath = nullptr;
// Guards the one-time part of xpath_Init. xpath_Shutdown sets it back to 0, so the next Init
// rebuilds the pool and the paths.
int xpath_initDone = 0;
// Set by failParse to the text offset where the token loop stopped, or to 0 when no sequence could
// be made. A pre-validation failure does not set it here.
int xpath_errorPosition = 0;

namespace {

// Sizes Parser::ends, with one slot per nesting level. buildPredicate refuses a "[" once depth + 1
// reaches kSlots, so depth is at most 19.
constexpr int kSlots = 20; // predicates nest at most kSlots - 1 deep

// Token classes are tested as ranges of token codes, so each range depends on the order of the
// token constants. buildStep also stores an axis token's code directly as the axis.
int isAxisToken(int t) { return t >= XPATH_AXIS_SELF && t <= XPATH_AXIS_FLOW_REF; }
int isOperator(int t) { return t >= XPATH_TOK_EQ && t <= XPATH_TOK_LE; }
int isLiteral(int t) { return t == XPATH_TOK_QUOTED || t == XPATH_TOK_VALUE; }
int isFunctionStart(int t) { return t >= XPATH_TOK_CONTAINS && t <= XPATH_TOK_NOT; }
int isNodeTest(int t) {
    return t == XPATH_TOK_NAME || t == XPATH_TOK_STAR || t == XPATH_TOK_NODE ||
           t == XPATH_TOK_TEXT || t == XPATH_TOK_PARENT_STEP || t == XPATH_TOK_SELF_STEP;
}
int isLogic(int t) { return t == XPATH_TOK_AND || t == XPATH_TOK_OR; }

// What may follow a token, as sets of current tokens.
int stepTarget(int t) {
    // Tokens that may follow an axis, "//" or "@": a node test, ".", "..", or another slash.
    return t == XPATH_TOK_STAR || t == XPATH_TOK_SELF_STEP || t == XPATH_TOK_PARENT_STEP ||
           t == XPATH_TOK_SLASH || t == XPATH_TOK_DSLASH || t == XPATH_TOK_NAME ||
           t == XPATH_TOK_NODE || t == XPATH_TOK_TEXT;
}
// After "[", ",", a function's opening or an operator, anything may come except a logic word, an
// operator or another "[".
int operandStart(int t) { return !isLogic(t) && !isOperator(t) && t != XPATH_TOK_LBRACKET; }
int afterValue(int t) {
    return isOperator(t) || isLogic(t) || t == XPATH_TOK_COMMA || t == XPATH_TOK_RPAREN ||
           t == XPATH_TOK_BLANK;
}
int afterStep(int t) {
    return t == XPATH_TOK_SLASH || t == XPATH_TOK_DSLASH || t == XPATH_TOK_BLANK || isLogic(t) ||
           isOperator(t) || t == XPATH_TOK_RPAREN || t == XPATH_TOK_COMMA ||
           t == XPATH_TOK_LBRACKET;
}

// The error code of the previous token's row of the syntax table (0: that token checks nothing).
int rowCode(int previous) {
    // Previous tokens with no row (start, logic words, blank, node(), text()) give 0, and
    // syntaxCheck lets any token follow them.
    if (isAxisToken(previous) || previous == XPATH_TOK_DSLASH || previous == XPATH_TOK_AT)
        return XPATH_ERR_BAD_ARG_AFTER_AXIS;
    if (previous == XPATH_TOK_SLASH)
        return XPATH_ERR_BAD_ARG_AFTER_SLASH;
    if (previous == XPATH_TOK_NAME || previous == XPATH_TOK_STAR ||
        previous == XPATH_TOK_PARENT_STEP || previous == XPATH_TOK_SELF_STEP)
        return XPATH_ERR_BAD_ARG_AFTER_NODE_NAME;
    if (previous == XPATH_TOK_COMMA || previous == XPATH_TOK_LBRACKET || isFunctionStart(previous))
        return XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START;
    if (previous == XPATH_TOK_RBRACKET)
        return XPATH_ERR_BAD_ARG_AFTER_PREDICATE_END;
    if (isOperator(previous))
        return XPATH_ERR_BAD_ARG_AFTER_OPERATOR;
    if (isLiteral(previous))
        return XPATH_ERR_BAD_ARG_AFTER_LITERAL;
    if (previous == XPATH_TOK_RPAREN || previous == XPATH_TOK_POSITION ||
        previous == XPATH_TOK_LAST)
        return XPATH_ERR_BAD_ARG_AFTER_FUNCTION;
    return 0;
}

// A token or part of an expression with nothing to attach to: the previous token's row code,
// or, after the start, "and ", "or ", "(", node() and text(), the predicate-start code.
int misplaced(int previous) {
    // For example, "and " at the very start has row code 0, so the predicate-start code is
    // reported instead.
    int code = rowCode(previous);
    return code ? code : XPATH_ERR_BAD_ARG_AFTER_PREDICATE_START;
}

// The syntax check of a token against the previous one: the token, or an error code.
int syntaxCheck(int previous, int token) {
    // Stays 1 for previous tokens outside every row, so for those only the period rules below can
    // reject a token.
    int allowed = 1;
    if (isAxisToken(previous) || previous == XPATH_TOK_DSLASH || previous == XPATH_TOK_AT)
        allowed = stepTarget(token);
    else if (previous == XPATH_TOK_SLASH)
        allowed = stepTarget(token) || isAxisToken(token) || token == XPATH_TOK_AT;
    else if (previous == XPATH_TOK_NAME || previous == XPATH_TOK_STAR ||
             previous == XPATH_TOK_PARENT_STEP || previous == XPATH_TOK_SELF_STEP)
        allowed = afterStep(token);
    else if (previous == XPATH_TOK_COMMA || previous == XPATH_TOK_LBRACKET ||
             isFunctionStart(previous) || isOperator(previous))
        allowed = operandStart(token);
    else if (previous == XPATH_TOK_RBRACKET)
        allowed = afterStep(token);
    else if (isLiteral(previous) || previous == XPATH_TOK_RPAREN ||
             previous == XPATH_TOK_POSITION || previous == XPATH_TOK_LAST)
        allowed = afterValue(token);
    if (!allowed)
        return rowCode(previous);

    // "." and ".." only where a step on self or parent may stand.
    if (token == XPATH_TOK_SELF_STEP || token == XPATH_TOK_PARENT_STEP) {
        // Example: "self::." passes, "self::.." gives MISPLACED_PERIOD, and "child::." also fails
        // because child is an axis token with no rule of its own. After a single "/" both "." and
        // ".." are allowed.
        if (previous == XPATH_AXIS_SELF)
            return token == XPATH_TOK_SELF_STEP ? token : XPATH_ERR_MISPLACED_PERIOD;
        if (previous == XPATH_AXIS_PARENT)
            return token == XPATH_TOK_PARENT_STEP ? token : XPATH_ERR_MISPLACED_PERIOD;
        if (previous == XPATH_TOK_DSLASH || previous == XPATH_TOK_AT || isAxisToken(previous))
            return XPATH_ERR_MISPLACED_PERIOD;
    }
    return token;
}

// The working state of one parse.
struct Parser {
    // The parser's fields, in order: text is the expression with straightened quotes. closing is
    // indexed by text offset. ends[0] is the whole length, and ends[d] is the offset of the "]"
    // that closes level d, so tokens are never read past it. record is the record the next token
    // attaches to. previous is the last token that was not blank.
    const char *text; // the expression with straightened quotes
    int length;
    std::vector<int> closing; // position of the "]" matching the "[" at each position, else -1
    int ends[kSlots];         // end of the text of each nesting level (exclusive)
    int depth = 0;
    int pos = 0;
    int record = 0;
    int previous = XPATH_TOK_START;
};

XPathRecord *rec(int index) { return xpath_Rec(index); }

// Gives 0 for an index that names no record, so a failed ancestor search simply compares unequal
// to every type.
uint32_t typeOf(int index) {
    XPathRecord *r = rec(index);
    return r ? r->type : 0;
}

// Makes the current record a step: inside a PREDICATE or a TERM a new location path starts.
int enterStep(Parser &p) {
    // A node handler continues its own path. A PREDICATE or TERM gets a fresh NODE_HANDLERS /
    // NODE_HANDLER pair whose axis defaults to child. Any other record, such as a literal or a
    // function, answers 0, and the caller then reports the token as misplaced.
    uint32_t t = typeOf(p.record);
    if (t == XPATH_NODE_HANDLER)
        return 1;
    if (t != XPATH_PREDICATE && t != XPATH_TERM)
        return 0;
    int handlers = xpath_AddChild(p.record, XPATH_NODE_HANDLERS, XPATH_ADD_LAST_CHILD);
    p.record = xpath_AddChild(handlers, XPATH_NODE_HANDLER, XPATH_ADD_LAST_CHILD);
    rec(p.record)->axis = XPATH_AXIS_CHILD;
    return 1;
}

// The NODE HANDLER whose predicate bracket is open, climbing from a record; 0 when none.
int openHandler(int from) {
    // Climbs node handlers upward until one has its bracket open. The climb is bounded at 1000
    // rounds, so a damaged parent chain cannot hang it.
    int h = xpath_FindAncestorOfType(from, XPATH_NODE_HANDLER, 1);
    for (int rounds = 0; h && rounds < 1000; rounds++) {
        if (rec(h)->open)
            return h;
        h = xpath_FindAncestorOfType(h, XPATH_NODE_HANDLER, 0);
    }
    return 0;
}

// An empty test left behind in a predicate: after "and "/"or " the second term is missing.
int emptyPredicateCode(int handler) {
    // Looks only at the handler's last predicate. With no children it means nothing was written
    // after the latest "[", "and " or "or ". The handler's logic chooses which of the two codes is
    // returned.
    XPathRecord *h = rec(handler);
    if (!h || !h->lastChild || xpath_CountChildren(h->lastChild) > 0)
        return 0;
    return h->logic ? XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM : XPATH_ERR_EMPTY_PREDICATE;
}

int buildStep(Parser &p, int token, int *used) {
    if (!enterStep(p))
        return misplaced(p.previous);
    XPathRecord *r = rec(p.record);
    // The current handler already has its test, so this token starts the next step as a sibling
    // handler. For example, in "a/b" the "/" adds a sibling with the child axis, and "b" then
    // fills in its test. No step may follow an attribute or FM-property step.
    if (*r->nodeTest) {
        if (r->axis == XPATH_AXIS_ATTRIBUTE)
            return XPATH_ERR_AXIS_FOLLOWING_ATTRIBUTE_AXIS;
        if (r->axis == XPATH_AXIS_FMPROP)
            return XPATH_ERR_AXIS_FOLLOWING_FM_PROP_AXIS;
        p.record = xpath_AddSibling(p.record, XPATH_NODE_HANDLER, XPATH_ADD_AFTER);
        r = rec(p.record);
    }
    const char *test = nullptr;
    if (token == XPATH_TOK_SELF_STEP) {
        r->axis = XPATH_AXIS_SELF;
        test = "node()";
    } else if (token == XPATH_TOK_PARENT_STEP) {
        r->axis = XPATH_AXIS_PARENT;
        test = "node()";
    } else if ((token == XPATH_TOK_SLASH || token == XPATH_TOK_DSLASH) &&
               (p.previous == XPATH_TOK_START || p.previous == XPATH_TOK_LBRACKET ||
                isLogic(p.previous))) {
        // A path that starts with a slash starts at the root; the slash is read again.
        r->axis = XPATH_AXIS_ROOT;
        test = "node()";
        *used = 0;
    } else if (token == XPATH_TOK_SLASH) {
        r->axis = XPATH_AXIS_CHILD;
    } else if (token == XPATH_TOK_DSLASH) {
        r->axis = XPATH_AXIS_DESCENDANT_OR_SELF;
    } else if (token == XPATH_TOK_AT) {
        r->axis = XPATH_AXIS_ATTRIBUTE;
    } else {
        // Any other axis token is stored as the axis code itself.
        r->axis = static_cast<uint32_t>(token);
    }
    if (test)
        qf_StrAssign(&r->nodeTest, test);
    return 0;
}

int buildNodeTest(Parser &p, int token, const char *value) {
    if (!enterStep(p))
        return misplaced(p.previous);
    XPathRecord *r = rec(p.record);
    const char *test = token == XPATH_TOK_STAR   ? "*"
                       : token == XPATH_TOK_NODE ? "node()"
                       : token == XPATH_TOK_TEXT ? "text()"
                                                 : value;
    // An FM-property name must be one xpath_GetFmPropCode knows (a code of 0 or more). Otherwise
    // the parse fails here rather than at query time.
    if (r->axis == XPATH_AXIS_FMPROP && xpath_GetFmPropCode(test) < 0)
        return XPATH_ERR_UNKNOWN_FM_PROP;
    qf_StrAssign(&r->nodeTest, test);
    // A quoted file name on the FMFILE axis is unwrapped, and its forward slashes are turned into
    // backslashes.
    if (r->axis == XPATH_AXIS_FMFILE && r->nodeTest[0] == '"') {
        qf_StrTruncate(&r->nodeTest, 0, 1);
        qf_StrDropFirst(&r->nodeTest, 1);
        for (char *c = r->nodeTest; *c; c++)
            if (*c == '/')
                *c = '\\';
    }
    return 0;
}

int buildPredicate(Parser &p) {
    XPathRecord *r = rec(p.record);
    // Only a step can take a "[", so a bracket after a literal or a function is misplaced.
    if (!r || r->type != XPATH_NODE_HANDLER)
        return misplaced(p.previous);
    // A new bracket would be joined to the existing ones by "and", which cannot be mixed with an
    // "or" already on this handler.
    if (r->logic == XPATH_TOK_OR)
        return XPATH_ERR_MIXED_AND_AND_OR;
    // The matching "]" must lie inside the current level's text. An unmatched "[" has -1 and fails
    // here.
    int close = p.closing[static_cast<size_t>(p.pos)];
    if (close < 0 || close >= p.ends[p.depth])
        return XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP;
    if (p.depth + 1 >= kSlots)
        return XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE;
    // The bracket stays open until closePredicates reaches its "]". Both openHandler and
    // buildLogic find the handler through this flag.
    r->open = 1;
    int handler = p.record;
    int predicate = xpath_AddChild(handler, XPATH_PREDICATE, XPATH_ADD_LAST_CHILD);
    r = rec(handler);
    if (xpath_GetSiblingPosition(predicate) > 1 && r->logic != XPATH_TOK_AND &&
        r->logic != XPATH_TOK_OR)
        r->logic = XPATH_TOK_AND; // predicates in separate brackets are joined by "and"
    p.record = predicate;
    // The predicate's text becomes the new level. The token loop then advances past the "[" by
    // exactly one byte.
    p.ends[++p.depth] = close;
    return 0;
}

int buildLogic(Parser &p, int token) {
    // "and " and "or " belong to the handler whose bracket is being read. Each term gets its own
    // PREDICATE child, so "a[b and c]" leaves handler a with two predicates and logic AND.
    int handler = openHandler(p.record);
    if (!handler)
        return misplaced(p.previous);
    XPathRecord *h = rec(handler);
    if (h->logic && h->logic != static_cast<uint32_t>(token))
        return XPATH_ERR_MIXED_AND_AND_OR;
    if (emptyPredicateCode(handler))
        return XPATH_ERR_MISSING_LOGICAL_TEST_SECOND_TERM; // "and " or "or " twice in a row
    h->logic = static_cast<uint32_t>(token);
    p.record = xpath_AddChild(handler, XPATH_PREDICATE, XPATH_ADD_LAST_CHILD);
    return 0;
}

int buildOperator(Parser &p, int token) {
    // Inside a function argument (TERM) no comparison is allowed.
    int found = xpath_FindPredicateOrTerm(p.record, 1);
    if (typeOf(found) == XPATH_TERM)
        return XPATH_ERR_OPERATOR_IN_FUNC_TERM;
    // With no enclosing predicate or term, the handler is a step of the expression's top-level
    // path. For example, in "@id = 'x'" the step gets a predicate whose self::node() step, or the
    // same FM property, is what gets compared.
    if (isNodeTest(p.previous) && typeOf(p.record) == XPATH_NODE_HANDLER && !found) {
        // A comparison after a step of the expression's own path: a predicate of that step.
        int step = p.record;
        int predicate = xpath_AddChild(step, XPATH_PREDICATE, XPATH_ADD_LAST_CHILD);
        int handlers = xpath_AddChild(predicate, XPATH_NODE_HANDLERS, XPATH_ADD_LAST_CHILD);
        int inner = xpath_AddChild(handlers, XPATH_NODE_HANDLER, XPATH_ADD_LAST_CHILD);
        XPathRecord *s = rec(step);
        XPathRecord *i = rec(inner);
        if (s->axis == XPATH_AXIS_FMPROP) {
            i->axis = XPATH_AXIS_FMPROP;
            qf_StrAssign(&i->nodeTest, s->nodeTest);
        } else {
            i->axis = XPATH_AXIS_SELF;
            qf_StrAssign(&i->nodeTest, "node()");
        }
        p.record = inner;
    }
    // Found again, because the branch above may have made a new predicate. The literal that
    // follows attaches to this predicate, since it becomes the current record.
    int predicate = xpath_FindPredicateOrTerm(p.record, 1);
    if (typeOf(predicate) != XPATH_PREDICATE)
        return misplaced(p.previous);
    XPathRecord *r = rec(predicate);
    // A predicate holds at most one operator, so "a = b = c" is rejected.
    if (r->op)
        return XPATH_ERR_MULTIPLE_OPERATORS;
    r->op = static_cast<uint32_t>(token);
    p.record = predicate;
    return 0;
}

int buildLiteral(Parser &p, const char *value) {
    uint32_t t = typeOf(p.record);
    if (t != XPATH_PREDICATE && t != XPATH_TERM)
        return XPATH_ERR_MISPLACED_LITERAL;
    // Example: "12" becomes an integer literal and "'12a'" a string literal. A literal with no
    // text is stored as QF_ERROR_SENTINEL.
    int type = qf_StrIsInteger(value) ? XPATH_LITERAL_INTEGER : XPATH_LITERAL_STRING;
    p.record = xpath_AddChild(p.record, type, XPATH_ADD_LAST_CHILD);
    qf_StrAssign(&rec(p.record)->value, *value ? value : QF_ERROR_SENTINEL);
    return 0;
}

int buildFunction(Parser &p, int token) {
    uint32_t t = typeOf(p.record);
    if (t != XPATH_PREDICATE && t != XPATH_TERM)
        return XPATH_ERR_MISPLACED_FUNCTION;
    int type = token == XPATH_TOK_POSITION      ? XPATH_POSITION
               : token == XPATH_TOK_LAST        ? XPATH_LAST
               : token == XPATH_TOK_CONTAINS    ? XPATH_CONTAINS
               : token == XPATH_TOK_CONTAINS_CI ? XPATH_CONTAINS_CI
               : token == XPATH_TOK_STARTS_WITH ? XPATH_STARTS_WITH
               : token == XPATH_TOK_STARTS_WITH_CI ? XPATH_STARTS_WITH_CI
                                                   : XPATH_NOT;
    // position() and last() stay leaves. Each function that takes arguments gets a TERM for its
    // first argument, and that TERM becomes current.
    p.record = xpath_AddChild(p.record, type, XPATH_ADD_LAST_CHILD);
    if (isFunctionStart(token))
        p.record = xpath_AddChild(p.record, XPATH_TERM, XPATH_ADD_LAST_CHILD);
    return 0;
}

int buildComma(Parser &p) {
    // Only valid inside a function's argument list. The TERM found is the argument just read.
    int term = xpath_FindAncestorOfType(p.record, XPATH_TERM, 1);
    if (!term)
        return XPATH_ERR_MISPLACED_COMMA;
    // Sibling positions count from 1, so a comma after the second argument fails here: at most two
    // arguments.
    if (xpath_GetSiblingPosition(term) != 1)
        return XPATH_ERR_FUNCTION_MORE_THAN_TWO_ARGS;
    int function = rec(term)->parent;
    if (typeOf(function) == XPATH_NOT)
        return XPATH_ERR_NOT_FUNC_HAS_MULTIPLE_ARGS;
    p.record = xpath_AddChild(function, XPATH_TERM, XPATH_ADD_LAST_CHILD);
    return 0;
}

int buildRightParen(Parser &p) {
    int term = xpath_FindAncestorOfType(p.record, XPATH_TERM, 1);
    if (!term)
        return XPATH_ERR_MISPLACED_RIGHT_PAREN;
    // Returns to the function record, so the comparison or logic word that follows applies to the
    // whole call.
    p.record = rec(term)->parent;
    return 0;
}

// Builds the records of one token; *used may be set to 0 for a token read again.
int build(Parser &p, int token, const char *value, int *used) {
    // Dispatches on the token class. Each builder returns 0 or an error code, and only buildStep
    // changes *used.
    if (isAxisToken(token) || token == XPATH_TOK_SLASH || token == XPATH_TOK_DSLASH ||
        token == XPATH_TOK_SELF_STEP || token == XPATH_TOK_PARENT_STEP || token == XPATH_TOK_AT)
        return buildStep(p, token, used);
    if (token == XPATH_TOK_NAME || token == XPATH_TOK_STAR || token == XPATH_TOK_NODE ||
        token == XPATH_TOK_TEXT)
        return buildNodeTest(p, token, value);
    if (token == XPATH_TOK_LBRACKET)
        return buildPredicate(p);
    if (isLogic(token))
        return buildLogic(p, token);
    if (isOperator(token))
        return buildOperator(p, token);
    if (isLiteral(token))
        return buildLiteral(p, value);
    if (token == XPATH_TOK_POSITION || token == XPATH_TOK_LAST || isFunctionStart(token))
        return buildFunction(p, token);
    if (token == XPATH_TOK_COMMA)
        return buildComma(p);
    if (token == XPATH_TOK_RPAREN)
        return buildRightParen(p);
    // A bare "(" is refused, since grouping parentheses are not part of the syntax.
    if (token == XPATH_TOK_LPAREN)
        return XPATH_ERR_BAD_LEFT_PARENTHESIS;
    if (token == XPATH_TOK_BLANK)
        return 0;
    // A "]" read as a token has no "[" of its own.
    return XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP;
}

// Closes the predicates whose text is used up; 0 or an error code.
int closePredicates(Parser &p, int *last) {
    // Loops so that several "]" in a row, as in "a[b[c]]", all close in one pass.
    while (p.depth > 0 && p.pos >= p.ends[p.depth]) {
        int handler = openHandler(p.record);
        if (!handler)
            return XPATH_ERR_CRITICAL_ERROR_EXTRACTING_PREDICATE;
        if (int code = emptyPredicateCode(handler))
            return code;
        p.depth--;
        // The "]" is skipped by hand, because NextToken never reads past ends[depth].
        p.pos++; // the "]"
        rec(handler)->open = 0;
        // The closed handler becomes current again, so a following "/" or "[" continues that step.
        // Setting last to RBRACKET makes the next token checked against the "]" row.
        p.record = handler;
        *last = XPATH_TOK_RBRACKET;
    }
    return 0;
}

void finalPass(int sequence) {
    // Every record below the sequence gets fmProp -1; an FM-property step then writes its code
    // into its parent.
    xpath_VisitBelow(sequence, [](int index) {
        XPathRecord *r = rec(index);
        r->fmProp = -1;
        // A predicate with one child is completed into a comparison. "[3]", "[last()]" and
        // "[position()]" get a position() sibling, and a lone function call gets a "true" string
        // literal to compare with.
        if (r->type == XPATH_PREDICATE && xpath_CountChildren(index) == 1) {
            int child = r->firstChild;
            uint32_t t = typeOf(child);
            if (t == XPATH_POSITION || t == XPATH_LAST || t == XPATH_LITERAL_INTEGER) {
                xpath_AddSibling(child, XPATH_POSITION, XPATH_ADD_AFTER);
            } else if ((t >= XPATH_CONTAINS && t <= XPATH_STARTS_WITH_CI) || t == XPATH_NOT) {
                int literal = xpath_AddSibling(child, XPATH_LITERAL_STRING, XPATH_ADD_AFTER);
                qf_StrAssign(&rec(literal)->value, "true");
            }
            return;
        }
        if (r->type == XPATH_NODE_HANDLER) {
            if (r->axis == XPATH_AXIS_FMPROP && rec(r->parent))
                rec(r->parent)->fmProp = xpath_GetFmPropCode(r->nodeTest);
            // A test or literal that starts with "$" is recorded as a parameter name.
            if (r->nodeTest[0] == '$')
                qf_StrAssign(&r->paramName, r->nodeTest);
        } else if ((r->type == XPATH_LITERAL_INTEGER || r->type == XPATH_LITERAL_STRING) &&
                   r->value[0] == '$') {
            qf_StrAssign(&r->paramName, r->value);
        }
    });
}

// The "]" matching each "[" of a text whose literals are blanked out.
std::vector<int> matchBrackets(const char *masked, int n) {
    // Has one slot more than the text length. Unmatched "[" stay -1 and unmatched "]" are ignored.
    // Example "a[b[c]]": closing[1] = 6 and closing[3] = 5.
    std::vector<int> closing(static_cast<size_t>(n) + 1, -1);
    std::vector<int> open;
    for (int i = 0; i < n; i++) {
        if (masked[i] == '[') {
            open.push_back(i);
        } else if (masked[i] == ']' && !open.empty()) {
            closing[static_cast<size_t>(open.back())] = i;
            open.pop_back();
        }
    }
    return closing;
}

int failParse(const char *text, int reportErrors, int position, int code) {
    xpath_errorPosition = position;
    // Only reportErrors == 1 shows the error, but every failure sets qf_userAborted and returns
    // the code.
    if (reportErrors == 1)
        xpath_ShowError(text, position, code);
    qf_userAborted = 1;
    return code;
}

// The token loop over a text that passed the pre-validation; the sequence or an error code.
int parseRecords(const char *text, int reportErrors) {
    Parser p;
    p.text = text;
    p.length = static_cast<int>(std::strlen(text));
    char *masked = qf_StrCopy(text);
    // Literals are overwritten with X before brackets are matched, so a "[" or "]" inside a quoted
    // string is not paired.
    qf_XOutLiterals(&masked, "X", 1, 1);
    p.closing = matchBrackets(masked, p.length);
    qf_StrFree(&masked);
    p.ends[0] = p.length;

    // Records from here on belong to this parse, and all of them are dropped if it fails.
    int firstRecord = xpath_recordCount;
    int sequence = xpath_NewSequence();
    if (!sequence) {
        FdkAlert(XPATH_ALERT_HANDLER_MEMORY_FULL, FDK_ALERT_OK);
        return failParse(text, reportErrors, 0, XPATH_ERR_HANDLER_MEMORY_FULL);
    }
    // Every sequence starts with one handler on the child axis, so "a" alone means child::a.
    int handlers = xpath_AddChild(sequence, XPATH_NODE_HANDLERS, XPATH_ADD_LAST_CHILD);
    p.record = xpath_AddChild(handlers, XPATH_NODE_HANDLER, XPATH_ADD_LAST_CHILD);
    rec(p.record)->axis = XPATH_AXIS_CHILD;

    // Every pass uses up a byte, closes a predicate or makes a root step that the next pass
    // uses up, so a parse that takes more passes than this is stuck.
    const int passLimit = 2 * p.length + 10;
    int last = XPATH_TOK_START, passes = 0, code = 0;
    char *value = qf_StrCopy("");
    while (p.pos < p.length || p.depth > 0) {
        if (++passes > passLimit) {
            FdkAlert(XPATH_ALERT_PARSER_LOOP, FDK_ALERT_OK);
            code = XPATH_ERR_MISSING_NODE_TEST;
            break;
        }
        // Blanks are remembered in last but never become previous, so a token after a space is
        // checked against the token before the space.
        if (last != XPATH_TOK_BLANK)
            p.previous = last;
        int used = 0;
        // The tokenizer may return codes above XPATH_LAST_SEQUENCE_RESULT, and those are error
        // codes.
        int token = xpath_NextToken(text + p.pos, p.ends[p.depth] - p.pos, p.previous, &value, &used);
        // A token code of 0 is taken as a name.
        if (token == 0)
            token = XPATH_TOK_NAME;
        if (token < XPATH_LAST_SEQUENCE_RESULT + 1)
            token = syntaxCheck(p.previous, token);
        if (token > XPATH_LAST_SEQUENCE_RESULT) {
            code = token;
            break;
        }
        // The token claims bytes beyond the current level's "]".
        if (used > p.ends[p.depth] - p.pos) {
            code = XPATH_ERR_NO_TERM_BRACKET_FOR_SUBEXP;
            break;
        }
        if (token == XPATH_TOK_LBRACKET) {
            int at = p.pos;
            code = build(p, token, value, &used);
            if (code)
                break;
            // Only the "[" itself is consumed, and the predicate's text is then read token by
            // token at the new level.
            p.pos = at + 1;
        } else {
            code = build(p, token, value, &used);
            if (code)
                break;
            p.pos += used;
        }
        last = token;
        code = closePredicates(p, &last);
        if (code)
            break;
    }
    qf_StrFree(&value);

    if (code) {
        // The sequence number and the records made are given back: kept, a session that parses
        // failing expressions (each scheme's metadata table named by its title, an expression
        // typed in the editor) would hold them and their texts ever after.
        xpath_DropRecordsFrom(firstRecord);
        xpath_DropSequence(sequence);
        return failParse(text, reportErrors, p.pos, code);
    }
    // Runs only on a parse that succeeded, before the sequence is returned and cached.
    finalPass(sequence);
    return sequence;
}

int parse(const char *expression, int reportErrors, int maxLength) {
    // A null expression is treated as the empty string.
    if (!expression)
        expression = "";
    // The cache is keyed by the expression as given. A hit is used at once when no limit applies
    // or when its raw length is within the limit.
    int hit = xpath_FindCached(expression);
    if (hit && (maxLength <= 0 || static_cast<int>(std::strlen(expression)) <= maxLength))
        return hit;
    // Builds the record pool on first use, as when parsing is called before xpath_Init.
    if (!xpath_poolReady)
        xpath_ResetPool();

    char *text = qf_StrCopy(expression);
    qf_StrStraightenQuotes(&text, 0);
    // A pre-validation failure returns its code without making any records.
    int code = xpath_PreValidate(text, reportErrors, maxLength);
    int result;
    if (code) {
        qf_userAborted = 1;
        result = code;
    } else if (hit) {
        result = hit; // cached, and within the limit once its quotes are straight
    } else {
        // Only successful sequences are cached, under the raw text, so a failing expression is
        // parsed again each time it is asked for.
        result = parseRecords(text, reportErrors);
        if (result <= XPATH_LAST_SEQUENCE_RESULT)
            xpath_CacheSequence(result, expression);
    }
    qf_StrFree(&text);
    return result;
}

} // namespace

// ---------------------------------------------------------------- limits

void xpath_Init(int recordLimit, int maxExprLength, int maxMatches) {
    // The limits are updated on every call, with defaults for values of zero or less; Init(0, 0,
    // 0) gives 1000, 255 and 10000. The pool, the parameters and the paths are set up only once
    // until xpath_Shutdown.
    xpath_recordLimit = recordLimit > 0 ? recordLimit : 1000;
    xpath_maxExprLength = maxExprLength > 0 ? maxExprLength : 255;
    xpath_maxMatches = maxMatches > 0 ? maxMatches : 10000;
    if (xpath_initDone)
        return;
    xpath_poolReady = 0;
    xpath_ResetPool();
    xpath_ClearParameters();
    char *folder = FdkGetClientDir();
    // An empty client folder is not normalized, so the two report paths are then the bare file
    // names.
    if (*folder)
        qf_NormalizePath(&folder, 0, 1);
    qf_StrFree(&xpath_errorTemplatePath);
    qf_StrFree(&xpath_errorReportPath);
    xpath_errorTemplatePath = qf_StrCopy(folder);
    qf_StrAppend(&xpath_errorTemplatePath, "XPath_Error_Report_Template.fm");
    xpath_errorReportPath = qf_StrCopy(folder);
    qf_StrAppend(&xpath_errorReportPath, "XPath_Error_Report.fm");
    qf_StrFree(&folder);
    xpath_initDone = 1;
}

void xpath_Shutdown(void) {
    // After this the parser needs xpath_Init, or parse's own pool reset, before it runs again.
    if (xpath_poolReady)
        xpath_FreePool();
    xpath_ClearParameters();
    qf_StrFree(&xpath_errorTemplatePath);
    qf_StrFree(&xpath_errorReportPath);
    xpath_initDone = 0;
}

int xpath_GetMaxMatches(void) { return xpath_maxMatches; }
// These setters store any value as given and return it. Unlike xpath_Init, they do not replace
// zero or negative values.
int xpath_SetMaxMatches(int n) { return xpath_maxMatches = n; }
int xpath_SetMaxExprLength(int n) { return xpath_maxExprLength = n; }

// ---------------------------------------------------------------- parsing

int xpath_Parse(const char *expression, int reportErrors) {
    // Uses the configured length limit, which also decides whether a cached hit may be returned
    // without checking.
    return parse(expression, reportErrors, xpath_maxExprLength);
}

int xpath_ParseQuery(const char *expression, int reportErrors) {
    // Passes 0 as the limit, so a cached hit is returned whatever its length.
    return parse(expression, reportErrors, 0);
}

int xpath_GetLastAxisOfExpression(const char *expression, int fallback, int reportErrors) {
    // An empty or null expression uses the fallback sequence. A result that is not a sequence
    // number (0 or below, or an error code) gives 0.
    int sequence = expression && *expression ? xpath_Parse(expression, reportErrors) : fallback;
    if (sequence <= 0 || sequence > XPATH_LAST_SEQUENCE_RESULT)
        return 0;
    XPathRecord *step = xpath_Rec(xpath_GetLastStep(sequence));
    return step ? static_cast<int>(step->axis) : 0;
}
