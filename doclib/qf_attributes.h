/* Element attributes: reading an element's attributes (with its definition's defaults, values
 * split at blanks), looking one up by name or position, reading and writing values, attribute
 * definitions and their types, attribute lists in memory, unique ids, and the collection of every
 * attribute value of a document or book.
 *
 * An element's list (FdkGetAttributes) holds every attribute its definition declares, in
 * declaration order, and the definitions (FdkGetAttributeDefs) stand in the same order, so
 * position i of one is position i of the other. Names compare byte for byte unless an operation
 * says it ignores case. Lists and strings returned are new and owned by the caller. */
#ifndef QF_ATTRIBUTES_H
#define QF_ATTRIBUTES_H

#include "../host/fdk_doc.h"
#include "../host/fdk_types.h"

/* The attribute name qf_CollectFlowAttrValues reads as "the first unique-id attribute". */
#define QF_UNIQUE_ID_NAME "<UNIQUE_ID>"
/* qf_AssignUniqueId gives up once this many draws were all in use. */
#define QF_UNIQUE_ID_MAX_DRAWS 49999

FDK_BEGIN_DECLS

/* ---- readers of one element. out strings are in-place heap strings (freed and replaced). */
/* What qf_GetAttributes does to the list it read when asked for defaults or splitting. */
void qf_CompleteAttributes(FdkObjectId docId, FdkObjectId elemId, int withDefaults, int splitOnSpaces,
                           FdkAttributes *list);
/* The element's attributes into *out (the caller frees them), with its definition's defaults for
 * attributes without values and values split at blanks when asked; 0 without ids or out. Inline:
 * the runs read every element's attributes, most of them asking for neither. */
static inline int qf_GetAttributes(FdkObjectId docId, FdkObjectId elemId, int withDefaults, int splitOnSpaces,
                                   FdkAttributes *out) {
    if (!docId || !elemId || !out)
        return 0;
    *out = FdkGetAttributes(docId, elemId);
    if (withDefaults || splitOnSpaces)
        qf_CompleteAttributes(docId, elemId, withDefaults, splitOnSpaces, out);
    return 1;
}
int qf_GetAttrNum(FdkObjectId docId, FdkObjectId elemId, const char *name);
int qf_GetAttrNumNoCase(FdkObjectId docId, FdkObjectId elemId, const char *name);
int qf_GetAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, char **out);
int qf_GetAttrValueByIndex(FdkObjectId docId, FdkObjectId elemId, int position, char **out);
FdkStrings qf_GetAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, int position,
                            int splitOnSpaces, int useDefaults);
/* The same from the element's attribute list as already read (FdkGetAttributes). */
FdkStrings qf_GetAttrValuesFrom(const FdkAttributes *list, FdkObjectId docId, FdkObjectId elemId, const char *name,
                                int position, int splitOnSpaces, int useDefaults);
int qf_GetAttrType(FdkObjectId docId, FdkObjectId elemId, int position, const char *name);
int qf_FindAttrDefByType(FdkObjectId docId, FdkObjectId elemId, int type);
/* qf_StrToBool of an attribute's value (by name, else by position), or with no name and a
 * negative position of the element's text (first paragraph, at most 5 characters). */
int qf_GetAttrBool(FdkObjectId docId, FdkObjectId elemId, const char *attrName, int attrIndex, int defaultValue);

/* ---- writers of one element */
int qf_SetAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value);
void qf_SetAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, int position,
                      const FdkStrings *values, int joinWithSpace);

/* ---- lists in memory */
int qf_FindAttrInList(const FdkAttributes *list, const char *name, int caseSensitive);
int qf_AttrListAddValue(FdkAttributes *list, int position, const char *name, const char *value,
                        int allowDuplicate);
void qf_SortAttrList(FdkAttributes *list, int byName, int sortValues);
int qf_SplitAttrValues(FdkAttributes *list, const char *delimiters);
void qf_ReportAttributes(const FdkAttributes *list, int toConsole);

/* ---- whole documents and books */
FdkAttributes qf_CollectAttrValues(FdkObjectId docOrBook, int allFlows, int withDefaults, int splitOnSpaces,
                                   int skipIdAttrs);

/* ---- operations that no live path calls */
int qf_AppendAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value, int maxValues);
int qf_RemoveAttrValue(FdkObjectId docId, FdkObjectId elemId, const char *name, const char *value);
void qf_AttrListRemoveEmptyValues(FdkAttributes *list);
int qf_IsAttrDefined(FdkObjectId docId, FdkObjectId elemId, const char *name, int position);
/* out receives a deep copy; free it with qf_AttrDefFree. */
int qf_GetAttrDef(FdkObjectId docId, FdkObjectId elemId, const char *name, FdkAttributeDef *out);
void qf_AttrDefFree(FdkAttributeDef *def);
void qf_GetAttrDefaults(FdkObjectId docId, FdkObjectId elemId, const char *name, int position, FdkStrings *out);
int qf_GetAttrInt(FdkObjectId docId, FdkObjectId elemId, const char *name);
int qf_SetAttrValueByIndex(FdkObjectId docId, FdkObjectId elemId, int position, const char *value);
int qf_SetAttrInt(FdkObjectId docId, FdkObjectId elemId, const char *name, int number);
int qf_CopyAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *fromName, int fromPosition,
                      const char *toName, int toPosition, int mode);
void qf_OrderAttrList(FdkAttributes *list, const FdkStrings *names);
void qf_GetChildrenAttrValues(FdkObjectId docId, FdkObjectId elemId, const char *name, FdkStrings *out);
FdkStrings qf_CollectFlowAttrValues(FdkObjectId docId, const char *flowName, const char *attrName, FdkInts *ids,
                                    int useDefaults);
FdkObjectId qf_FindElementByUniqueId(FdkObjectId docId, const char *flowName, FdkObjectId startId, const char *value);
int qf_AssignUniqueId(FdkObjectId docId, FdkObjectId elemId, const FdkStrings *used, int length, int overwrite);
char *qf_RandomCapitals(int length);
/* Merges src into dst: attributes missing from dst are added, values missing from an attribute
 * are appended; with checkDefs and both ids, attributes whose definition has 1, 2 or 3 in its
 * second word are left out. */
void qf_AttrListMerge(FdkAttributes *dst, const FdkAttributes *src, int checkDefs, FdkObjectId docId,
                      FdkObjectId elemId);

FDK_END_DECLS

#endif
