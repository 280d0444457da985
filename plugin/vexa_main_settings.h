/* The main settings document: the master copy's path, the copy held open (invisibly) while one
 * operation reads or edits it, opening, checking and releasing it, refreshing the local copy from
 * a validated master, changing the master's location, and the queries over its schemes.
 *
 * The plug-in releases only what it opened: a settings document that the user already has open
 * is used as it is, never hidden or closed. */
#ifndef VEXA_MAIN_SETTINGS_H
#define VEXA_MAIN_SETTINGS_H

#include "../host/fdk_types.h"
#include "vexa_settings_dialogs.h" /* vexa_ReleaseMainSettingsDoc */

/* The scheme containers of a category, by scheme kind. */
#define VEXA_COLORING_SCHEMES "ColoringSchemes"
#define VEXA_FILTER_SCHEMES "FilterSchemes"
#define VEXA_VALIDATION_SCHEMES "ValidationSchemes"
/* The query that tells a main settings document. */
#define VEXA_MAIN_SETTINGS_TEST "/*/SchemeCategories_XPath/SchemeCategory/FilterSchemes"

FDK_BEGIN_DECLS

extern char *vexa_mainSettingsPath;      /* the master copy's path; "" until the local settings name one */
extern FdkObjectId vexa_mainSettingsDoc; /* the document held open (invisibly), 0 when none */

/* The master (vexa_mainSettingsPath) found among the open documents or opened; an old layout is
 * upgraded after the user agrees (askConvert 0: without asking). 0 when there is none, when the
 * upgrade is declined or fails. Callers keep the result in vexa_mainSettingsDoc. */
FdkObjectId vexa_OpenMainSettingsDoc(int openFlagA, int askConvert, int openFlagB);
/* Saves the main settings document under the master's path (vexa_mainSettingsPath), then copies
 * the saved file over the local copy (vexa_localCopyPath). The document stays under the master's
 * path: saved as the local copy, a master the user has open would move there and the user's next
 * Save would miss the master. Returns VEXA_SAVED_NOTHING (nothing written), VEXA_SAVED_MASTER (the
 * local copy could not be written) or VEXA_SAVED_BOTH. Shows no message; FdkErrno is cleared. */
enum { VEXA_SAVED_NOTHING = 0, VEXA_SAVED_MASTER = 1, VEXA_SAVED_BOTH = 2 };
int vexa_SaveMainSettingsAndLocalCopy(FdkObjectId doc);
/* For an editor: when the held document is a master the user has open in a window, keeps a
 * hidden copy of what the window holds (the user's own unsaved edits included) and whether it is
 * marked changed, so that a Cancel can take the editor's changes out again. 1 when that was kept
 * or nothing needs keeping (a document the plug-in opened itself is closed unsaved); 0, after a
 * message, when it could not be kept: the editor must not change the window then. */
int vexa_KeepMainSettingsWindow(void);
/* Puts the kept content and changed mark back into the user's window (a window that was not
 * changed and is not changed now is left alone) and closes the copy; nothing when nothing was
 * kept. The release does it first; a save of the window's master drops what was kept. */
void vexa_PutBackMainSettingsWindow(void);
/* The local copy found or opened, hidden; 0 (with a message) when it has an old layout. */
FdkObjectId vexa_OpenMainSettingsLocalCopy(void);
/* 1 when the document passes the main settings test. */
int vexa_IsMainSettingsDoc(FdkObjectId doc);
/* Opens and tests the path, saves it over the local copy: 1 when closed after that (closeAfter),
 * the document's id when kept open, 0 when not opened, not valid or not saved. */
FdkObjectId vexa_OpenAndValidateMainSettings(const char *path, int closeAfter, int showAlert);
/* Makes sure the local copy (vexa_localCopyPath) reads as a main settings document: one that does
 * not is kept aside under a free name ("..._unreadable.fm") and the copy shipped in the plug-in's
 * folder is put in its place. 1 when the local copy is usable afterwards; with showErrors set, a
 * repair or its failure is reported. */
int vexa_RepairMainSettingsLocalCopy(int showErrors);
/* Lets the user (path null) or a caller choose the master copy's location; 1 ok, 0 failure. */
int vexa_SetMainSettingsFileLocation(const char *path, int rewriteLocalSettings, int showMessages);
/* Commands 36 and 37: the master or the local copy opened visibly for hand editing. */
void vexa_OpenMainSettingsFileCommand(void);
void vexa_OpenMainSettingsLocalCopyCommand(void);

/* A name as an XPath string literal, quoted with the quote kind it lacks; a new heap string, or
 * null when the name holds both kinds (it cannot be written into a query). */
char *vexa_XPathLiteral(const char *name);
/* The scheme element of the category in the held document: container is VEXA_COLORING_SCHEMES,
 * VEXA_FILTER_SCHEMES or VEXA_VALIDATION_SCHEMES. 0 when there is none, or when a name cannot be
 * written into the query. */
FdkObjectId vexa_FindSchemeElement(FdkObjectId doc, const char *category, const char *container,
                                   const char *scheme);
/* The text of the first element the query finds below the context element (at most maxChars
 * characters of its first paragraph); "" when none. A new heap string. */
char *vexa_SettingsText(FdkObjectId doc, FdkObjectId context, const char *query, int maxChars);
/* That text read as a flag: 1 when it begins with t, y or 1 (ignoring case), else 0. */
int vexa_SettingsFlag(FdkObjectId doc, FdkObjectId context, const char *query);

FDK_END_DECLS

#endif
