/*
 * Wraps the host kit's calls in short helpers for tests, with paths in the emulated host's Windows
 * form. open and save change the kit's default script, then free the script and the returned
 * property list before returning the id. element walks the main flow's element tree in document
 * order. The text and attribute readers copy the kit's strings into std::string and free the kit's
 * lists, so they leave no blocks for EmuTest's leak check; the record from intProp holds a copied
 * name the caller must free.
 */
#include "doc_builder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "host/emu/emu_internal.h"

namespace fs = std::filesystem;

namespace docs {

std::string fixturePath(const std::string &name) { return emu::windowsPath(std::string(VEXA_FIXTURE_DIR) + "/" + name); }

std::string tempFolder() {
    // The counter keeps folders made in one process apart, and the pid keeps parallel test
    // processes apart, e.g. "vexa-docs-4711-0", then "-1".
    static std::atomic<int> serial{0};
    fs::path p = fs::temp_directory_path() /
                 ("vexa-docs-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
    // Clears whatever an earlier process with the same pid left there, so the folder starts empty.
    fs::remove_all(p);
    fs::create_directories(p);
    return emu::windowsPath(p.string());
}

FdkObjectId open(const std::string &windowsPath, bool visible, bool alerts, bool newCopy) {
    FdkPropVals script = FdkGetOpenDefaultParams();
    script.val[FdkGetPropIndex(&script, FDK_OPEN_VISIBLE)].propVal.u.ival = visible ? 1 : 0;
    script.val[FdkGetPropIndex(&script, FDK_OPEN_ALERTS)].propVal.u.ival = alerts ? 1 : 0;
    script.val[FdkGetPropIndex(&script, FDK_OPEN_NEW_COPY)].propVal.u.ival = newCopy ? 1 : 0;
    // Starts empty for FdkOpen to fill; it is freed whether or not the open returned an id.
    FdkPropVals ret{0, nullptr};
    FdkObjectId id = FdkOpen(windowsPath.c_str(), &script, &ret);
    FdkFreePropVals(&script);
    FdkFreePropVals(&ret);
    return id;
}

FdkObjectId openFixture(const std::string &name, bool visible) { return open(fixturePath(name), visible); }

FdkObjectId save(FdkObjectId doc, const std::string &windowsPath, int fileType) {
    FdkPropVals script = FdkGetSaveDefaultParams();
    script.val[FdkGetPropIndex(&script, FDK_SAVE_FILE_TYPE)].propVal.u.ival = fileType;
    FdkPropVals ret{0, nullptr};
    FdkObjectId id = FdkSave(doc, windowsPath.c_str(), &script, &ret);
    FdkFreePropVals(&script);
    FdkFreePropVals(&ret);
    return id;
}

FdkObjectId fromText(const std::string &text) {
    std::string why;
    FdkObjectId id = emu::openFromText(text, "", &why);
    // EXPECT rather than ASSERT: the test records the refusal with the reason and goes on with an
    // id of 0.
    EXPECT_NE(id, 0u) << why;
    return id;
}

FdkObjectId fromXml(const std::string &xml) { return fromText(xml); }

std::string tagOf(FdkObjectId doc, FdkObjectId elem) {
    FdkObjectId def = FdkGetId(doc, elem, FDK_P_ELEM_DEF);
    // An element without a definition gets "", which never matches a non-empty tag.
    if (!def)
        return "";
    char *s = FdkGetString(doc, def, FDK_P_NAME);
    std::string tag = s;
    FdkFreeString(s);
    return tag;
}

FdkObjectId element(FdkObjectId doc, const std::string &tag, int nth) {
    FdkObjectId flow = FdkGetId(0, doc, FDK_P_DOC_MAIN_FLOW);
    FdkObjectId e = FdkGetId(doc, flow, FDK_P_HIGHEST_ELEMENT);
    while (e) {
        // nth counts down only on tag matches, because && short-circuits: with nth 1 the first
        // match tests 1 == 0 and leaves nth at 0, and the second match returns.
        if (tagOf(doc, e) == tag && nth-- == 0)
            return e;
        // Pre-order walk: first child if there is one, otherwise the next sibling, otherwise climb
        // to a parent that has a next sibling; climbing past the root gives 0 and ends the search.
        FdkObjectId next = FdkGetId(doc, e, FDK_P_ELEM_FIRST_CHILD);
        while (!next && e) {
            next = FdkGetId(doc, e, FDK_P_ELEM_NEXT_SIBLING);
            if (!next)
                e = FdkGetId(doc, e, FDK_P_ELEM_PARENT);
        }
        e = next;
    }
    return 0;
}

std::string textOfRange(FdkObjectId doc, const FdkTextRange &range) {
    FdkTextItems items = FdkGetTextForRange(doc, &range, FDK_TEXT_STRING | FDK_TEXT_PGF_END);
    std::string out;
    for (uint32_t i = 0; i < items.len; i++)
        out += items.val[i].dataType == FDK_TEXT_STRING ? items.val[i].u.sdata : "\n";
    FdkFreeTextItems(&items);
    return out;
}

std::string textOf(FdkObjectId doc, FdkObjectId elem) {
    return textOfRange(doc, FdkGetTextRange(doc, elem, FDK_P_ELEM_TEXT_RANGE));
}

std::string attr(FdkObjectId doc, FdkObjectId elem, const std::string &name) {
    FdkAttributes list = FdkGetAttributes(doc, elem);
    std::string out;
    for (uint32_t i = 0; i < list.len; i++)
        if (name == list.val[i].name && list.val[i].values.len)
            out = list.val[i].values.val[0];
    FdkFreeAttributes(&list);
    return out;
}

FdkPropVal intProp(int prop, int value, int type) {
    FdkPropVal v{};
    v.propIdent = prop;
    // The name is a copied string, so FdkFreePropVal can free it like any other record's name.
    v.propName = FdkStrCopy("");
    v.propVal.valType = type;
    v.propVal.u.ival = value;
    return v;
}

std::string readFile(const std::string &windowsPath) {
    std::ifstream in(emu::nativePath(windowsPath), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string &windowsPath, const std::string &bytes) {
    // Truncates, so a shorter text never keeps the tail of the old file.
    std::ofstream out(emu::nativePath(windowsPath), std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace docs
