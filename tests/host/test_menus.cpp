// Menus, commands and separators: the host's menus, a tree built and defined again, labels and
// properties, choosing a command as the user does.
#include "client_hooks.h"
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

// The plug-in is unloaded before the base teardown, after each test.
class Menus : public EmuTest {
protected:
    void TearDown() override {
        emu::unloadPlugin();
        EmuTest::TearDown();
    }

    // A part of the plug-in's start-up: a main menu with a submenu, commands and a separator
    // used twice in one menu, attached to host menus.
    void defineAll() {
        // Each command defined below is given both view names, so it can be chosen in either view;
        // a command given only "Author View" is refused in the WYSIWYG View in the last test.
        const char *viewNames[] = {"WYSIWYG View", "Author View"};
        FdkStrings views{2, const_cast<char **>(viewNames)};
        FdkObjectId main = FdkDefineMenu("VEXA_Menu_DocumentMain", "VEXA");
        FdkObjectId coloring = FdkDefineMenu("VEXA_Menu_DocColoring", "Coloring");
        FdkObjectId test = FdkDefineCommand(1, "VEXA_int_Cmd_Test", "TEST", "", &views);
        FdkObjectId color = FdkDefineCommand(5, "VEXA_Cmd_ColorSelection", "Color Selection... (Esc 1 1)", "\\!11", &views);
        FdkObjectId about = FdkDefineCommand(19, "VEXA_Cmd_HelpAbout", "About VEXA...", "", &views);
        // The separator is created by name and added like a command; the tree prints it as "----".
        FdkObjectId sep = FdkNewNamedObject(0, 57, "kdr_separator1_Quillfen");
        // Host menus are found by names starting with "!".
        FdkObjectId maker = FdkGetNamedObject(0, 55, "!MakerMainMenu");
        FdkObjectId context = FdkGetNamedObject(0, 55, "!StructureContextMenu");
        ASSERT_TRUE(main && coloring && test && color && about && sep && maker && context);
        EXPECT_EQ(FdkAddMenuToMenu(maker, main), 0);
        FdkAddCommandToMenu(main, test);
        FdkAddMenuToMenu(main, coloring);
        FdkAddCommandToMenu(coloring, color);
        FdkAddCommandToMenu(main, sep);
        FdkAddCommandToMenu(main, about);
        // The separator is added twice, first and last, which matches the expected context tree.
        for (FdkObjectId i : {sep, color, test, sep})
            FdkAddCommandToMenu(context, i);
    }
};

// One line per entry, indented two spaces per level: the label, the name in brackets, " >" after a
// submenu, and the shortcut in parentheses when there is one.
const char *kMakerTree = "MakerMainMenu [!MakerMainMenu]\n"
                         "  VEXA [VEXA_Menu_DocumentMain] >\n"
                         "    TEST [VEXA_int_Cmd_Test]\n"
                         "    Coloring [VEXA_Menu_DocColoring] >\n"
                         "      Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
                         "    ----\n"
                         "    About VEXA... [VEXA_Cmd_HelpAbout]\n";
const char *kContextTree = "StructureContextMenu [!StructureContextMenu]\n"
                           "  ----\n"
                           "  Color Selection... (Esc 1 1) [VEXA_Cmd_ColorSelection] (\\!11)\n"
                           "  TEST [VEXA_int_Cmd_Test]\n"
                           "  ----\n";

// Each host menu can be looked up and an unknown name gives 0. Running defineAll a second time
// returns the ids from the first run, and appending items that are already on a menu leaves both
// trees exactly as before.
TEST_F(Menus, TreeIsBuiltAndASecondDefinitionChangesNothing) {
    for (const char *host : {"!MakerMainMenu", "!BookMainMenu", "!ViewOnlyMainMenu", "!ViewOnlyBookMainMenu",
                             "!StructureContextMenu", "!TableTextContextMenu", "!StructuredTextContextMenu"})
        EXPECT_NE(FdkGetNamedObject(0, 55, host), 0u) << host;
    EXPECT_EQ(FdkGetNamedObject(0, 55, "!NoSuchMenu"), 0u);
    defineAll();
    EXPECT_EQ(emu::menuTree("!MakerMainMenu"), kMakerTree);
    EXPECT_EQ(emu::menuTree("!StructureContextMenu"), kContextTree);
    // Defining a name that already exists returns the existing menu instead of a new one.
    FdkObjectId firstMenu = FdkDefineMenu("VEXA_Menu_DocumentMain", "VEXA");
    defineAll(); // a second initialisation defines and appends everything again
    EXPECT_EQ(FdkDefineMenu("VEXA_Menu_DocumentMain", "VEXA"), firstMenu);
    EXPECT_EQ(emu::menuTree("!MakerMainMenu"), kMakerTree);
    EXPECT_EQ(emu::menuTree("!StructureContextMenu"), kContextTree);
}

