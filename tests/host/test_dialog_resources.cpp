// The compiled dialog resources read back byte for byte: the classic template and the companion
// record of the test dialog, and the resource compiler's refusal of scripts that disagree.
#include <filesystem>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

// The template name; the other tests open the dialog and read its record under other
// capitalisations.
const char *kName = "VEXA_DIALOG_SELFTEST";

// Reads a byte buffer little-endian, moving pos forward. A read past the end fails the test and
// gives 0.
struct Bytes {
    std::vector<uint8_t> b;
    size_t pos = 0;
    int u16() {
        EXPECT_LE(pos + 2, b.size());
        if (pos + 2 > b.size())
            return 0;
        int v = b[pos] | (b[pos + 1] << 8);
        pos += 2;
        return v;
    }
    // Sign-extends the 16-bit value, so 0xFFFF reads as -1.
    int i16() { return static_cast<int16_t>(u16()); }
    // The low half comes first in the buffer.
    uint32_t u32() {
        uint32_t lo = static_cast<uint32_t>(u16());
        return lo | (static_cast<uint32_t>(u16()) << 16);
    }
    std::string text() { // NUL-terminated bytes
        std::string s;
        while (pos < b.size() && b[pos])
            s += static_cast<char>(b[pos++]);
        pos++;
        return s;
    }
    std::string wide() { // NUL-terminated UTF-16LE, ASCII only here
        std::string s;
        // Reads 16-bit units up to a zero unit and keeps each unit's low byte.
        while (int c = u16())
            s += static_cast<char>(c);
        return s;
    }
};

class DialogResources : public EmuTest {};

TEST_F(DialogResources, CompanionRecordHasTheLayoutByteForByte) {
    // The record is stored as type 500 under the dialog's name, and the lower-case name finds it.
    Bytes r{emu::resourceBytes("vexa_dialog_selftest", 500)};
    ASSERT_FALSE(r.b.empty());
    // The OK and Cancel values 9 and 10 are item indices. Item 9 has id 109 and item 10 has id
    // 110, the template's OK and Cancel controls.
    EXPECT_EQ(r.i16(), 9);  // OK
    EXPECT_EQ(r.i16(), 10); // Cancel
    EXPECT_EQ(r.i16(), 9);  // default
    ASSERT_EQ(r.i16(), 12); // item count
    EXPECT_EQ(r.i16(), 2);  // first focus
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(r.i16(), -1) << "reserved " << i;
    EXPECT_EQ(r.i16(), 0); // flag
    EXPECT_EQ(r.text(), "clnthelp:dbre template");
    struct Want {
        int type, state, linked;
        const char *help;
    } items[] = {{4, 0, 0, "-1"},
                 {4, 0, 0, "-1"},
                 {9, 0, 3, "clnthelp:edit box"},
                 {3, 0, 2, "clnthelp:image popup"},
                 {5, 1, -1, "clnthelp:checkbox2"},
                 {10, 1, -1, "clnthelp:radio"},
                 {10, 0, -1, "clnthelp:radio"},
                 {8, 0, -1, "clnthelp:button"},
                 {1, 0, 0, "-1"},
                 {2, 0, 0, "clnthelp:button"},
                 {2, 0, 0, "clnthelp:button"},
                 {9, 0, -1, "clnthelp:edit box"}};
    // Each item holds id 100 + n, type, state, linked item and a NUL-terminated help string. For
    // example, item 2 is type 9 linked to item 3.
    for (int n = 0; n < 12; n++) {
        SCOPED_TRACE("item " + std::to_string(n));
        EXPECT_EQ(r.u16(), 100 + n);
        EXPECT_EQ(r.u16(), items[n].type);
        EXPECT_EQ(r.i16(), items[n].state);
        EXPECT_EQ(r.i16(), items[n].linked);
        EXPECT_EQ(r.text(), items[n].help);
    }
    // The buffer ends exactly with the last item.
    EXPECT_EQ(r.pos, r.b.size()) << "nothing follows the last item";
}

