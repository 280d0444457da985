// Notifications the client requested, a client call and its return value, and the plug-in's own
// calls to other clients.
#include "client_hooks.h"
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

class ClientCalls : public EmuTest {
protected:
    // Binds the client hooks before each test, so the test's notify handler receives what the host
    // delivers. TearDown unloads the plug-in before the base teardown runs.
    void SetUp() override {
        EmuTest::SetUp();
        hooks = &ClientHooks::bind();
    }
    void TearDown() override {
        emu::unloadPlugin();
        EmuTest::TearDown();
    }
    ClientHooks *hooks = nullptr;
};

TEST_F(ClientCalls, OnlyRequestedNotificationsAreDelivered) {
    std::vector<int> got;
    hooks->notify = [&](int n, FdkObjectId, const std::string &, int) { got.push_back(n); };
    // 53 is requested twice but listed once, in the order first requested; 57 drops out once it is
    // turned off.
    for (int n : {53, 57, 55, 53})
        EXPECT_EQ(FdkRequestNotification(n, 1), 0);
    FdkRequestNotification(57, 0);
    EXPECT_EQ(emu::requestedNotifications(), (std::vector<int>{53, 55}));
    bool delivered = true;
    // delivered starts as true so that the false below can only come from the call.
    emu::raiseNotification(57, 0x04000001, "", 0, &delivered);
    EXPECT_FALSE(delivered);
    emu::raiseNotification(53, 0x04000001, "", 0x2A000001, &delivered);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(got, (std::vector<int>{53}));
}

TEST_F(ClientCalls, ClientCallCarriesTheReturnValueBack) {
    std::string received;
    hooks->notify = [&](int n, FdkObjectId, const std::string &text, int) {
        if (n == 13) {
            received = text;
            FdkSetReturnValue(text == "GetVersion" ? 345 : 101);
        }
    };
    bool delivered = true;
    // Before 13 is requested, the call is not delivered and returns 0.
    EXPECT_EQ(emu::clientCall("GetVersion", &delivered), 0);
    EXPECT_FALSE(delivered) << "not requested yet";
    FdkRequestNotification(13, 1);
    EXPECT_EQ(emu::clientCall("GetVersion", &delivered), 345);
    EXPECT_TRUE(delivered);
    EXPECT_EQ(received, "GetVersion");
    // The value set inside the notification is what clientCall returns; any text other than
    // GetVersion gives 101.
    EXPECT_EQ(emu::clientCall("Bogus"), 101);
    // Each value that was set was taken by a call, and none is left over.
    EXPECT_EQ(emu::strayReturnValues(), 0u);
}

TEST_F(ClientCalls, CallsToOtherClientsAreRecorded) {
    emu::registerTestClient("Listener", [](const std::string &text) { return text == "ping" ? 1 : 7; });
    // Client names match regardless of case: "listener" reaches the client registered as
    // "Listener".
    EXPECT_EQ(FdkCallClient("listener", "ping"), 1);
    EXPECT_EQ(FdkErrno, 0);
    EXPECT_EQ(FdkCallClient("Listener", "FilterDone---x.fm"), 7);
    // An unknown client gives 0 and sets FDK_E_UNKNOWN_CLIENT.
    EXPECT_EQ(FdkCallClient("Nobody", "hello"), 0);
    EXPECT_EQ(FdkErrno, FDK_E_UNKNOWN_CLIENT);
    // The plug-in's own name reaches it as a client call.
    FdkRequestNotification(13, 1);
    hooks->notify = [](int n, FdkObjectId, const std::string &, int) {
        if (n == 13)
            FdkSetReturnValue(1);
    };
    EXPECT_EQ(FdkCallClient("VEXA", "SetParm---Filter_Type---D"), 1);
    const auto &m = emu::clientMessages();
    // Four calls were recorded in order, including the failed one to Nobody and the call to the
    // plug-in itself.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[1].text, "FilterDone---x.fm");
    EXPECT_EQ(m[1].result, 7);
    EXPECT_EQ(m[2].client, "Nobody");
}

} // namespace
