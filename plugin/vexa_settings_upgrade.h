/* Migrations of older main settings documents (commands 18 and 24). */
#ifndef VEXA_SETTINGS_UPGRADE_H
#define VEXA_SETTINGS_UPGRADE_H

#include "../host/fdk_types.h"

FDK_BEGIN_DECLS

void vexa_MigratePredecessorSettings(void);
void vexa_MigrateLegacyMainSettings(void);

FDK_END_DECLS

#endif