TEST_F(DialogResources, TemplateIsAClassicDialogWithControlsInTabOrder) {
    // The template is read as type 5 under the upper-case name.
    Bytes t{emu::resourceBytes(kName, 5)};
    ASSERT_FALSE(t.b.empty());
    // The header holds the style and extended style, the control count, position and size, then
    // menu and class as 0. After those come the title, point size 8 and the font name.
    EXPECT_EQ(t.u32(), 0x04C000C0u); // style
    EXPECT_EQ(t.u32(), 0u);          // extended style
    ASSERT_EQ(t.u16(), 12);          // controls
    EXPECT_EQ(t.i16(), 0);
    EXPECT_EQ(t.i16(), 0);
    EXPECT_EQ(t.i16(), 220);
    EXPECT_EQ(t.i16(), 140);
    EXPECT_EQ(t.u16(), 0); // no menu
    EXPECT_EQ(t.u16(), 0); // default class
    EXPECT_EQ(t.wide(), "Dialog");
    EXPECT_EQ(t.u16(), 8);
    EXPECT_EQ(t.wide(), "Tahoma");
    // Tab order puts OK and Cancel first; every control: style, ids, class atom, text.
    struct Want {
        int id, atom;
        uint32_t style;
        const char *text;
    } controls[] = {{109, 0x80, 0x50030001, "OK"},   {110, 0x80, 0x50030000, "Cancel"},
                    {100, 0x82, 0x5802000C, ""},     {101, 0x82, 0x5002000C, "Choose a value:~~~~~~~~"},
                    {102, 0x81, 0x58020000, ""},     {103, 0x85, 0x50230042, "tallarrowdn"},
                    {104, 0x80, 0x50010003, "Remember"}, {105, 0x80, 0x50020009, "Document"},
                    {106, 0x80, 0x50000009, "Book"}, {107, 0x83, 0x50A30053, ""},
                    {108, 0x82, 0x50020012, ""},     {111, 0x81, 0x50830080, ""}};
    // Each control begins on a 4-byte boundary, so pos is rounded up before the control is read.
    for (const Want &w : controls) {
        SCOPED_TRACE("control " + std::to_string(w.id));
        while (t.pos % 4)
            t.pos++;
        EXPECT_EQ(t.u32(), w.style);
        EXPECT_EQ(t.u32(), 0u);
        // Position and size are skipped unchecked.
        t.pos += 8; // x, y, cx, cy
        EXPECT_EQ(t.u16(), w.id);
        // 0xFFFF marks that the class follows as a 16-bit atom rather than as a name.
        EXPECT_EQ(t.u16(), 0xFFFF);
        EXPECT_EQ(t.u16(), w.atom);
        EXPECT_EQ(t.wide(), w.text);
        EXPECT_EQ(t.u16(), 0); // no creation data
    }
    EXPECT_EQ(t.pos, t.b.size());
}

