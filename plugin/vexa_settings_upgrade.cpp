// Migrations of older main settings documents.
#include "vexa_settings_upgrade.h"

#include "vexa_unavailable.h"

void vexa_MigratePredecessorSettings(void) { vexa_NotAvailable("Migrating predecessor settings"); }

void vexa_MigrateLegacyMainSettings(void) { vexa_NotAvailable("Migrating ORVA 1.0 main settings"); }
