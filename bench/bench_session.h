// What the job benchmarks share: a scratch folder of the run (removed at exit), a fresh session
// as a run of the plug-in starts one, documents opened and saved by native path, a filter scheme
// of one rule and the schemes freed.
#ifndef VEXA_BENCH_SESSION_H
#define VEXA_BENCH_SESSION_H

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "coloring/vexa_color_scheme.h"
#include "coloring/vexa_validation.h"
#include "filtering/vexa_filter_engine.h"
#include "filtering/vexa_filter_options.h"
#include "filtering/vexa_filter_scheme.h"
#include "filtering/vexa_filtering.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "doclib/qf_open_save.h"
#include "foundation/qf_translate.h"
#include "host/emu/emu_control.h"
#include "host/emu/emu_internal.h" // the path mapping

namespace bench {

// The run's scratch folder, made at first use and removed at exit.
inline std::string folder() {
    static std::string dir;
    if (dir.empty()) {
        dir = (std::filesystem::temp_directory_path() / "vexa-bench-XXXXXX").string();
        if (!mkdtemp(dir.data()))
            dir = std::filesystem::temp_directory_path().string();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    return dir;
}

inline std::string inFolder(const std::string &name) { return folder() + "/" + name; }

// A session as a run of the plug-in starts one: the host reset, the client folder holding the
// plug-in's files (the English messages, the error report's template), translation on and no
// message read yet.
inline void newSession() {
    emu::resetSession();
    emu::setClientDir(emu::windowsPath(folder()));
    qf_TranslationShutdown();
    qf_TranslationInit("VEXA", "", "English");
}

// A document opened hidden, and saved, by its native path (the type by the extension).
inline FdkObjectId openHost(const std::string &native) {
    return qf_OpenDoc(emu::windowsPath(native).c_str(), 0, 0, 1, 0, 1, 1);
}

inline bool saveHost(FdkObjectId doc, const std::string &native) {
    return qf_SaveDocAs(doc, emu::windowsPath(native).c_str(), QF_FILE_TYPE_BY_EXTENSION, 1, 0, 0) != 0;
}

// The active filter scheme: one rule, the attribute with the value, run on a document under the
// condition, of the filter type, with screen updates off and no restore question.
inline void setFilterScheme(const char *scheme, const char *condition, int filterType, const char *attribute,
                            const char *value) {
    vexa_InitFilterOptions();
    qf_StrAssign(&vexa_filterConditionTag, condition);
    vexa_filterOptions.filterType = filterType;
    vexa_filterOptions.fileKind = VEXA_FILTER_FILE_DOC;
    vexa_filterOptions.disableScreenUpdates = 1;
    vexa_filterOptions.hideAfterNoRestore = 1;
    vexa_FreeFilterRows();
    qf_AttrListAdd(&vexa_filterRows);
    vexa_filterRows.val[0].name = qf_StrCopy(attribute);
    qf_StrListAppend(&vexa_filterRows.val[0].values, value);
    vexa_filterIsXPath = vexa_filterNegativeLogic = 0;
    qf_StrAssign(&vexa_activeFilterScheme, scheme);
}

// Every scheme a benchmark made active, freed.
inline void freeSchemes() {
    vexa_FreeColorRules();
    vexa_colorIsXPath = 0;
    qf_StrFree(&vexa_activeColoringScheme);
    vexa_FreeValidationScheme();
    qf_StrFree(&vexa_activeValidationScheme);
    vexa_FreeFilterRows();
    vexa_FreeFilterOptions();
    qf_StrFree(&vexa_filterConditionTag);
    qf_StrFree(&vexa_activeFilterScheme);
    qf_IntListFree(&vexa_unlockedTextInsets);
}

} // namespace bench

#endif
