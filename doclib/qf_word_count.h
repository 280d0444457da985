/* Word count: the words of the body-page text of a document (its flows whose first text frame
 * lies on a body page, with their tables and anchored frames, and its text lines on body pages),
 * and of every document of a book, with progress in the status window. */
#ifndef QF_WORD_COUNT_H
#define QF_WORD_COUNT_H
#include "../host/fdk_types.h"
/* The text items a count reads: strings, line ends, paragraph begins and ends, frame and table
 * anchors. */
#define QF_WORD_COUNT_ITEMS 0x301D
FDK_BEGIN_DECLS
/* The running count and whether a word is in progress (the state the item counter works on). */
extern int32_t qf_wordCount;
extern int32_t qf_inWord;
/* 1 when the first character of the text separates words: a code point up to 255 that is not a
 * word character (letters, digits, apostrophe, underscore and some others); above 255 never. */
int qf_IsWordSeparator(const char *text);
/* Applies one text item to the running count (lineEndsSeparate: every line end ends a word). */
void qf_CountItemWords(FdkObjectId docId, const FdkTextItem *item, int lineEndsSeparate);
/* Counts the words of one paragraph's or text line's text into the running count. */
void qf_CountObjectWords(FdkObjectId docId, FdkObjectId obj, int lineEndsSeparate);
/* Counts the table's title paragraphs and the cells of its rows whose flag 1254 is set. */
void qf_CountTableWords(FdkObjectId docId, FdkObjectId table);
/* The number of words of the document's body-page text. */
int qf_CountDocWords(FdkObjectId docId);
/* The words of every document of the book (0: the active book): the open ones, and with
 * openClosed the others opened (and closed again) for it. showMessages asks before leaving closed
 * documents out and shows the total; 0 without a book, when the user declines or cancels. */
int qf_CountBookWords(FdkObjectId book, int openClosed, int showMessages);
FDK_END_DECLS
#endif
