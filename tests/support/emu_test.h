// Test fixture over the emulated host: a fresh session per test, and a leak check of the kit's
// heap when the test ends.
#ifndef VEXA_TEST_EMU_TEST_H
#define VEXA_TEST_EMU_TEST_H

#include <gtest/gtest.h>

#include "host/emu/emu_control.h"
#include "host/emu/emu_user.h"
#include "host/fdk.h"

class EmuTest : public ::testing::Test {
protected:
    void SetUp() override {
        emu::resetSession();
        FdkErrno = 0;
        liveAtStart_ = emu::liveBlocks();
    }
    void TearDown() override {
        // A dialog, alert or prompt the script did not expect, or a scripted one that never came.
        if (checkUser_) {
            EXPECT_EQ(emu::userProblems(), "");
        }
        if (checkLeaks_) {
            EXPECT_EQ(emu::liveBlocks(), liveAtStart_) << "host-kit blocks left unfreed by the test";
        }
        emu::resetSession();
    }
    // For a test that deliberately keeps blocks (globals the code under test owns).
    void skipLeakCheck() { checkLeaks_ = false; }
    // Runs a set-up whose blocks stay for the session on purpose; the leak check does not count them.
    template <typename Work> void keepSessionBlocks(Work work) {
        long before = emu::liveBlocks();
        work();
        liveAtStart_ += emu::liveBlocks() - before;
    }
    // For a test that shows unscripted questions on purpose.
    void skipUserCheck() { checkUser_ = false; }

private:
    long liveAtStart_ = 0;
    bool checkLeaks_ = true;
    bool checkUser_ = true;
};

#endif
