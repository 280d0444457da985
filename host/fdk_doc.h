/* Host kit: documents, books, elements, text, tables, formats, conditions, clipboard, files. */
#ifndef FDK_DOC_H
#define FDK_DOC_H

#include "fdk_base.h"

#endif
