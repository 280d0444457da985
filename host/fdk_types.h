/* Host kit: the records and values every operation passes. */
#ifndef FDK_TYPES_H
#define FDK_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
#define FDK_EXTERN_C extern "C"
#define FDK_BEGIN_DECLS extern "C" {
#define FDK_END_DECLS }
#else
#define FDK_EXTERN_C
#define FDK_BEGIN_DECLS
#define FDK_END_DECLS
#endif

/* Exported from the host kit library. */
#define FDK_API FDK_EXTERN_C __attribute__((visibility("default")))

typedef uint32_t FdkObjectId;    /* top byte: the object's kind; 0 names the session */
typedef int32_t FdkMetric;       /* 16.16 fixed point in points; one inch is 0x480000 */
typedef uint32_t FdkObjectKind;

#define FDK_METRIC_POINT 0x10000
#define FDK_METRIC_INCH 0x480000
#define FDK_METRIC_CM 1857713
#define FDK_OFFSET_END 0x50000000 /* a text offset meaning the end of the object */

typedef struct FdkStrings {
    uint32_t len;
    char **val;
} FdkStrings;

typedef struct FdkInts {
    uint32_t len;
    int32_t *val;
} FdkInts;

typedef struct FdkMetrics {
    uint32_t len;
    FdkMetric *val;
} FdkMetrics;

/* A point of a polyline (property 908), in metrics. */
typedef struct FdkPoint {
    FdkMetric x;
    FdkMetric y;
} FdkPoint;

typedef struct FdkPoints {
    uint32_t len;
    FdkPoint *val;
} FdkPoints;

typedef struct FdkUInts {
    uint32_t len;
    uint32_t *val;
} FdkUInts;

typedef struct FdkTextLoc {
    FdkObjectId objId;
    int32_t offset;
} FdkTextLoc;

typedef struct FdkTextRange {
    FdkTextLoc beg;
    FdkTextLoc end;
} FdkTextRange;

typedef struct FdkElementLoc {
    FdkObjectId parentId;
    FdkObjectId childId;
    int32_t offset;
} FdkElementLoc;

typedef struct FdkElementRange {
    FdkElementLoc beg;
    FdkElementLoc end;
} FdkElementRange;

typedef struct FdkAttribute {
    char *name;
    FdkStrings values;
    uint8_t valflags;
    uint8_t allow;
} FdkAttribute;

typedef struct FdkAttributes {
    uint32_t len;
    FdkAttribute *val;
} FdkAttributes;

typedef struct FdkAttributeDef {
    char *name;
    int32_t word1;
    int32_t word2;
    int32_t attrType;
    FdkStrings choices;
    FdkStrings defValues;
    char *text1;
    char *text2;
} FdkAttributeDef;

typedef struct FdkAttributeDefs {
    uint32_t len;
    FdkAttributeDef *val;
} FdkAttributeDefs;

/* Value-type codes of a property value. 6 (string list) is fixed by use; the others are the kit's. */
enum {
    FDK_VAL_STRINGS = 6,
    FDK_VAL_INT = 101,
    FDK_VAL_METRIC = 102,
    FDK_VAL_STRING = 103,
    FDK_VAL_INTS = 104,
    FDK_VAL_ID = 105,
    FDK_VAL_TEXTLOC = 106,
    FDK_VAL_TEXTRANGE = 107
};

typedef struct FdkTypedVal {
    int32_t valType;
    union {
        int32_t ival;
        FdkObjectId id;
        FdkMetric metric;
        char *sval;
        FdkStrings ssval;
        FdkInts isval;
        FdkTextLoc tlval;
        FdkTextRange trval;
    } u;
} FdkTypedVal;

typedef struct FdkPropVal {
    int32_t propIdent; /* property or parameter number */
    char *propName;    /* empty in every use */
    FdkTypedVal propVal;
} FdkPropVal;

typedef struct FdkPropVals {
    uint32_t len;
    FdkPropVal *val;
} FdkPropVals;

typedef struct FdkTextItem {
    int32_t offset;
    int32_t dataType; /* FDK_TEXT_* */
    union {
        char *sdata;
        int32_t idata;
    } u;
} FdkTextItem;

typedef struct FdkTextItems {
    uint32_t len;
    FdkTextItem *val;
} FdkTextItems;

typedef struct FdkElementCatalogEntry {
    FdkObjectId objId;
    int32_t flags;
} FdkElementCatalogEntry;

typedef struct FdkElementCatalog {
    uint32_t len;
    FdkElementCatalogEntry *val;
} FdkElementCatalog;

/* Text item kinds. */
enum {
    FDK_TEXT_STRING = 1,
    FDK_TEXT_LINE_END = 4,
    FDK_TEXT_PGF_BEGIN = 8,
    FDK_TEXT_PGF_END = 16,
    FDK_TEXT_CHAR_PROPS_CHANGE = 32, /* the kit's: the properties change here; data: the paragraph */
    FDK_TEXT_MARKER_ANCHOR = 64,     /* the kit's: a marker stands here; data: the marker */
    FDK_TEXT_FRAME_ANCHOR = 4096,
    FDK_TEXT_TABLE_ANCHOR = 8192,
    FDK_TEXT_PREFIX_BEGIN = 0x8000000,
    FDK_TEXT_PREFIX_END = 0x10000000
};

#endif