TEST_F(Menus, PropertiesListAndRelabelTheSessionsMenuObjects) {
    defineAll();
    // The session's list: menus and commands in definition order, host menus excluded.
    std::vector<std::string> names;
    // The session's chain of menus and commands, starting from session property 97 and followed
    // through property 1925, in definition order with host menus left out.
    for (FdkObjectId o = FdkGetId(0, 0, 97); o; o = FdkGetId(0, o, 1925)) {
        char *n = FdkGetString(0, o, 20);
        names.push_back(n);
        FdkFreeString(n);
    }
    std::vector<std::string> want = {"VEXA_Menu_DocumentMain", "VEXA_Menu_DocColoring", "VEXA_int_Cmd_Test",
                                     "VEXA_Cmd_ColorSelection", "VEXA_Cmd_HelpAbout"};
    EXPECT_EQ(names, want);
    std::vector<int> numbers;
    // The command chain yields numbers 1, 5 and 19 in definition order; the separator is not in
    // it.
    for (FdkObjectId c = FdkGetId(0, 0, 98); c; c = FdkGetId(0, c, 1942))
        numbers.push_back(FdkGetInt(0, c, 1928));
    EXPECT_EQ(numbers, (std::vector<int>{1, 5, 19}));
    // Two steps along the command chain from the first command, which lands on the third command,
    // number 19.
    FdkObjectId about = FdkGetId(0, FdkGetId(0, FdkGetId(0, 0, 98), 1942), 1942);
    // A new label, including a non-ASCII character, shows up in the menu tree, while the name
    // stays the same.
    FdkSetString(0, about, 30, "Über VEXA...");
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_NE(emu::menuTree("VEXA_Menu_DocumentMain").find("Über VEXA... [VEXA_Cmd_HelpAbout]"), std::string::npos);
    // The name is read-only, so setting it fails with FDK_E_READ_ONLY.
    FdkSetString(0, about, 20, "renamed");
    EXPECT_EQ(FdkErrno, FDK_E_READ_ONLY);
    // A named lookup with 4 as the first argument fails with FDK_E_BAD_DOCID.
    EXPECT_EQ(FdkGetNamedObject(4, 55, "!MakerMainMenu"), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_DOCID);
}

// Menu b is already inside a, so adding a to b would make a cycle and is refused. A command cannot
// be used as a menu: it fails with FDK_E_BAD_ARGUMENT as the item of FdkAddMenuToMenu and with
// FDK_E_BAD_OBJECT as the target of FdkAddCommandToMenu. A menu is accepted as a command item. An
// unknown parent id and an empty name are also refused.
TEST_F(Menus, AppendsRefuseWrongItemsAndCycles) {
    FdkObjectId a = FdkDefineMenu("A", "A");
    FdkObjectId b = FdkDefineAndAddMenu(a, "B", "B");
    FdkObjectId cmd = FdkDefineAndAddCommand(3, b, "C", "C", "", nullptr);
    ASSERT_TRUE(b && cmd);
    EXPECT_EQ(FdkAddMenuToMenu(b, a), FDK_E_BAD_ARGUMENT) << "a menu cannot hold itself";
    EXPECT_EQ(FdkAddMenuToMenu(a, cmd), FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(FdkAddCommandToMenu(cmd, a), FDK_E_BAD_OBJECT);
    EXPECT_EQ(FdkAddCommandToMenu(a, b), 0) << "a menu is accepted as an item";
    EXPECT_EQ(FdkDefineAndAddCommand(4, 0x37000999, "D", "D", "", nullptr), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_OBJECT);
    EXPECT_EQ(FdkDefineMenu("", "x"), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
}

// Choosing a command as the user does returns "" on success and runs the client's command hook
// with the command's number; otherwise it returns a message. Only 5 and 19 run: the command on no
// menu, the Author View command and the unknown number 42 are all refused.
TEST_F(Menus, TheUserChoosesOnlyCommandsOnAMenuInTheCurrentView) {
    ClientHooks &hooks = ClientHooks::bind();
    std::vector<int> ran;
    hooks.command = [&](int n) { ran.push_back(n); };
    defineAll();
    const char *authorOnly[] = {"Author View"};
    FdkStrings views{1, const_cast<char **>(authorOnly)};
    FdkObjectId author = FdkDefineCommand(7, "VEXA_Cmd_Author", "Author", "", &views);
    FdkAddCommandToMenu(FdkGetNamedObject(0, 55, "VEXA_Menu_DocumentMain"), author);
    FdkDefineCommand(9, "VEXA_Cmd_Loose", "Loose", "", nullptr);

    EXPECT_EQ(emu::chooseCommand("VEXA_Cmd_ColorSelection"), "");
    EXPECT_EQ(emu::chooseCommand(19), "");
    EXPECT_NE(emu::chooseCommand("VEXA_Cmd_Loose").find("on no menu"), std::string::npos);
    EXPECT_NE(emu::chooseCommand("VEXA_Cmd_Author").find("not available in the WYSIWYG View"), std::string::npos);
    EXPECT_NE(emu::chooseCommand(42).find("no command 42"), std::string::npos);
    EXPECT_EQ(ran, (std::vector<int>{5, 19}));
}

} // namespace
