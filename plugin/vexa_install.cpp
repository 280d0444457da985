// Globals at their defaults, the ini file and the per-user installation of the settings files.
#include "vexa_install.h"

#include "../doclib/qf_host_utils.h"
#include "../doclib/qf_open_save.h"
#include "../doclib/qf_paths.h"
#include "../coloring/vexa_color_scheme.h"
#include "../coloring/vexa_validation.h"
#include "../editors/vexa_editors.h"
#include "../filtering/vexa_batch.h"
#include "../filtering/vexa_filter_options.h"
#include "../filtering/vexa_filter_scheme.h"
#include "../foundation/qf_format_buffer.h"
#include "../foundation/qf_lists.h"
#include "../foundation/qf_strings.h"
#include "../foundation/qf_system.h"
#include "../host/fdk.h"
#include "vexa_active_scheme_dialog.h"
#include "vexa_active_schemes.h"
#include "vexa_client_calls.h"
#include "vexa_local_settings.h"
#include "vexa_messages.h"
#include "vexa_report.h"
#include "vexa_scheme_tables.h"
#include "vexa_startup.h"

// An owned heap string that vexa_InitGlobals frees and replaces; the ini file and the shipped
// files are found by joining names onto it.
char *vexa_clientFolder = nullptr;
// vexa_InitGlobals sets it back to per-user before reading the ini file, so a missing ini file
// keeps the per-user choice.
int vexa_settingsLocation = VEXA_SETTINGS_PER_USER;
int vexa_hostMajorVersion = 0;

namespace {

// A new normalised path: folder + "\" + name.
char *joinPath(const char *folder, const char *name) {
    // The join is built in the shared format buffer and copied out at once, since later calls
    // reuse that buffer; the caller frees the result with qf_StrFree.
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, "%s\\%s", folder, name);
    char *path = FdkStrCopy(qf_formatBuffer);
    qf_NormalizePath(&path, 0, 0);
    return path;
}

// Points the settings folder and the four settings paths at the folder.
void setSettingsFolder(const char *folder) {
    // Each path is freed before it is rebuilt. A session calls this twice, first for the client
    // folder and then for the per-user folder, and the first set is not leaked.
    char *copy = FdkStrCopy(folder);
    qf_StrFree(&vexa_settingsFolder);
    vexa_settingsFolder = copy;
    qf_StrFree(&vexa_localSettingsPath);
    qf_StrFree(&vexa_localCopyPath);
    qf_StrFree(&vexa_reportTemplatePath);
    qf_StrFree(&vexa_reportPath);
    vexa_localSettingsPath = joinPath(folder, VEXA_LOCAL_SETTINGS_FILE);
    vexa_localCopyPath = joinPath(folder, VEXA_LOCAL_COPY_FILE);
    vexa_reportTemplatePath = joinPath(folder, VEXA_REPORT_TEMPLATE_FILE);
    vexa_reportPath = joinPath(folder, VEXA_REPORT_FILE);
}

// Creates one folder through the host kit, then through the file system when that left it missing.
void makeFolder(const char *path) {
    if (qf_FolderExists(path))
        return;
    // The host conversion can yield null; then only the file-system call below is tried.
    FdkFilePath *fp = FdkPathToFilePath(path);
    if (fp) {
        FdkMakeDir(fp);
        FdkFreeFilePath(fp);
    }
    // The host call's result is not checked, so the folder is looked for again before the
    // fallback.
    if (!qf_FolderExists(path))
        qf_MakeFolder(path);
}

void showPathMessage(const char *format, const char *path) {
    FdkSprintf(qf_formatBuffer, sizeof qf_formatBuffer, format, path);
    vexa_ShowMessage(qf_formatBuffer);
}

// Its %s receives the path of the ini file beside the plug-in, whose SETTINGS_LOCATION line can
// keep the settings beside the plug-in instead.
const char *kNoAppdata =
    "VEXA keeps your settings in a folder under the folder that the APPDATA environment variable names, "
    "but APPDATA is not set.\n\nSet APPDATA to your application-data folder, or keep the settings beside the "
    "plugin with the line SETTINGS_LOCATION=INSTALL_FOLDER in %s.";