TEST_F(DialogResources, OpenedDialogHasTheItemsOfTheRecord) {
    // Kind 43 opens the dialog by name, here in mixed capitalisation.
    FdkObjectId dlg = FdkOpenResource(43, "vexa_Dialog_SelfTest");
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(FDK_KIND_OF(dlg), 43u);
    // Integer property 1707 reads 12, matching the record's item count.
    EXPECT_EQ(FdkGetInt(0, dlg, 1707), 12);
    // One kind per item index, in record order.
    const unsigned kinds[] = {46, 46, 50, 53, 47, 51, 51, 49, 45, 52, 52, 50};
    for (int n = 0; n < 12; n++)
        EXPECT_EQ(FDK_KIND_OF(FdkGetDialogItemId(dlg, n)), kinds[n]) << n;
    // Index 12 is one past the last item.
    EXPECT_EQ(FdkGetDialogItemId(dlg, 12), 0u);
    EXPECT_EQ(FdkErrno, FDK_E_BAD_ARGUMENT);
    EXPECT_EQ(FdkGetInt(0, FdkGetDialogItemId(dlg, 0), 1708), 0) << "the hidden label is disabled";
    // Item 4 has state 1 in the record and reads 1 here; item 3, the empty pop-up, reads -1.
    EXPECT_EQ(FdkGetInt(0, FdkGetDialogItemId(dlg, 4), 1702), 1) << "the check box starts set";
    EXPECT_EQ(FdkGetInt(0, FdkGetDialogItemId(dlg, 3), 1702), -1) << "an empty pop-up has no selection";
    char *label = FdkGetString(0, FdkGetDialogItemId(dlg, 1), 30);
    EXPECT_STREQ(label, "Choose a value:~~~~~~~~");
    FdkFreeString(label);
    // Opening again while the dialog is live returns the same id; after FdkClose that id is no
    // longer valid.
    EXPECT_EQ(FdkOpenResource(43, "VEXA_DIALOG_SELFTEST"), dlg) << "a live instance is reused";
    EXPECT_EQ(FdkClose(dlg, 0), 0);
    EXPECT_FALSE(FdkIsObjectValid(0, dlg));

    EXPECT_EQ(FdkOpenResource(43, "no_such_dialog"), 0u);
    EXPECT_NE(FdkErrno, 0);
}

// The compiler refuses a script whose companion record disagrees with its template.
TEST(ResourceCompiler, RefusesScriptsThatDisagree) {
    // Each case pairs a name with an .rc script, a template followed by its type-500 record. The
    // name gives the disagreement or fault that the script carries.
    const char *cases[][2] = {
        {"count", "X DIALOG 0,0,10,10\nSTYLE 0x04C000C0\nBEGIN\n"
                  "CONTROL \"\", 100, \"STATIC\", 0x5802000C, 0,0,0,0\nEND\n"
                  "X 500\nBEGIN -1,-1,-1,2,-1, -1,-1,-1,-1,-1, 0, \"h\\0\", 100,4,0,0,\"-1\\0\" END\n"},
        {"class", "X DIALOG 0,0,10,10\nSTYLE 0x04C000C0\nBEGIN\n"
                  "CONTROL \"\", 100, \"EDIT\", 0x5802000C, 0,0,0,0\nEND\n"
                  "X 500\nBEGIN -1,-1,-1,1,-1, -1,-1,-1,-1,-1, 0, \"h\\0\", 100,4,0,0,\"-1\\0\" END\n"},
        {"pop-up", "X DIALOG 0,0,10,10\nSTYLE 0x04C000C0\nBEGIN\n"
                   "CONTROL \"\", 100, \"COMBOBOX\", 0x50230042, 0,0,0,0\nEND\n"
                   "X 500\nBEGIN -1,-1,-1,1,-1, -1,-1,-1,-1,-1, 0, \"h\\0\", 100,3,0,0,\"p\\0\" END\n"},
        {"no record", "X DIALOG 0,0,10,10\nSTYLE 0x04C000C0\nBEGIN\nEND\n"},
        {"syntax", "X DIALOG 0,0,10\nSTYLE 1\nBEGIN\nEND\n"},
    };
    // A per-process folder under the test temp folder keeps parallel runs from writing the same
    // files.
    std::string dir = ::testing::TempDir() + "/rescomp_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (auto &c : cases) {
        std::string rc = dir + "/rescomp_case.rc";
        std::ofstream(rc) << c[1];
        // Compiler messages on stderr are discarded; only the exit status is checked.
        std::string cmd = "python3 " VEXA_SOURCE_DIR "/tools/rescomp/rescomp.py -o " + dir + "/out.cpp " + rc +
                          " 2>/dev/null";
        int rc_status = std::system(cmd.c_str());
        // The exit status must be exactly 1. A crash, a signal or a command the shell cannot run
        // gives something else and fails the case.
        EXPECT_TRUE(WIFEXITED(rc_status) && WEXITSTATUS(rc_status) == 1) << c[0];
        std::remove(rc.c_str());
    }
    std::filesystem::remove_all(dir);
}

} // namespace
