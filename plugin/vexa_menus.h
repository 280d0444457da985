/* The plug-in's commands and menus, and the About box. */
#ifndef VEXA_MENUS_H
#define VEXA_MENUS_H

#include "../host/fdk_types.h"

/* The command that warns of another host version; defined only on such a host. */
#define VEXA_CMD_VERSION_WARNING 38
#define VEXA_LAST_COMMAND 39

typedef struct VexaCommandDef {
    int number;
    const char *tag;
    const char *label;    /* English; translated when defined */
    const char *shortcut; /* "" for none */
} VexaCommandDef;

FDK_BEGIN_DECLS

/* The command of a number (1 to 39; 23 has none), or null. */
const VexaCommandDef *vexa_GetCommandDef(int number);
/* Defines the ten menus, the commands and the separators, and attaches them to the host's
 * document, book and context menus. Safe to run again: the host gives back what exists. */
void vexa_DefineMenus(void);
/* Shows the plug-in's version, build date and terms of use. */
void vexa_ShowAbout(void);

FDK_END_DECLS

#endif