const char *kNoFolder =
    "The plugin was unable to create the following directory in which to store your settings:\n\n%s\n\n The "
    "plugin is unable to initialize.\n\nYou may need to create this folder manually, after which the plugin "
    "should be able to initialize. You can find more information in the installation document.\n\nThis may be "
    "an installation configuration issue... please contact a system admin or Quillfen for more information.";
const char *kNoLocalSettings =
    "A critical error occurred while creating and/or retrieving a copy of your local settings at:\n\n%s\n\nThis "
    "could be a serious problem. Please contact an administrator or Quillfen.";
const char *kNoReportTemplate =
    "A critical error occurred creating and/or retrieving a copy of your local report template at:\n\n%s\n\n"
    "Please contact an administrator or Quillfen.";
const char *kNoLocalCopy =
    "A critical error occurred creating and/or retrieving a copy of your local main settings file at:\n\n%s\n\n"
    "This could be a serious problem. Please contact an administrator or Quillfen for help.";

} // namespace

// An existing target counts as success and is never overwritten. A failed open, a failed save or a
// save that left no file falls back to a shell copy. The opened document is closed either way, and
// only the target's existence decides the result.
int vexa_InstallDocument(const char *source, const char *target) {
    if (qf_FileExists(target))
        return 1;
    FdkObjectId doc = qf_OpenDoc(source, 0, 1, 1, 1, 1, 1);
    FdkObjectId saved = doc ? qf_SaveDocAs(doc, target, -1, 1, 0, 0) : 0;
    if (doc)
        FdkClose(doc, 1);
    if (!saved || !qf_FileExists(target))
        qf_ShellCopyFile(source, target);
    return qf_FileExists(target);
}

// A null client folder is joined as an empty folder; the caller frees the new string.
char *vexa_ShippedFilePath(const char *name) { return joinPath(vexa_clientFolder ? vexa_clientFolder : "", name); }

// Must precede vexa_InstallUserSettings. It points the settings paths at the plug-in's folder, and
// vexa_InstallUserSettings copies from those paths before it repoints them at the per-user folder.
void vexa_InitGlobals(void) {
    vexa_hostMajorVersion = FdkGetInt(0, 0, FDK_P_SESS_HOST_MAJOR);
    qf_StrFree(&vexa_clientFolder);
    vexa_clientFolder = FdkGetClientDir();
    qf_NormalizePath(&vexa_clientFolder, 0, 0);
    setSettingsFolder(vexa_clientFolder);

    // The session state of the other parts of the plug-in.
    char **names[] = {&vexa_activeCategory, &vexa_activeColoringScheme, &vexa_activeFilterScheme,
                      &vexa_activeValidationScheme, &vexa_editorCategory};
    for (char **name : names)
        qf_StrAssign(name, VEXA_NONE);
    qf_StrAssign(&vexa_editorKind, "Filter");
    vexa_optionsForXPath = 0;
    vexa_testerDialog = 0;
    vexa_testerFirstUse = 1;
    qf_IntListFree(&vexa_testerMatches);
    vexa_testerMatchIndex = -1;
    vexa_showColoringSchemeDialog = 1;
    vexa_showValidationSchemeDialog = 1;
    vexa_InitFilterOptions();
    vexa_FreeRuleMatchLists();
    vexa_reportRowAlertShown = 0;
    vexa_InitClientCallState();
    // What a session builds up starts empty again: the active schemes' rules, the documents known
    // to hold scheme tables and the last browsed one, the custom scheme, the start-up files.
    vexa_FreeColorRules();
    vexa_FreeValidationScheme();
    vexa_FreeFilterRows();
    vexa_FreeSchemeDocs();
    qf_StrAssign(&vexa_configFileBrowsePath, "");
    qf_AttrListFree(&vexa_customLibrary);
    qf_AttrListFree(&vexa_customScheme);
    qf_IntListFree(&vexa_customExpanded);
    qf_StrListFree(&vexa_filesToOpenOnStartup);
    // The settings the local settings give, until they are read.
    qf_StrAssign(&vexa_notepadPath, "C:\\Windows\\NOTEPAD.EXE");
    qf_StrAssign(&vexa_language, "English");
    qf_StrAssign(&vexa_filterConditionTag, "");
    qf_StrAssign(&vexa_colorDelimiter, "");
    // The batch filter's inputs of the session.
    qf_StrAssign(&vexa_bfSchemeDataFile, "");
    qf_StrAssign(&vexa_bfOutputFolderPattern, "");
    vexa_bfSchemeTypes = 3;
    vexa_bfRemoveColoring = 1;
    vexa_bfCancelled = 0;

    vexa_settingsLocation = VEXA_SETTINGS_PER_USER;
    char *ini = joinPath(vexa_clientFolder, VEXA_INI_FILE);
    FdkStrings lines = {0, nullptr};
    qf_ReadTextFileLines(ini, &lines); // a missing file leaves no lines: per-user mode
    vexa_settingsLocation = vexa_SettingsLocationFromIni(&lines);
    FdkFreeStrings(&lines);
    qf_StrFree(&ini);
}

