// Alerts: kinds, scripted answers and what the host recorded.
#include "host/emu/emu_user.h"
#include "support/emu_test.h"

namespace {

class Alerts : public EmuTest {};

TEST_F(Alerts, KindsAndScriptedAnswers) {
    skipUserCheck(); // ends with an unscripted question on purpose
    emu::answerAlerts({false, true});
    EXPECT_EQ(FdkAlert("Done.", FDK_ALERT_OK), 0);
    EXPECT_EQ(FdkAlert("Go on?", FDK_ALERT_YES_NO_YES), -1);
    EXPECT_EQ(FdkAlert("Delete?", FDK_ALERT_YES_NO_NO), 0);
    EXPECT_EQ(FdkAlert("Again?", FDK_ALERT_YES_NO_NO), -1) << "unscripted: the default button";
    ASSERT_EQ(emu::alerts().size(), 4u);
    EXPECT_EQ(emu::alerts()[1].text, "Go on?");
    EXPECT_FALSE(emu::alerts()[2].unexpected);
    EXPECT_TRUE(emu::alerts()[3].unexpected);
}

} // namespace
