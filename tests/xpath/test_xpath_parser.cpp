// The XPath parser: the record trees of accepted expressions, the codes and positions of
// rejected ones, the user's length limit, long expressions and the cancel flag.
#include <chrono>
#include <string>

#include "host/emu/emu_user.h"
#include "xpath_test_support.h"

namespace {

// One accepted expression and the tree describeSequence must print for it: each step as axis
// number, colon and node test, and predicates in brackets.
struct Accepted {
    const char *expression;
    const char *tree;
};

// Each entry is parsed into a fresh tree. An absolute path begins with a 1:node() step for the
// root, and "//" turns the next step into one step on axis 8 rather than adding a step, so
// "/Chapter//Para" gives three steps. A bare number in a predicate is compared with position(), a
// function used alone is compared with str:true, and a quoted number such as '007' is kept as
// int:007.
const Accepted kAccepted[] = {
    {"/Chapter//Para", "path(1:node() 3:Chapter 8:Para)"},
    {"//Para", "path(1:node() 8:Para)"},
    {"Para", "path(3:Para)"},
    {"/a/*/node()/text()", "path(1:node() 3:a 3:* 3:node() 3:text())"},
    {"/a/./..", "path(1:node() 3:a 2:node() 5:node())"},
    {"/descendant-or-self::a/ancestor::b/following-sibling::c",
     "path(1:node() 8:a 6:b 12:c)"},
    {"/flow-body::A/Section", "path(1:node() 20:A 3:Section)"},
    {"/a/fmfile::\"C:/x/y.fm\"/b", "path(1:node() 3:a 18:C:\\x\\y.fm 3:b)"},
    {"/a/@id = 'x'", "path(1:node() 3:a 13:id[pred=(path(2:node()) str:x)])"},
    {"/a/fmprop::PgfTag = 'Body'",
     "path#2(1:node() 3:a 14:PgfTag[pred=(path#2(14:PgfTag) str:Body)])"},
    {"/a[b][c]", "path(1:node() 3:a&[pred(path(3:b))][pred(path(3:c))])"},
    {"/a[b or c]", "path(1:node() 3:a|[pred(path(3:b))][pred(path(3:c))])"},
    {"/a[@b = 'x' and @c = 'y']",
     "path(1:node() 3:a&[pred=(path(13:b) str:x)][pred=(path(13:c) str:y)])"},
    {"/a[@b='x' AND @c!=\"y\"]",
     "path(1:node() 3:a&[pred=(path(13:b) str:x)][pred!=(path(13:c) str:y)])"},
    {"/a[3]", "path(1:node() 3:a[pred(int:3 position())])"},
    {"/a[last()]", "path(1:node() 3:a[pred(last() position())])"},
    {"/a[position() <= last()]", "path(1:node() 3:a[pred<=(position() last())])"},
    {"/a[contains(@t, 'x')]",
     "path(1:node() 3:a[pred(contains(term(path(13:t)) term(str:x)) str:true)])"},
    {"/a[not(b)]", "path(1:node() 3:a[pred(not(term(path(3:b))) str:true)])"},
    {"/a[starts-with-ci(., '007') = 'false']",
     "path(1:node() 3:a[pred=(starts-with-ci(term(path(2:node())) term(int:007)) str:false)])"},
    {"/a[@b = ]", "path(1:node() 3:a[pred=(path(13:b))])"},
    {"/a[@b == '']", "path(1:node() 3:a[pred=(path(13:b) str:)])"},
    {"/a[b[c]/d > 2]", "path(1:node() 3:a[pred>(path(3:b[pred(path(3:c))] 3:d) int:2)])"},
    {"/a[//b]", "path(1:node() 3:a[pred(path(1:node() 8:b))])"},
    {"/a[Title = //Heading]", "path(1:node() 3:a[pred=(path(3:Title) path(8:Heading))])"},
    {"/a[b or /c]", "path(1:node() 3:a|[pred(path(3:b))][pred(path(1:node() 3:c))])"},
    // Brackets and quotes inside literals are text.
    {"/a[@x = '[b]']", "path(1:node() 3:a[pred=(path(13:x) str:[b])])"},
    {"/a[@x = ']'][@y = \"it's\"]",
     "path(1:node() 3:a&[pred=(path(13:x) str:])][pred=(path(13:y) str:it's)])"},
    // Curly quotes count as straight ones.
    {"/a[@x = \xe2\x80\x98y\xe2\x80\x99]", "path(1:node() 3:a[pred=(path(13:x) str:y)])"},
    // Parameters: a node test and a value.
    {"/a[$p = $v]", "path(1:node() 3:a[pred=(str:$p{$} str:$v{$})])"},
    {"/a/$p[. = $v]", "path(1:node() 3:a 3:$p{$}[pred=(path(2:node()) str:$v{$})])"},
    // A name that merely contains a keyword.
    {"/order/android", "path(1:node() 3:order 3:android)"},
};

// Every entry gets the same checks. The result must lie between 1 and XPATH_LAST_SEQUENCE_RESULT,
// because values above that range are error codes such as 50115. The record keeps the text it was
// parsed from, and its match list starts as the single entry 0.
TEST_F(XPathTest, AcceptedExpressionsGiveTheirRecordTrees) {
    for (const Accepted &a : kAccepted) {
        int seq = xpath_Parse(a.expression, 0);
        ASSERT_GE(seq, 1) << a.expression;
        ASSERT_LE(seq, XPATH_LAST_SEQUENCE_RESULT) << a.expression << " gave " << seq;
        EXPECT_EQ(describeSequence(seq), a.tree) << a.expression;
        EXPECT_STREQ(xpath_Rec(seq)->exprText, a.expression);
        XPathRecord *s = xpath_Rec(seq);
        ASSERT_EQ(s->matchNodes.len, 1u);
        EXPECT_EQ(s->matchNodes.val[0], 0);
    }
    // Checked once after the loop: no accepted expression may set the cancel flag or raise an
    // alert.
    EXPECT_EQ(qf_userAborted, 0);
    EXPECT_TRUE(emu::alerts().empty());
}

// One rejected expression, the error code xpath_Parse must return for it, and the zero-based byte
// offset it must leave in xpath_errorPosition, for example 4 for the ')' in "/a[b)]".
struct Rejected {
    const char *expression;
    int code;
    int position;
};

// Positions point at the byte that breaks the rule. In "/a[b or c][d]" the or beside a second
// predicate is reported at 10, the second '['. In "/a[b and c or d]" it is reported at 11, where
// "or" starts. An unclosed bracket, or a quote left open inside one, is reported at the '[' that
// opened it, offset 2 in "/a[1" and "/a[@b = 'x]".
const Rejected kRejected[] = {
    // pre-validation
    {"/a[b)]", 50169, 4},
    {"/a[b]]", 50115, 5},
    {"/a[1", 50115, 2},
    {"/a[@b = 'x]", 50115, 2},
    {"//a///b", 50170, 3},
    {"/", 50152, 0},
    {"/a(b)", 50122, 0},
    {"/a[Position()]", 50122, 2},
    {"/a[position( )]", 50122, 2},
    {"/a[not()]", 50122, 2},
    {"/Child::a", 50156, 1},
    {"/a\\b", 50137, 1},
    {"/a[]", 50109, 1},
    {"/a[ ]", 50109, 1},
    // syntax
    {"/a/[b]", 50105, 3},
    {"/a/child:: b", 50129, 10},
    {"/a/@b/c", 50130, 5},
    {"/a/fmprop::PgfTag/b", 50131, 17},
    {"/a/fmprop::Foo", 50123, 11},
    {"/a//.", 50132, 4},
    {"/self::..", 50132, 7},
    {"a b", 50157, 2},
    {"/a!b", 50157, 2},
    {"/a[,b]", 50167, 3},
    {"/a[b]c", 50159, 5},
    {"/a[b = = c]", 50160, 7},
    {"'x'", 50161, 0},
    {"/a[b = 'x' = 'y']", 50162, 11},
    {"/a[b = 'x' c]", 50163, 11},
    {"position()", 50164, 0},
    {"/a[b, c]", 50167, 4},
    {"/a[contains(b, c, d)]", 50166, 16},
    {"/a[not(b, c)]", 50174, 8},
    {"/a[contains(b = c)]", 50171, 14},
    {"/a[position() b]", 50172, 14},
    {"/a[b or c][d]", 50128, 10},
    {"/a[b][c or d]", 50128, 8},
    {"/a[b and c or d]", 50128, 11},
    {"/a[b'c]'", 50115, 2},
    // nothing to attach to
    {"/a and b", 50157, 3},
    {"=a", 50158, 0},
    {"/a[b] = 'x'", 50159, 6},
    // a missing second term, and an empty predicate
    {"/a[b and ]", 50150, 9},
    {"/a[b or  ]", 50150, 9},
    {"/a[b and and c]", 50150, 9},
    {"/a[  ]", 50109, 5},
};

// Each rejection is parsed with 1 as the second argument. The failed parse must set the cancel
// flag, give back the sequence number it would have used, and leave nothing cached under the
// rejected text.
TEST_F(XPathTest, RejectedExpressionsGiveTheirCodeAndPosition) {
    for (const Rejected &r : kRejected) {
        // Cleared for every case, because the previous failure left the flag at 1 and the check
        // below would otherwise pass without this parse setting it.
        qf_userAborted = 0;
        int sequences = xpath_sequenceCount;
        EXPECT_EQ(xpath_Parse(r.expression, 1), r.code) << r.expression;
        EXPECT_EQ(xpath_errorPosition, r.position) << r.expression;
        EXPECT_EQ(qf_userAborted, 1) << r.expression;
        EXPECT_EQ(xpath_sequenceCount, sequences) << "sequence number kept by " << r.expression;
        EXPECT_EQ(xpath_FindCached(r.expression), 0) << r.expression;
    }
}

// nested(depth) opens depth brackets and closes them all, so nested(2) is "/a[a[a]]". Nineteen
// levels must parse, and the twentieth is refused with 50126.
TEST_F(XPathTest, PredicatesNestUpToNineteenDeep) {
    auto nested = [](int depth) {
        std::string e = "/a";
        for (int i = 0; i < depth; i++)
            e += "[a";
        return e + std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_LE(xpath_Parse(nested(19).c_str(), 0), XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(xpath_Parse(nested(20).c_str(), 0), 50126);
}

// xpath_Init takes the record limit, the user length limit and the match limit, in that order, and
// 0 selects a default. The length limit is inclusive: fits is 100 bytes and parses, while longer
// is 101 bytes and is refused with 50151 at offset 1.
TEST_F(XPathTest, UserLengthLimitAppliesToUserExpressionsOnly) {
    xpath_Init(0, 100, 0);
    std::string fits = "/" + std::string(99, 'a');
    std::string longer = "/" + std::string(100, 'b');
    EXPECT_LE(xpath_Parse(fits.c_str(), 0), XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(xpath_Parse(longer.c_str(), 0), 50151);
    EXPECT_EQ(xpath_errorPosition, 1);

    // The plug-in's own queries are longer than the smallest user limit.
    int seq = xpath_ParseQuery(longer.c_str(), 0);
    // xpath_ParseQuery ignores the user limit, and a second call returns the same number from the
    // cache.
    EXPECT_LE(seq, XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(xpath_ParseQuery(longer.c_str(), 0), seq);
    // Found in the cache, the text is still too long for a user.
    EXPECT_EQ(xpath_Parse(longer.c_str(), 0), 50151);

    // Curly quotes count one byte each, as straightened.
    std::string curly = "/a[@b = \xe2\x80\x98" + std::string(88, 'c') + "\xe2\x80\x99]";
    // The raw text is 8 + 3 + 88 + 3 + 1 = 103 bytes. With each three-byte curly quote counted as
    // one byte it is 99, within the limit of 100.
    EXPECT_LE(xpath_Parse(curly.c_str(), 0), XPATH_LAST_SEQUENCE_RESULT);
}

// Zero or negative limits fall back to 1000 records, 255 bytes and 10000 matches, and positive
// ones are stored as given.
TEST_F(XPathTest, InitReplacesMissingLimitsByDefaults) {
    xpath_Init(-1, 0, -5);
    EXPECT_EQ(xpath_GetRecordLimit(), 1000);
    EXPECT_EQ(xpath_maxExprLength, 255);
    EXPECT_EQ(xpath_GetMaxMatches(), 10000);
    xpath_Init(5, 300, 7);
    EXPECT_EQ(xpath_GetRecordLimit(), 5);
    EXPECT_EQ(xpath_maxExprLength, 300);
    EXPECT_EQ(xpath_GetMaxMatches(), 7);
    EXPECT_EQ(xpath_SetMaxExprLength(0), 0); // the setters store without a check
    EXPECT_EQ(xpath_maxExprLength, 0);
    EXPECT_NE(std::string(xpath_errorReportPath).find("XPath_Error_Report.fm"), std::string::npos);
    EXPECT_NE(std::string(xpath_errorTemplatePath).find("\\XPath_Error_Report_Template.fm"),
              std::string::npos);
}

// steps(n) joins n steps of "/x", with every tenth one "/x[@a = 'v' or b]". So steps(3000) is 2700
// × 2 + 300 × 17 = 10500 bytes, which is why xpath_ParseQuery is used instead of the fixture's
// 1000-byte user limit.
TEST_F(XPathTest, LongExpressionsParseInLinearTime) {
    auto steps = [](int n) {
        std::string e;
        for (int i = 0; i < n; i++)
            e += i % 10 == 9 ? "/x[@a = 'v' or b]" : "/x";
        return e;
    };
    // Far more passes than any fixed guard of a few thousand.
    std::string legal = steps(3000);
    EXPECT_LE(xpath_ParseQuery(legal.c_str(), 0), XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_TRUE(emu::alerts().empty());

    auto timeOf = [&](int n) {
        std::string e = steps(n);
        auto t0 = std::chrono::steady_clock::now();
        int seq = xpath_ParseQuery(e.c_str(), 0);
        auto t1 = std::chrono::steady_clock::now();
        EXPECT_LE(seq, XPATH_LAST_SEQUENCE_RESULT);
        return std::chrono::duration<double>(t1 - t0).count();
    };
    // 32000 steps is eight times 4000, so linear work takes about 8 times as long and quadratic
    // work about 64 times. The bound of 24 leaves room for timing noise but still catches
    // quadratic growth.
    double small = timeOf(4000), large = timeOf(32000);
    EXPECT_LT(large, small * 24) << "8 times the text took " << large / small << " times as long";
}

// A successful parse, whether new or found in the cache, leaves a pending cancel set and does not
// set one that was clear.
TEST_F(XPathTest, ParsingKeepsAPendingCancel) {
    qf_userAborted = 1;
    EXPECT_LE(xpath_Parse("/a/b", 0), XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(qf_userAborted, 1);
    EXPECT_LE(xpath_Parse("/a/b", 0), XPATH_LAST_SEQUENCE_RESULT); // from the cache
    EXPECT_EQ(qf_userAborted, 1);
    qf_userAborted = 0;
    EXPECT_LE(xpath_Parse("/a/c", 0), XPATH_LAST_SEQUENCE_RESULT);
    EXPECT_EQ(qf_userAborted, 0);
}

// xpath_NextToken reads one token from at most length bytes, given the token before it, and
// returns the token code, its text where it has one, and the bytes used. Keywords depend on
// context: "AND" after a name is the and token, while "and" after '[' and "or" after the child
// axis are names. "$p" is a value after '[' and a name after '/'. The bound is strict, so "'ab'"
// read with length 3 loses its closing quote.
TEST_F(XPathTest, LexerReadsTokensWithinTheirBounds) {
    char *value = nullptr;
    int used = 0;
    struct Case {
        const char *text;
        int length;
        int previous;
        int token;
        const char *value;
        int used;
    } cases[] = {
        {"AND b", 5, XPATH_TOK_NAME, XPATH_TOK_AND, "", 4},
        {"and b", 5, XPATH_TOK_LBRACKET, XPATH_TOK_NAME, "and", 3},
        {"or b", 4, XPATH_AXIS_CHILD, XPATH_TOK_NAME, "or", 2},
        {"== 1", 4, XPATH_TOK_NAME, XPATH_TOK_EQ, "", 2},
        {"Descendant-Or-Self::x", 21, XPATH_TOK_SLASH, XPATH_AXIS_DESCENDANT_OR_SELF, "", 20},
        {"'ab'c", 5, XPATH_TOK_EQ, XPATH_TOK_QUOTED, "ab", 4},
        {"'ab", 3, XPATH_TOK_EQ, XPATH_ERR_UNTERMINATED_STRING_LITERAL, "", 0},
        {"'ab'", 3, XPATH_TOK_EQ, XPATH_ERR_UNTERMINATED_STRING_LITERAL, "", 0},
        {"\"a/b\"", 5, XPATH_AXIS_FMFILE, XPATH_TOK_NAME, "\"a/b\"", 5},
        {"$p]", 3, XPATH_TOK_LBRACKET, XPATH_TOK_VALUE, "$p", 2},
        {"$p]", 3, XPATH_TOK_SLASH, XPATH_TOK_NAME, "$p", 2},
        {"-12 ", 4, XPATH_TOK_EQ, XPATH_TOK_VALUE, "-12", 3},
        {"a.b-c:d(e", 9, XPATH_TOK_SLASH, XPATH_TOK_NAME, "a.b-c:d(e", 9},
        {"abcdef", 3, XPATH_TOK_SLASH, XPATH_TOK_NAME, "abc", 3},
        {"contains-CI(", 12, XPATH_TOK_LBRACKET, XPATH_TOK_CONTAINS_CI, "", 12},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(xpath_NextToken(c.text, c.length, c.previous, &value, &used), c.token) << c.text;
        // Error codes lie above XPATH_LAST_SEQUENCE_RESULT, so value and used are compared only
        // for real tokens. For a keyword, used includes the space after it, which is why "AND b"
        // uses 4 bytes.
        if (c.token < XPATH_LAST_SEQUENCE_RESULT) {
            EXPECT_STREQ(value, c.value) << c.text;
            EXPECT_EQ(used, c.used) << c.text;
        }
    }
    FdkFreeString(value);
    // Property names match regardless of case. "pgftag" gives 2, the code printed as path#2 for
    // PgfTag in kAccepted, and an unknown name gives -1.
    EXPECT_EQ(xpath_GetFmPropCode("pgftag"), 2);
    EXPECT_EQ(xpath_GetFmPropCode("PageNumStr"), 11);
    EXPECT_EQ(xpath_GetFmPropCode("Pgf"), -1);
}

// With sequence 0 the last axis comes from the text, and with an empty text it comes from the
// parsed sequence. An unfinished text, or an empty one with no sequence, gives 0.
TEST_F(XPathTest, LastAxisOfAnExpression) {
    EXPECT_EQ(xpath_GetLastAxisOfExpression("/a/@b", 0, 0), XPATH_AXIS_ATTRIBUTE);
    int seq = xpath_Parse("//a", 0);
    EXPECT_EQ(xpath_GetLastAxisOfExpression("", seq, 0), XPATH_AXIS_DESCENDANT_OR_SELF);
    EXPECT_EQ(xpath_GetLastAxisOfExpression("/a[", 0, 0), 0);
    EXPECT_EQ(xpath_GetLastAxisOfExpression("", 0, 0), 0);
}

} // namespace
