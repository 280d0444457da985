/* The active coloring scheme: its rule table, loaded from a coloring scheme of the main settings
 * document (classic or XPath) or from a coloring scheme table of a document; the rules' colours
 * resolved for one document; the scheme printed to the console; the style codes. */
#ifndef VEXA_COLOR_SCHEME_H
#define VEXA_COLOR_SCHEME_H

#include "../host/fdk_types.h"

/* Colour ids of the names that are not colours. */
#define VEXA_COLOR_FROM_EDD 666u /* "<from EDD>": the element definition's colour */
#define VEXA_COLOR_LEAVE 667u    /* "None" and "<skip>": the text colour is left as it is */
/* The attribute entry of an XPath rule. */
#define VEXA_XPATH_EXPRESSIONS_ATTR "XPathExpressions"
/* The missing-colour list holds at most this many bytes. */
#define VEXA_MISSING_COLORS_MAX 255

/* Results of vexa_LoadColoringScheme. */
enum { VEXA_SCHEME_LOADED = 1, VEXA_SCHEME_NOT_FOUND = 11, VEXA_SCHEME_REFUSED = 12 };

typedef struct VexaColorRule {
    char *colorName;      /* a colour name, "None", "<from EDD>" or "<skip>" */
    uint32_t colorId;     /* resolved: a colour id, VEXA_COLOR_FROM_EDD, VEXA_COLOR_LEAVE, 0 missing */
    char *bkgdColorName;  /* a colour name or "None" */
    uint32_t bkgdColorId; /* resolved: a colour id, or 0 (none, or missing) */
    int32_t style;        /* 0..7, see vexa_StyleNameFromCode */
    uint32_t override;    /* 1: the descendants of an element that takes the rule are not visited */
    uint32_t matchAll;    /* 1: every value of every rule attribute must be present (classic) */
    FdkAttributes attrs;  /* classic: the rule attributes; XPath: one "XPathExpressions" entry */
} VexaColorRule;

FDK_BEGIN_DECLS

extern char *vexa_activeColoringScheme; /* "<none>" when no coloring scheme is active */
extern VexaColorRule *vexa_colorRules;
extern int vexa_colorRuleCount;
extern int vexa_colorLoaded;            /* 1 while the table holds rules to free */
extern int vexa_colorSpaceDelimited;
extern int vexa_colorIncludeEddDefaults;
extern int vexa_colorIgnoreCase;
extern int vexa_colorAllFlows;
extern int vexa_colorIsXPath;

/* From the main settings document held in vexa_mainSettingsDoc: VEXA_SCHEME_LOADED,
 * VEXA_SCHEME_NOT_FOUND or VEXA_SCHEME_REFUSED (empty or "<none>" names, nothing changed). The
 * caller records the category and the name. */
int vexa_LoadColoringScheme(const char *category, const char *scheme, int showError);
/* From a coloring scheme table of the document (table 0: the coloring table of that name);
 * 1 loaded, 0 failed. */
int vexa_LoadColoringSchemeFromTable(FdkObjectId doc, FdkObjectId table, const char *name, int showError,
                                     int print);
/* Resolves every rule's colours for the document; 1 when all were found. *missing receives a new
 * string: a line break and a name per missing colour (text colours first), at most
 * VEXA_MISSING_COLORS_MAX bytes of whole names. */
int vexa_ResolveRuleColors(FdkObjectId doc, char **missing);
/* Prints the active coloring scheme to the host console. */
void vexa_PrintColoringSchemeParms(void);
/* Frees the rule table. */
void vexa_FreeColorRules(void);

/* Style codes 0..7 and their names ("None", "Overline", "Strikethrough", "Underline",
 * "Double UL", "Change Bar", "Numeric UL", "Num UL / Ch Bar"); a name is matched ignoring case
 * (the long forms too), an unknown name gives 0; an unknown code gives "None". */
int vexa_StyleCodeFromName(const char *name);
const char *vexa_StyleNameFromCode(int code);

FDK_END_DECLS

#endif
