/* Host kit: property numbers of the session. Other objects' numbers stand in their own headers. */
#ifndef FDK_PROPS_H
#define FDK_PROPS_H

enum {
    FDK_P_NAME = 20,          /* name, tag or path, by object */
    FDK_P_LABEL = 30,         /* label or window title */
    FDK_P_SESS_HOST_MAJOR = 43,
    FDK_P_SESS_HOST_MINOR = 44,
    FDK_P_SESS_ACTIVE_DOC = 51,
    FDK_P_SESS_ACTIVE_BOOK = 52,
    FDK_P_SESS_FIRST_OPEN_DOC = 53,
    FDK_P_SESS_FIRST_OPEN_BOOK = 54,
    FDK_P_SESS_HOME_DIR = 87,
    FDK_P_SESS_SWITCH_91 = 91,
    FDK_P_SESS_DISPLAYING = 92, /* screen update */
    FDK_P_SESS_SWITCH_93 = 93,
    FDK_P_SESS_FIRST_MENU_OBJECT = 97,
    FDK_P_SESS_FIRST_COMMAND = 98,
    FDK_P_SESS_LANGUAGE = 577,
    FDK_P_SESS_VIEW = 2422
};

#endif
