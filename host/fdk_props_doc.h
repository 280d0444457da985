/* Host kit: property numbers of documents, books and the objects inside them. */
#ifndef FDK_PROPS_DOC_H
#define FDK_PROPS_DOC_H

#endif
