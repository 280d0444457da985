// Word count of documents and books.
#include "qf_word_count.h"

#include <string>

#include "../foundation/qf_lists.h"
#include "../foundation/qf_status_window.h"
#include "../foundation/qf_strings.h"
#include "../host/fdk.h"
#include "qf_book_iter.h"
#include "qf_cancel.h"
#include "qf_host_utils.h"
#include "qf_open_save.h"
#include "qf_paths_files.h"
#include "qf_session_docs.h"

// Running word total shared by all the counting functions. A word is added to it only when it
// ends, through endWord, and qf_CountDocWords resets it to 0.
int32_t qf_wordCount = 0;
// 1 while the text read so far ends inside a word. It carries across text items, so a word split
// over two string items is counted once.
int32_t qf_inWord = 0;

namespace {

constexpr int kStatusDialog = 1224;

// 1 for the code points up to 255 that belong to words.
const unsigned char kWordChar[256] = {
    0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x00
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0x10
    0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, // 0x20: apostrophe
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, // 0x30: digits
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x40
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, // 0x50: underscore
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x60
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, // 0x70
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x80
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0x90
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, // 0xA0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, // 0xB0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, // 0xC0
    0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, // 0xD0
    0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, // 0xE0
    0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 0xF0
};

// The letters of Latin-1 (0xC0 to 0xFF but the multiplication and division signs) belong to
// words too: the table above leaves most of them out, which split words such as "Müller".
bool latinLetter(int codePoint) { return codePoint >= 0xC0 && codePoint != 0xD7 && codePoint != 0xF7; }

// Code points above 255, and negative results, never separate, so every character outside 0 to 255
// is taken as part of a word. Within that range, a character separates only when neither the table
// nor latinLetter admits it.
bool separates(int codePoint) {
    return codePoint >= 0 && codePoint <= 255 && !kWordChar[codePoint] && !latinLetter(codePoint);
}

// Counts the open word, if any, and closes it. For "ab cd", the space counts "ab", but "cd" is
// counted only when a later separator, paragraph end or other endWord call comes.
void endWord() {
    if (qf_inWord)
        qf_wordCount++;
    qf_inWord = 0;
}

void countString(const char *text) {
    for (const char *p = text ? text : ""; *p;) {
        int len = 0;
        int cp = FdkDecodeUtf8Char(p, &len);
        if (separates(cp))
            endWord();
        else
            qf_inWord = 1;
        // Moves on at least one byte even when the decoder reports no length, so the loop always
        // reaches the terminating zero.
        p += len > 0 ? len : 1;
    }
}

// Counts a chain of paragraphs (717) from first, up to and including last when one is given.
void countPgfs(FdkObjectId docId, FdkObjectId first, FdkObjectId last, int lineEndsSeparate) {
    // Stops right after last, or at the end of the chain when last is 0 or is never met.
    for (FdkObjectId p = first; p; p = p == last ? 0 : FdkGetId(docId, p, FDK_P_PGF_NEXT))
        qf_CountObjectWords(docId, p, lineEndsSeparate);
}

std::string fileNameOf(const char *path) {
    // The returned name is copied into a std::string and then freed with qf_StrFree. A null result
    // becomes an empty name.
    char *name = qf_GetFileName(0, path);
    std::string out = name ? name : "";
    qf_StrFree(&name);
    return out;
}

} // namespace

// Only the first character of text is decoded. Null or empty text is tested as code point 0.
int qf_IsWordSeparator(const char *text) {
    int len = 0;
    return separates(text && *text ? FdkDecodeUtf8Char(text, &len) : 0) ? 1 : 0;
}

void qf_CountItemWords(FdkObjectId docId, const FdkTextItem *item, int lineEndsSeparate) {
    if (!item)
        return;
    switch (item->dataType) {
    case FDK_TEXT_STRING:
        countString(item->u.sdata);
        break;
    case FDK_TEXT_PGF_END:
        endWord();
        break;
    case FDK_TEXT_LINE_END:
        // A line end separates words only when its idata is 1 or lineEndsSeparate is set.
        // Otherwise the text on both sides of it runs into one word.
        if (item->u.idata == 1 || lineEndsSeparate)
            endWord();
        break;
    case FDK_TEXT_PGF_BEGIN:
        // Drops any open word without counting it. A paragraph end before it has already counted
        // the word.
        qf_inWord = 0;
        break;
    case FDK_TEXT_FRAME_ANCHOR:
    case FDK_TEXT_TABLE_ANCHOR: {
        // An anchored table or frame is counted as text of its own. The open word is set aside and
        // restored afterwards, so the words inside never merge with the word around the anchor.
        int32_t saved = qf_inWord;
        qf_inWord = 0;
        FdkObjectId obj = static_cast<FdkObjectId>(item->u.idata);
        if (item->dataType == FDK_TEXT_TABLE_ANCHOR)
            qf_CountTableWords(docId, obj);
        else
            countPgfs(docId, FdkGetId(docId, obj, FDK_P_FRAME_FIRST_PGF), FdkGetId(docId, obj, FDK_P_FRAME_LAST_PGF),
                      lineEndsSeparate);
        qf_inWord = saved;
        break;
    }
    default:
        break;
    }
}

void qf_CountObjectWords(FdkObjectId docId, FdkObjectId obj, int lineEndsSeparate) {
    if (!docId || !obj)
        return;
    // QF_WORD_COUNT_ITEMS selects which item kinds are fetched. The items are freed once all of
    // them are counted.
    FdkTextItems items = FdkGetText(docId, obj, QF_WORD_COUNT_ITEMS);
    for (uint32_t i = 0; items.val && i < items.len; i++)
        qf_CountItemWords(docId, &items.val[i], lineEndsSeparate);
    FdkFreeTextItems(&items);
}