int vexa_InstallUserSettings(void) {
    // Without APPDATA there is no per-user folder: never fall back to a folder named after the
    // error text, relative to wherever the host runs.
    char *appdata = qf_GetEnvVar("APPDATA");
    // An empty value counts as unset; only the test is kept, so the string is freed at once.
    int haveAppdata = !qf_StrIsEmpty(appdata);
    qf_StrFree(&appdata);
    if (!haveAppdata) {
        char *ini = joinPath(vexa_clientFolder, VEXA_INI_FILE);
        showPathMessage(kNoAppdata, ini);
        qf_StrFree(&ini);
        return 0;
    }

    // Both folders come from APPDATA, the first with an empty subfolder name and the second with
    // VEXA. When the VEXA folder is missing, the first is made before it, parent before child.
    char *makerFolder = qf_GetUserSettingsFolder("APPDATA", "", 0);
    char *folder = qf_GetUserSettingsFolder("APPDATA", "VEXA", 0);
    qf_NormalizePath(&makerFolder, 0, 0);
    qf_NormalizePath(&folder, 0, 0);
    if (!qf_FolderExists(folder)) {
        makeFolder(makerFolder);
        makeFolder(folder);
    }
    qf_StrFree(&makerFolder);
    // Checked again after the attempts: without the folder none of the copies can work, so the
    // function returns 0 after a message.
    if (!qf_FolderExists(folder)) {
        showPathMessage(kNoFolder, folder);
        qf_StrFree(&folder);
        return 0;
    }

    // Written only when absent, as three lines: the major and minor version joined by a dot, an
    // empty line and a warning; an existing file is never updated.
    char *versionPath = joinPath(folder, VEXA_VERSION_FILE);
    if (!qf_FileExists(versionPath)) {
        char version[64];
        FdkSprintf(version, sizeof version, "%s.%s", vexa_versionMajor, vexa_versionMinor);
        char *texts[] = {version, const_cast<char *>(""), const_cast<char *>("WARNING! DO NOT MODIFY THIS FILE!")};
        FdkStrings lines = {3, texts};
        qf_WriteTextFileLines(versionPath, &lines);
    }
    qf_StrFree(&versionPath);

    // Only the report template's failure turns the result to 0; the failures of the other two
    // files are only reported.
    int result = 1;
    char *target = joinPath(folder, VEXA_LOCAL_SETTINGS_FILE);
    // The local settings are copied as a plain file from the client-folder path that
    // vexa_InitGlobals set; an existing target is kept.
    if (!qf_FileExists(target))
        qf_ShellCopyFile(vexa_localSettingsPath, target);
    if (!qf_FileExists(target))
        showPathMessage(kNoLocalSettings, target);
    qf_StrFree(&target);

    target = joinPath(folder, VEXA_REPORT_TEMPLATE_FILE);
    if (!vexa_InstallDocument(vexa_reportTemplatePath, target)) {
        showPathMessage(kNoReportTemplate, target);
        result = 0;
    }
    qf_StrFree(&target);

    target = joinPath(folder, VEXA_LOCAL_COPY_FILE);
    if (!vexa_InstallDocument(vexa_localCopyPath, target))
        showPathMessage(kNoLocalCopy, target);
    qf_StrFree(&target);

    // Repointing comes last because the three source paths used above are the client-folder ones.
    // It happens even after a failed copy, so later reads look in the per-user folder.
    setSettingsFolder(folder);
    qf_StrFree(&folder);
    return result;
}
