// Small readers vexa-host's steps share: a string property, a file name, an element's tag.
#ifndef VEXA_HOST_HOST_TEXT_H
#define VEXA_HOST_HOST_TEXT_H

#include <string>

#include "host/fdk.h"

inline std::string stringProp(FdkObjectId docId, FdkObjectId obj, int prop) {
    char *v = FdkGetString(docId, obj, prop);
    std::string out = v ? v : "";
    FdkFreeString(v);
    return out;
}

inline std::string fileName(const std::string &windowsPath) {
    size_t cut = windowsPath.find_last_of("\\/");
    return cut == std::string::npos ? windowsPath : windowsPath.substr(cut + 1);
}

// "" for a text node.
inline std::string tagOf(FdkObjectId doc, FdkObjectId elem) {
    FdkObjectId def = FdkGetId(doc, elem, FDK_P_ELEM_DEF);
    return def ? stringProp(doc, def, FDK_P_NAME) : "";
}

#endif
