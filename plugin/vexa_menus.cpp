// The plug-in's commands, menus and separators, attached to the host's menus.
#include "vexa_menus.h"

#include <initializer_list>

#include "../foundation/qf_debug_log.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_translate.h"
#include "../host/fdk.h"
#include "vexa_messages.h"
#include "vexa_profile.h"
#include "vexa_startup.h"

namespace {

// In the order the commands are defined. The command definition appends a shortcut's keys to
// the label (" (Esc 1 1)" for "\!11"), so the labels here stop before them.
const VexaCommandDef kCommands[] = {
    {1, "VEXA_int_Cmd_Test", "TEST", ""},
    {27, "VEXA_Cmd_SetMainSettingsFileLoc", "Set Main Settings File Location...", ""},
    {36, "VEXA_Cmd_OpenMainSettingsFile", "Open Main Settings File (Master Copy)...", ""},
    {37, "VEXA_Cmd_OpenMainSettingsFileLocal", "Open Main Settings File (Local Copy)...", ""},
    {2, "VEXA_Cmd_ClassicSchemeEdit", "\"Classic\" Schemes...", ""},
    {22, "VEXA_Cmd_XPathSchemeEdit", "XPath Schemes...", ""},
    {3, "VEXA_Cmd_AttrListEdit", "Attribute Library...", ""},
    {4, "VEXA_Cmd_ColorListEdit", "Colors...", ""},
    {26, "VEXA_Cmd_ReadLocalSettings", "Read Local Settings From Settings File...", ""},
    {15, "VEXA_Cmd_OpenLocalSettings", "Open Local Settings File...", ""},
    {5, "VEXA_Cmd_ColorSelection", "Color Selection...", "\\!11"},
    {6, "VEXA_Cmd_ColorDoc", "Color Document...", "\\!12"},
    {7, "VEXA_Cmd_ColorBook", "Color Book...", ""},
    {20, "VEXA_Cmd_UncolorDoc", "Uncolor Document...", "\\!13"},
    {21, "VEXA_Cmd_UncolorBook", "Uncolor Book...", ""},
    {8, "VEXA_Cmd_SetColoringScheme", "Set Active Scheme...", ""},
    {35, "VEXA_Cmd_PrintColoringSchemeParms", "Print Active Scheme Parameters To Console", ""},
    {9, "VEXA_Cmd_FilterDoc", "Filter Document...", ""},
    {10, "VEXA_Cmd_FilterBook", "Filter Book...", ""},
    {39, "VEXA_Cmd_BatchFilter", "Batch Filter...", ""},
    {32, "VEXA_Cmd_SetFilterScheme", "Set Active Scheme...", ""},
    {33, "VEXA_Cmd_PrintFilterSchemeParms", "Print Active Scheme Parameters To Console", ""},
    {11, "VEXA_Cmd_ValidateSelection", "Validate Selection...", ""},
    {12, "VEXA_Cmd_ValidateDoc", "Validate Document...", ""},
    {13, "VEXA_Cmd_ValidateBook", "Validate Book...", ""},
    {14, "VEXA_Cmd_SetValidationScheme", "Set Active Scheme...", ""},
    {34, "VEXA_Cmd_PrintValSchemeParms", "Print Active Scheme Parameters To Console", ""},
    {16, "VEXA_Cmd_RestoreDoc", "Restore Document...", ""},
    {17, "VEXA_Cmd_RestoreBook", "Restore Book...", ""},
    {25, "VEXA_Cmd_CheckTabularScheme", "Check Tabular Scheme Data...", ""},
    {18, "VEXA_int_Cmd_MigrateBrackenloomSettings", "Migrate Brackenloom Settings (DEPRECATED)...", ""},
    {24, "VEXA_int_Cmd_MigrateORVA1.0Settings", "Migrate ORVA 1.0 Main Settings... (DEPRECATED)...", ""},
    {28, "VEXA_Cmd_SetLanguage", "Set Language...", ""},
    {29, "VEXA_Cmd_CreateDlgStringsFile", "Create Dialog Strings File...", ""},
    {30, "VEXA_Cmd_UpdateDlgStringsFile", "Update Dialog Strings File...", ""},
    {31, "VEXA_Cmd_OpenLanguageFile", "Open Language File(s)...", ""},
    {19, "VEXA_Cmd_HelpAbout", "About VEXA...", ""},
    {38, "VEXA_Cmd_VersionWarning", "FRAMEMAKER VERSION WARNING!...", ""},
};

// Menu items: a command by number, a separator (S1 to S3) or a menu (M + index into the menus).
enum { S1 = -1, S2 = -2, S3 = -3 };
// Menu items at or above M stand for menus: M + DOC_COLOR, 1003, names kMenus[DOC_COLOR].
// Separators are negative and commands are the positive numbers below M, so the three kinds never
// overlap while command numbers stay under 1000.
constexpr int M = 1000;
// These are indices into kMenus and into the menus array of vexa_DefineMenus. MENU_COUNT sizes
// both, so a new menu goes before it, with a kMenus entry at the same position.
enum { DOC_MAIN, BOOK_MAIN, MAIN_SETTINGS, DOC_COLOR, DOC_FILTER, DOC_VALID, BOOK_COLOR, BOOK_FILTER, BOOK_VALID, LANGUAGE,
       MENU_COUNT };

// A menu's tag and English label, handed together to qf_DefineTranslatedMenu.
struct MenuDef {
    const char *tag;
    const char *label;
};
// Entries must follow the enum order above, because the entry at index i is defined as menu i.
const MenuDef kMenus[MENU_COUNT] = {
    {"VEXA_Menu_DocumentMain", "VEXA"},
    {"VEXA_Menu_BookMain", "VEXA"},
    {"VEXA_Menu_MainSettingsConfig", "Main Settings Configuration"},
    {"VEXA_Menu_DocColoring", "Coloring"},
    {"VEXA_Menu_DocFiltering", "Filtering"},
    {"VEXA_Menu_DocValidation", "Validation"},
    {"VEXA_Menu_BookColoring", "Coloring"},
    {"VEXA_Menu_BookFiltering", "Filtering"},
    {"VEXA_Menu_BookValidation", "Validation"},
    {"VEXA_Menu_Language", "Language"},
};

// One batch of appends: each item in items is added to the target menu in list order.
struct Attach {
    int to;             // a menu index, or -1 with host naming a host menu
    const char *host;
    std::initializer_list<int> items;
};

// The appends, in order. Command 38 is skipped where it is not defined.
const Attach kAttach[] = {
    {-1, "!MakerMainMenu", {M + DOC_MAIN}},
    {DOC_MAIN, nullptr, {1, M + DOC_COLOR, M + DOC_FILTER, M + DOC_VALID, S1, 26, 15, M + LANGUAGE, S2, M + MAIN_SETTINGS,
                         25, S3, 19, 38}},
    {DOC_COLOR, nullptr, {5, 6, 20, S1, 8, 35}},
    {DOC_FILTER, nullptr, {9, 16, S1, 39, S2, 32, 33}},
    {DOC_VALID, nullptr, {11, 12, S1, 14, 34}},
    {LANGUAGE, nullptr, {28, S1, 31, 29, 30}},
    {MAIN_SETTINGS, nullptr, {2, 22, 3, 4, S3, 27, 36, 37, 18, 24}},
    {-1, "!BookMainMenu", {M + BOOK_MAIN}},
    {BOOK_MAIN, nullptr, {1, M + BOOK_COLOR, M + BOOK_FILTER, M + BOOK_VALID, S1, 15, 26, M + LANGUAGE, S2, M + MAIN_SETTINGS,
                          S3, 19, 38}},
    {BOOK_COLOR, nullptr, {7, 21, S1, 8, 35}},
    {BOOK_FILTER, nullptr, {10, 17, S1, 39, S2, 32, 33}},
    {BOOK_VALID, nullptr, {13, S1, 14, 34}},
    {-1, "!StructureContextMenu", {S1, 5, 11, 1, S1}},
    {-1, "!TableTextContextMenu", {5, 11, S1}},
    {-1, "!StructuredTextContextMenu", {S1, 5, 11}},
};

// Only the two main menus get this label, so the active debug mode is visible in the menu bar.
// Prompting mode gives the document and book menus slightly different texts. Any other mode gives
// the plain label.
const char *mainMenuLabel(int menu) {
    if (qf_debugMode == QF_DEBUG_PROMPTING)
        return menu == DOC_MAIN ? "VEXA (!DEBUG - PROMPTS!)" : "VEXA (!DEBUG - PROMPT!)";
    if (qf_debugMode == QF_DEBUG_WRITE_LOG)
        return "VEXA (!DEBUG - LOGGING!)";
    return "VEXA";
}

} // namespace

