/* The names of the active scheme category and schemes ("<none>" when none is chosen; heap
 * strings, null until start-up sets them). The scheme editors' category: editors/vexa_editors.h. */
#ifndef VEXA_ACTIVE_SCHEMES_H
#define VEXA_ACTIVE_SCHEMES_H

#include "../host/fdk_types.h"

#define VEXA_NONE "<none>"

FDK_BEGIN_DECLS

extern char *vexa_activeCategory;
extern char *vexa_activeColoringScheme;
extern char *vexa_activeFilterScheme;
extern char *vexa_activeValidationScheme;

/* Prints "Scheme Attributes:" and each attribute with its values to the console, as the printed
 * parameters of the filter and validation schemes show them. */
void vexa_PrintSchemeAttributes(const FdkAttributes *attrs);

FDK_END_DECLS

#endif
