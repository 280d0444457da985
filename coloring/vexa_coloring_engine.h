/* The coloring engine: colors and uncolors documents, books and element trees with the active
 * coloring scheme by setting text properties over each element's text.
 *
 * Run codes: 10 the selected element and its subtree, 14 a document, 15 a book (and each
 * document colored in it), 16 uncolor a document, 17 uncolor a book; 11, 12 and 13 are chosen by
 * the walk for a table cell, an element of type 5 and a table title. Codes 10 to 13 let the rule
 * choice look at ancestors; 14 and 15 judge the element alone. */
#ifndef VEXA_COLORING_ENGINE_H
#define VEXA_COLORING_ENGINE_H

#include "../host/fdk_types.h"

enum {
    VEXA_RUN_SELECTION = 10,
    VEXA_RUN_CELL = 11,
    VEXA_RUN_TYPE5 = 12,
    VEXA_RUN_TABLE_TITLE = 13,
    VEXA_RUN_DOCUMENT = 14,
    VEXA_RUN_BOOK = 15,
    VEXA_RUN_UNCOLOR_DOCUMENT = 16,
    VEXA_RUN_UNCOLOR_BOOK = 17
};

/* Results of the runs. */
enum {
    VEXA_RESULT_NOTHING_DONE = 0,
    VEXA_RESULT_DONE = 1,
    VEXA_RESULT_NO_DOCUMENT = 102,
    VEXA_RESULT_NO_SELECTION = 103,
    VEXA_RESULT_NO_SCHEME = 104,
    VEXA_RESULT_NO_STRUCTURED_FLOW = 105,
    VEXA_RESULT_CANCELLED = 108
};

/* Range kinds of vexa_ApplyRuleFormat. */
enum { VEXA_RANGE_CONTENT = 0, VEXA_RANGE_FORMATTING = 1, VEXA_RANGE_OWN_TEXT = 2 };

/* The status window of the runs and its translation table. */
#define VEXA_STATUS_DIALOG 1224
#define VEXA_STATUS_TABLE "VEXA - Coloring And Validation"
/* The questions formatted by the runs hold at most this many bytes. */
#define VEXA_QUESTION_MAX 1023

FDK_BEGIN_DECLS

/* 1 after the user confirmed a cancel or declined to go on; cleared at the start of every run. */
extern int vexa_runCancelled;

int vexa_ColorDocument(FdkObjectId doc, int code, int showMessages);
/* Colors (15) or uncolors (17) the book's open documents; the last document's result, or 108
 * when the run was cancelled. */
int vexa_ColorBook(FdkObjectId book, int showMessages, int code);
int vexa_ColorElementTree(FdkObjectId doc, FdkObjectId element, int code, int subtree, int showMessages);
/* The rule that applies to the element, or -1. */
int vexa_FindMatchingRule(FdkObjectId doc, FdkObjectId element, int code);
/* Classic scheme: 1 when the rule applies to the element with these attributes; XPath scheme:
 * the rule's distance (vexa_XPathRuleDistance). */
int vexa_ClassicRuleMatches(FdkObjectId doc, FdkObjectId element, int rule, const FdkAttributes *attrs, int climb);
void vexa_ApplyRuleFormat(FdkObjectId doc, FdkObjectId element, int rule, int rangeKind);
/* Removes earlier coloring: re-imports the document's element definitions or clears the text
 * properties, then the change bars when the settings ask for it (manual 1: an uncolor command,
 * 0: before a coloring run). */
void vexa_UncolorDocument(FdkObjectId doc, int manual);
/* Sets the text of every flow to Black and/or clears underlining and background; 0 when the
 * document has no colour "Black". */
int vexa_UncolorDocumentText(FdkObjectId doc, int applyBlack, int removeUnderline, int removeBackground);

FDK_END_DECLS

#endif
