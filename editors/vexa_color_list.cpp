// The colour list. Not built yet: nothing is edited.
#include "vexa_editors.h"

void vexa_EditMasterColorList(int fromEditor) {
    (void)fromEditor;
}
