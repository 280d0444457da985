/* Host kit: everything the plug-in calls. */
#ifndef FDK_H
#define FDK_H

#include "fdk_base.h"
#include "fdk_client.h"
#include "fdk_doc.h"
#include "fdk_errno.h"
#include "fdk_kinds.h"
#include "fdk_props.h"
#include "fdk_props_doc.h"
#include "fdk_props_ui.h"
#include "fdk_types.h"
#include "fdk_ui.h"

#endif
