/* Finding elements (highest-level elements, top ancestors, flows, elements by tag, attribute or
 * text, book-component elements), reading tags and texts, element definitions and the text
 * marks and colours set over an element.
 *
 * A tag is the name of the element's definition; a text node has none and an empty tag. In the
 * finders "*" as a tag, attribute name or value matches anything. Readers that return strings
 * return new heap strings, never null. */
#ifndef QF_ELEMENTS_H
#define QF_ELEMENTS_H

#include "../host/fdk_types.h"

/* Text item masks of the text readers. */
enum {
    QF_TEXT_MASK_STRINGS_PGF_ENDS = 17,   /* strings and paragraph ends */
    QF_TEXT_MASK_WITH_PGF_BEGINS = 25,    /* strings, paragraph begins and ends */
    QF_TEXT_MASK_PREFIX = 0x18000001      /* strings and the prefix's begin and end */
};

/* Texts are read up to this many bytes at most. */
#define QF_TEXT_READ_LIMIT 65500

FDK_BEGIN_DECLS

/* docOrBook: a document (flow by name, "" or "Main" the main flow, or by id) or a book. */
FdkObjectId qf_GetRootElement(FdkObjectId docOrBook, const char *flowName, FdkObjectId flowId);
FdkObjectId qf_GetTopElement(FdkObjectId docId, FdkObjectId elemId);
FdkObjectId qf_GetFlowOf(FdkObjectId docId, FdkObjectId objId);
FdkObjectId qf_GetComponentElement(FdkObjectId docId, const char *docPath, FdkObjectId *bookOut);
FdkObjectId qf_FindElementWith(FdkObjectId docId, FdkObjectId startId, const char *tag,
                               const char *attrName, const char *attrValue, const char *flowName);
char *qf_GetElementTag(FdkObjectId docId, FdkObjectId elemId, int withContext);
/* 1 when the element is a text node (it has no tag), else 0. */
int qf_IsTextNode(FdkObjectId docId, FdkObjectId elemId);
char *qf_GetElementText(FdkObjectId docId, FdkObjectId elemId, int firstParagraphOnly, int maxChars,
                        int wholeElement, int paragraphEndsAsNewline);
/* The same with the element's kind known: textNode 1 a text node (no tag), 0 an element with a
 * tag, -1 not known (its tag is read). */
char *qf_GetElementTextKnown(FdkObjectId docId, FdkObjectId elemId, int textNode, int firstParagraphOnly,
                             int maxChars, int wholeElement, int paragraphEndsAsNewline);
char *qf_GetElementTextWithNumber(FdkObjectId docId, FdkObjectId elemId, int maxChars, int wholeElement,
                                  int withNumber, int tabsToSpaces);
void qf_MarkElementText(FdkObjectId docId, FdkObjectId elemId);
void qf_ClearTextMark(FdkObjectId docId, FdkObjectId elemId);

/* ---- operations that no live path calls */
FdkObjectId qf_FindElementByText(FdkObjectId docId, FdkObjectId startId, const char *tag, const char *text);
FdkObjectId qf_FindChildByTag(FdkObjectId docId, FdkObjectId elemId, const char *tag, int withContext);
FdkObjectId qf_FindNextSiblingByTag(FdkObjectId docId, FdkObjectId elemId, const char *tag, int withContext);
FdkObjectId qf_FindAncestorOrSelf(FdkObjectId docId, FdkObjectId elemId, const char *tag, int includeSelf);
FdkObjectId qf_FindAncestorOrSelfChecked(FdkObjectId docId, FdkObjectId elemId, const char *tag, int includeSelf);
FdkObjectId qf_FindAncestor(FdkObjectId docId, FdkObjectId elemId, const char *tag, FdkObjectId ancestorId);
FdkObjectId qf_GetParentOrComponentElement(FdkObjectId docId, FdkObjectId elemId, FdkObjectId *bookOut);
FdkObjectId qf_GetFirstChildAcrossBook(FdkObjectId docOrBook, FdkObjectId elemId, FdkObjectId *docOut);
char *qf_GetElementPrefixText(FdkObjectId docId, FdkObjectId elemId, int tabsToSpaces);
FdkStrings qf_GetElementDefNames(FdkObjectId docId, int sort, int caseSensitive);
void qf_GetElementDefNamesOfKind(FdkObjectId docId, int kind, FdkStrings *out);
int qf_IsElementDefKind(FdkObjectId docId, const char *tag, int kind);
int qf_IsElementDefInCatalog(FdkObjectId docId, const char *tag, FdkObjectId defId, int status);
FdkStrings qf_GetConditionTagNames(FdkObjectId docId);
int qf_IsStructureView(FdkObjectId objId);
int qf_ObjectHasContent(FdkObjectId docId, FdkObjectId objId);
int qf_IsOneParagraphElement(FdkObjectId docId, FdkObjectId elemId);
int qf_AnyFlaggedTextObject(FdkObjectId docId, FdkObjectId elemId);
int qf_IsElementEmpty(FdkObjectId docId, FdkObjectId elemId);
void qf_SetElementTextColor(FdkObjectId docId, FdkObjectId elemId, FdkObjectId colorId, const char *colorName,
                            int contentOnly, int wholeParagraphs);
void qf_SetSubtreeTextColor(FdkObjectId docId, FdkObjectId elemId, FdkObjectId colorId, const char *colorName,
                            int contentOnly);

FDK_END_DECLS

#endif