void qf_CountTableWords(FdkObjectId docId, FdkObjectId table) {
    if (!docId || !table)
        return;
    // The title and the cells are counted with line ends that do not separate words.
    countPgfs(docId, FdkGetId(docId, table, FDK_P_TABLE_TITLE_PGF), 0, 0);
    for (FdkObjectId row = FdkGetId(docId, table, FDK_P_TABLE_FIRST_ROW); row;
         row = FdkGetId(docId, row, FDK_P_ROW_NEXT)) {
        // A row whose property reads 0 is skipped with all of its cells.
        if (!FdkGetInt(docId, row, FDK_P_ROW_FLAG_1254))
            continue;
        // Each cell's paragraphs are counted from its first paragraph to the end of the chain.
        for (FdkObjectId cell = FdkGetId(docId, row, FDK_P_ROW_FIRST_CELL); cell;
             cell = FdkGetId(docId, cell, FDK_P_CELL_NEXT))
            countPgfs(docId, FdkGetId(docId, cell, FDK_P_FRAME_FIRST_PGF), 0, 0);
    }
}

int qf_CountDocWords(FdkObjectId docId) {
    // Reset on every call, so the result is this document's count alone. qf_CountBookWords adds up
    // the returned values.
    qf_wordCount = 0;
    qf_inWord = 0;
    if (!docId)
        return 0;
    for (FdkObjectId flow = FdkGetId(0, docId, FDK_P_DOC_FIRST_FLOW); flow;
         flow = FdkGetId(docId, flow, FDK_P_FLOW_NEXT)) {
        FdkObjectId frame = FdkGetId(docId, flow, FDK_P_FLOW_FIRST_FRAME);
        // A flow is counted only when its first frame lies on a body page.
        if (frame && qf_GetPageKindOf(docId, frame) == FDK_KIND_BODY_PAGE)
            countPgfs(docId, FdkGetId(docId, frame, FDK_P_FRAME_FIRST_PGF), 0, 0);
    }
    // Text graphics on body pages are counted apart from the flows, with every line end separating
    // words.
    for (FdkObjectId g = FdkGetId(0, docId, FDK_P_DOC_FIRST_GRAPHIC); g;
         g = FdkGetId(docId, g, FDK_P_GRAPHIC_NEXT_IN_DOC))
        if (FDK_KIND_OF(g) == FDK_KIND_TEXT_GRAPHIC && qf_GetPageKindOf(docId, g) == FDK_KIND_BODY_PAGE)
            qf_CountObjectWords(docId, g, 1);
    return qf_wordCount;
}

int qf_CountBookWords(FdkObjectId book, int openClosed, int showMessages) {
    // Cleared before the loop, so a cancel seen below belongs to this run.
    qf_userAborted = 0;
    if (!book)
        book = qf_GetActiveBook();
    if (!book) {
        if (showMessages)
            FdkAlert("No active book. Cannot continue.", FDK_ALERT_OK);
        return 0;
    }
    // Without openClosed, closed components are skipped. The question is asked only when messages
    // are shown, and any answer but 0 returns before counting anything.
    if (!openClosed && showMessages && !qf_AreAllComponentsOpen(book) &&
        FdkAlert("Some book chapters are not open and will not be counted. Do you want to continue?",
                 FDK_ALERT_YES_NO_NO) != 0)
        return 0;
    qf_OpenStatusDialog(kStatusDialog, "Processing Book", 0, "");
    qf_SetStatusLines("Processing book, please wait...", "", "", "Press Esc to cancel");
    int total = 0;
    std::string notCounted;
    FdkObjectId openedHere = 0;
    bool cancelled = false;
    for (FdkObjectId c = qf_GetFirstBookComponent(book, FDK_COMP_DOCUMENT); c;
         c = qf_GetNextBookComponent(book, FDK_COMP_DOCUMENT)) {
        // A document opened by this loop is closed when the next component comes, so at most one
        // such document is open at a time.
        if (openedHere)
            qf_CloseDoc(openedHere, 0);
        openedHere = 0;
        char *path = FdkGetString(book, c, FDK_P_DOC_PATH);
        FdkObjectId doc = qf_GetDocOfComponent(book, c);
        // Closed components are opened only when openClosed is set. Otherwise they end up in
        // notCounted.
        if (!doc && openClosed)
            doc = openedHere = qf_OpenDoc(path, 0, 0, 1, 1, 0, 1);
        std::string name = fileNameOf(path);
        FdkFreeString(path);
        if (doc) {
            std::string line = "Processing:  " + name;
            qf_SetStatusLines("*", line.c_str(), "*", "*");
            total += qf_CountDocWords(doc);
        } else {
            notCounted += "\n - " + name;
        }
        // Checked after each component. A cancel discards the total and returns 0, after closing
        // the document opened here.
        if (qf_CheckUserCancel("")) {
            cancelled = true;
            break;
        }
    }
    if (openedHere)
        qf_CloseDoc(openedHere, 0);
    if (cancelled) {
        FdkAlert("Operation cancelled.", FDK_ALERT_OK);
        qf_CloseStatusDialog();
        return 0;
    }
    FdkSetInt(0, book, FDK_P_DOC_FRONT, 1);
    qf_CloseStatusDialog();
    if (showMessages) {
        std::string text = std::to_string(total) + " words counted in book.";
        if (!notCounted.empty())
            text += "\n\nNOTE: The following files could not be opened and were not counted:\n" + notCounted;
        FdkAlert(text.c_str(), FDK_ALERT_OK);
    }
    // The sum covers only the documents that were counted. Components that could not be opened add
    // nothing.
    return total;
}
