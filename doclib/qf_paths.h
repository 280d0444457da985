/* The path operations live with the folder and text-file operations. */
#ifndef QF_PATHS_H
#define QF_PATHS_H

#include "qf_paths_files.h"

#endif