// A linear search over kCommands. Numbers with no entry, such as 23, give null.
const VexaCommandDef *vexa_GetCommandDef(int number) {
    for (const VexaCommandDef &c : kCommands)
        if (c.number == number)
            return &c;
    return nullptr;
}

void vexa_DefineMenus(void) {
    // Filled in kMenus order, so menus[DOC_COLOR] is the Coloring menu of documents.
    FdkObjectId menus[MENU_COUNT];
    for (int i = 0; i < MENU_COUNT; ++i)
        menus[i] = qf_DefineTranslatedMenu(kMenus[i].tag, i == DOC_MAIN || i == BOOK_MAIN ? mainMenuLabel(i) : kMenus[i].label);

    // Read once, to decide below whether the version-warning command is defined.
    int hostMajor = FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    // Indexed directly by command number, hence VEXA_LAST_COMMAND + 1 slots. Zero-initialised, so
    // a number with no defined command (23, or 38 when skipped) reads as 0 and the attach loop
    // leaves it out.
    FdkObjectId commands[VEXA_LAST_COMMAND + 1] = {0};
    for (const VexaCommandDef &c : kCommands) {
        // The warning command is defined only when the host's major version differs from the one
        // this build expects.
        if (c.number == VEXA_CMD_VERSION_WARNING && hostMajor == vexa_expectedHostMajor)
            continue;
        commands[c.number] = qf_DefineTranslatedCommand(c.number, c.tag, c.label, c.shortcut);
    }

    // Three separators shared by all menus: S1 in any menu is the same object.
    FdkObjectId separators[3];
    for (int i = 0; i < 3; ++i) {
        // The name is built in the shared qf_formatBuffer, overwriting its contents. The first one
        // is "kdr_separator1_Quillfen".
        FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "kdr_separator%d_%s", i + 1, "Quillfen");
        separators[i] = FdkNewNamedObject(0, FDK_KIND_MENU_SEPARATOR, qf_formatBuffer);
    }

    for (const Attach &a : kAttach) {
        // A named host menu is looked up. When it is not found, to is 0 and the whole batch is
        // skipped, so one missing context menu does not stop the others.
        FdkObjectId to = a.to >= 0 ? menus[a.to] : FdkGetNamedObject(0, FDK_KIND_MENU, a.host);
        if (!to)
            continue;
        for (int item : a.items) {
            if (item >= M) {
                // The shared Language menu goes in as an item; the others as sub-menus.
                if (item - M == LANGUAGE)
                    FdkAddCommandToMenu(to, menus[LANGUAGE]);
                else
                    FdkAddMenuToMenu(to, menus[item - M]);
            } else if (item < 0) {
                // Maps S1..S3 to separators[0..2]: S2 = -2 gives index 1.
                FdkAddCommandToMenu(to, separators[-item - 1]);
            } else if (commands[item]) {
                // Commands left at 0 above are skipped silently.
                FdkAddCommandToMenu(to, commands[item]);
            }
        }
    }
}

void vexa_ShowAbout(void) {
    // Any non-zero debug mode adds the warning line above the terms.
    const char *warnings = qf_debugMode ? "*** !WARNING!  Debug mode is on! ***\n\n" : "";
    const VexaBuildProfile *profile = vexa_Profile();
    // The version strings come from vexa_versionMajor and vexa_versionMinor. The build date and
    // time come from the profile in force, so a switched profile shows that profile's date.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer,
               "VEXA plugin version %s.%s for Adobe(R) FrameMaker(R), built on %s at %s.\n\n%s%s", vexa_versionMajor,
               vexa_versionMinor, profile->buildDate, profile->buildTime, warnings,
               "Thank you for using VEXA. The plugin is provided as it is, without warranty of any kind, and may be "
               "used under the terms of the license it came with.");
    // The text has no message-id prefix, so vexa_ShowMessage shows it as written under the message
    // header.
    vexa_ShowMessage(qf_formatBuffer);
}
