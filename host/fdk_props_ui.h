/* Host kit: property numbers of dialogs, dialog items, menus and commands. All take docId 0. */
#ifndef FDK_PROPS_UI_H
#define FDK_PROPS_UI_H

enum {
    /* dialogs (43); 30 is the title */
    FDK_P_DLG_DOUBLE_CLICK = 1706, /* 1 during a double-click event in a list */
    FDK_P_DLG_ITEM_COUNT = 1707,
    FDK_P_DLG_2344 = 2344,         /* stored without effect */
    FDK_P_DLG_OPEN = 2346,         /* 1 while on screen */

    /* dialog items (45-53); 30 is the label */
    FDK_P_ITEM_TEXT = 1701,        /* text box */
    FDK_P_ITEM_STATE = 1702,       /* check box, radio: 1/0; pop-up, list: entry from 0, -1 none */
    FDK_P_ITEM_ENTRIES = 1703,     /* pop-up, scroll list */
    FDK_P_ITEM_SENSITIVE = 1708,
    FDK_P_ITEM_SHOWN = 1713,

    /* menus (55) and commands (56); 20 is the tag, 30 the label */
    FDK_P_MENU_NEXT_OBJECT = 1925, /* next in the session's menu-object list */
    FDK_P_CMD_NUMBER = 1928,       /* the command number, -1 for the host's commands */
    FDK_P_CMD_NEXT = 1942
};

#endif
