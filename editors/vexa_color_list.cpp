// The colour list. Not built yet: nothing is edited.
#include "vexa_editors.h"

#include "../plugin/vexa_unavailable.h"

void vexa_EditMasterColorList(int fromEditor) {
    (void)fromEditor;
    vexa_NotAvailable("The color list");
}
