/* Path texts and folders: the operations live with the text files (qf_paths_files.h). */
#ifndef QF_PATHS_H
#define QF_PATHS_H

#include "qf_paths_files.h"

#endif
