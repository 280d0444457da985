/* The upgrades of a main settings document of an older layout to the current one. Each returns a
 * new string: "" on success (or when the document has the layout already), else the error text;
 * *docOut is the document after the upgrade.
 *
 * With makeBackup the file as it stands on disk is first copied, byte for byte, to a free backup
 * name beside it, and the converted document is saved over the file at the end; the file is only
 * ever replaced whole, so an upgrade that fails at any step leaves it as it was. A backup that
 * cannot be written stops the upgrade before anything changes. */
#ifndef VEXA_SETTINGS_CONVERT_H
#define VEXA_SETTINGS_CONVERT_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

char *vexa_ConvertMainSettingsTo300(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut);
char *vexa_ConvertMainSettingsTo304(FdkObjectId doc, const char *originalPath, int showStatus, int makeBackup,
                                    FdkObjectId *docOut);
/* The first backup name of the path that names no file: path + ".BACKUP_before_<version>_conversion.fm",
 * then path + ".BACKUP_(n)_before_<version>_conversion.fm" for n from 2 to 99; "" when all exist.
 * A new string. */
char *vexa_UpgradeBackupPath(const char *path, const char *version);
/* The backup the latest upgrade with makeBackup wrote; "" when it wrote none (the step was not
 * needed, failed before it, or every backup name was taken). Owned here. */
const char *vexa_UpgradeBackupWritten(void);
/* 1 when the document has the current layout: BkgdColor is defined and every rule has one (an
 * upgrade stopped after its 3.00 step leaves the definition without the rules' backgrounds). */
int vexa_MainSettingsLayoutIsCurrent(FdkObjectId doc);
/* Both upgrades of the document in memory only: no status window, no backup, nothing saved.
 * "" or the error text of the first that failed (a new string). */
char *vexa_ConvertMainSettingsInMemory(FdkObjectId doc);
/* Whether the file converts: both upgrades run on an independent invisible copy of it, which is
 * then closed unsaved, so nothing open and nothing on disk changes. "" or the error text. */
char *vexa_TryMainSettingsUpgrade(const char *path);

FDK_END_DECLS

#endif
