/*
 * Checks how the three status queries turn the runtime's connection and pose flags into answers.
 * Each case scripts the headset, opens the session and reads the call log after each query;
 * reading empties it, so a match proves a single runtime question.
 */
#include <vector>

#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

struct StatusCase {
    const char* what;
    bool connected;
    bool poseValid;
    bool isConnected;
    bool isTrackingValid;
    int32_t trackingState;
};

class HeadsetStatus : public PluginTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HeadsetStatus, MapsOneRuntimeAnswerEach) {
    const StatusCase& c = GetParam();
    rt().SetHeadset(c.connected, c.poseValid);
    open();
    EXPECT_EQ(plugin.IsHeadsetConnected(), c.isConnected);
    EXPECT_EQ(calls(), Calls{kConnected});
    EXPECT_EQ(plugin.IsTrackingValid(), c.isTrackingValid);
    EXPECT_EQ(calls(), Calls{kStandingPose});
    EXPECT_EQ(plugin.GetTrackingState(), c.trackingState);
    EXPECT_EQ(calls(), Calls{kStandingPose});
}

// ValidPoseButDisconnected shows that connection outranks the pose in GetTrackingState, which
// gives 1, while IsTrackingValid ignores it.
INSTANTIATE_TEST_SUITE_P(
    Headsets, HeadsetStatus,
    ::testing::Values(StatusCase{"Tracked", true, true, true, true, 3},
                      StatusCase{"PoseInvalid", true, false, true, false, 2},
                      StatusCase{"Disconnected", false, false, false, false, 1},
                      StatusCase{"ValidPoseButDisconnected", false, true, false, true, 1}),
    CaseName());

}  // namespace
}  // namespace testhost
