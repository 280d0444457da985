// Shared by the XPath engine tests: a fixture that starts and frees the engine, and a compact
// description of a parsed sequence built from the pool's fields.
#ifndef VEXA_TEST_XPATH_SUPPORT_H
#define VEXA_TEST_XPATH_SUPPORT_H

#include <string>

#include "doclib/qf_cancel.h"
#include "support/emu_test.h"
#include "xpath/xpath_parser.h"

class XPathTest : public EmuTest {
protected:
    void SetUp() override {
        EmuTest::SetUp();
        qf_userAborted = 0;
        xpath_Init(0, 1000, 0);
    }
    void TearDown() override {
        xpath_Shutdown();
        EmuTest::TearDown();
    }
};

// The record tree below a record, from its fields, checking the links on the way:
//   NODE HANDLERS  path(...)         path#N(...) when its fmProp is N
//   NODE HANDLER   axis:test         then "&" or "|" for and/or, "{$}" for a parameter, and one
//                                    [...] per PREDICATE
//   PREDICATE      pred(...)         pred=(...) and so on with its operator
//   functions      contains(...) contains-ci(...) starts-with(...) starts-with-ci(...) not(...)
//                  position() last()
//   TERM           term(...)
//   literals       int:3 str:text    "{$}" after a parameter reference
std::string describe(int record);
// The tree of a sequence: the description of its location path.
std::string describeSequence(int sequence);
// The bytes of a file of the test data (a path of this machine).
std::string readText(const std::string &path);

#endif
