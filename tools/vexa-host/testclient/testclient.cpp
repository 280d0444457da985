// A minimal client for vexa-host's own end-to-end tests: one menu with a command that runs the
// self-test dialog and reports what the user entered, one that asks for a text, a file and a list
// entry and prints the answers, client calls answered with the length of their text, and the title
// of each document opened (notification 2).
#include <string>

#include "host/fdk.h"

namespace {

FdkObjectId dialog = 0;

std::string itemText(int item) {
    char *s = FdkGetString(0, FdkGetDialogItemId(dialog, item), FDK_P_ITEM_TEXT);
    std::string t = s;
    FdkFreeString(s);
    return t;
}

} // namespace

void F_ApiInitialize(int) {
    FdkRequestNotification(13, 1);
    FdkRequestNotification(2, 1);
    FdkObjectId menu = FdkDefineMenu("TEST_Menu_Main", "Test");
    FdkAddMenuToMenu(FdkGetNamedObject(0, 55, "!MakerMainMenu"), menu);
    FdkDefineAndAddCommand(1, menu, "TEST_Cmd_Ask", "Ask...", "", nullptr);
    FdkAddCommandToMenu(menu, FdkNewNamedObject(0, 57, "TEST_separator"));
    FdkDefineAndAddCommand(2, menu, "TEST_Cmd_Hello", "Hello", "", nullptr);
    FdkDefineAndAddCommand(3, menu, "TEST_Cmd_Choose", "Choose...", "", nullptr);
}

namespace {

// A prompt, a file chooser and a list chooser, each answer printed.
void choose() {
    char *text = nullptr;
    int r = FdkPromptString(&text, "draft", "Name?");
    FdkPrintf("name: %s\n", r == 0 ? text : "(cancelled)");
    FdkFreeString(text);
    char *path = nullptr;
    r = FdkChooseFile(&path, "Pick a file", "C:\\books", FDK_CHOOSE_FILE);
    FdkPrintf("file: %s\n", r == 0 ? path : "(cancelled)");
    FdkFreeString(path);
    const char *entries[] = {"Document", "Book"};
    FdkStrings list{2, const_cast<char **>(entries)};
    FdkPrintf("entry: %d\n", FdkChooseFromList("Pick one", &list));
}

} // namespace

void F_ApiCommand(int command) {
    if (command == 2) {
        FdkAlert("Hello.", FDK_ALERT_OK);
        return;
    }
    if (command == 3) {
        choose();
        return;
    }
    if (command != 1)
        return;
    dialog = FdkOpenResource(FDK_RESOURCE_DIALOG, "vexa_Dialog_SelfTest");
    if (!dialog) {
        FdkAlert("Dialog box error.", FDK_ALERT_OK);
        return;
    }
    const char *entries[] = {"Document", "Book"};
    FdkStrings list{2, const_cast<char **>(entries)};
    FdkSetStrings(0, FdkGetDialogItemId(dialog, 3), FDK_P_ITEM_ENTRIES, &list);
    FdkSetString(0, dialog, FDK_P_LABEL, "Ask");
    FdkRunModalDialog(5, dialog);
    std::string answer = "You chose " + itemText(2) + " and typed " + itemText(11) + ".";
    FdkClose(dialog, 0);
    dialog = 0;
    if (FdkAlert(answer.c_str(), FDK_ALERT_YES_NO_YES) == 0)
        FdkPrintf("confirmed\n");
}

void F_ApiNotify(int notification, FdkObjectId docId, char *text, int) {
    if (notification == 13)
        FdkSetReturnValue(static_cast<int>(std::string(text ? text : "").size()));
    if (notification == 2) {
        char *title = FdkGetString(0, docId, 30);
        FdkPrintf("opened: %s\n", title);
        FdkFreeString(title);
    }
}

void F_ApiDialogEvent(int, int, int) {
    // Buttons close the dialog; nothing else to do.
}
