/* Host kit: property numbers of dialogs, dialog items, menus and commands. */
#ifndef FDK_PROPS_UI_H
#define FDK_PROPS_UI_H

#endif
