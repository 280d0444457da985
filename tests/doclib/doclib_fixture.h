// Fixture for the document library's tests over the emulated host: the library's session-long
// state (book cursors, the message header, the build profile) is put back after each test.
#ifndef VEXA_TEST_DOCLIB_FIXTURE_H
#define VEXA_TEST_DOCLIB_FIXTURE_H

#include <string>

#include "doclib/qf_book_iter.h"
#include "doclib/qf_cancel.h"
#include "doclib/qf_open_save.h"
#include "doclib/qf_walk.h"
#include "foundation/qf_lists.h"
#include "foundation/qf_strings.h"
#include "plugin/vexa_profile.h"
#include "support/doc_builder.h"
#include "support/emu_test.h"

class DoclibTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        qf_lastError = 0;
        qf_userAborted = 0;
    }
    void TearDown() override {
        if (qf_bookCursorsReady) {
            qf_IntListFree(&qf_bookCursorBooks);
            qf_IntListFree(&qf_bookCursorComponents);
            qf_IntListFree(&qf_bookCursorStates);
            qf_bookCursorsReady = 0;
        }
        qf_StrFree(&qf_messageHeader);
        qf_viewPromptMode = 1;
        vexa_SetProfile("FM2022");
        EmuTest::TearDown();
    }
    // A temporary folder holding copies of the fixture book and its chapters.
    std::string bookFolder() {
        std::string dir = docs::tempFolder();
        for (const char *name : {"sample.book", "ch1.fm", "ch2.fm", "ch3.fm", "sample.fm"})
            docs::writeFile(dir + "\\" + name, docs::readFile(docs::fixturePath(name)));
        return dir;
    }
    static std::string str(char *heap) {
        std::string s = heap ? heap : "(null)";
        qf_StrFree(&heap);
        return s;
    }
    static std::string pathOf(FdkObjectId obj, FdkObjectId docId = 0) {
        return str(FdkGetString(docId, obj, FDK_P_DOC_PATH));
    }
};

#endif
