// Every query answers false (or 0), touches no output and asks the runtime
// nothing when there is no usable session, or when the host hands it a null
// pointer.
#include <array>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "plugin_test.h"
#include "scenario.h"

namespace testhost {
namespace {

// The host's output variables, all holding a value no source produces.
struct Outputs {
    // The runtime scripted below hands out time 1.0, so a negative time still here means nothing
    // was written.
    double t = -123.0;
    // Held as bit patterns and compared through bitsOf(), because a float comparison could not
    // tell 0.0 from -0.0 and would fail on a NaN.
    std::array<float, 6> v = {fromBits(kUntouchedBits), fromBits(kUntouchedBits),
                              fromBits(kUntouchedBits), fromBits(kUntouchedBits),
                              fromBits(kUntouchedBits), fromBits(kUntouchedBits)};
    // Room for exactly one sample, which is why the stream queries below pass a capacity of 1.
    // untouched() judges it by its timestamp and off_scale.
    TamberlaneIMUStreamSample stream = {-123.0, {-1, -2, -3}, {-4, -5, -6}, 77, 77};
    uint32_t streamCount = 77;
    // Calibration and transform start at zero rather than at a marker, so a write shows by any
    // nonzero value.
    std::array<std::array<double, 3>, 4> calibration = {};
    TamberlaneIMUStreamStatus status = untouchedStatus();
    double transform[3][4] = {};
    TamberlaneIMUDevice device = untouchedDevice();
    // Which pointer to hand over as null, or -1 for none: 0 is the timestamp,
    // 1 to 6 the floats, 7 the stream's samples, 8 their count, 9 to 12 the
    // calibration's arrays, 13 the status, 14 the transform.
    int nullArgument = -1;

    // memset marks the bytes between fields too, so untouched() can compare whole structs with
    // memcmp and needs no change when a field is added.
    static TamberlaneIMUDevice untouchedDevice() {
        TamberlaneIMUDevice marked;
        std::memset(&marked, 0x5A, sizeof marked);
        return marked;
    }

    static TamberlaneIMUStreamStatus untouchedStatus() {
        TamberlaneIMUStreamStatus marked;
        std::memset(&marked, 0x5A, sizeof marked);
        return marked;
    }

    // The accessors from here to transformOut() hand a query either the real output or null, as
    // nullArgument picks. With nullArgument 4, axis(3) gives null and the other accessors still
    // give live pointers; with 11 it is calibrationOf(2).
    double* time() { return nullArgument == 0 ? nullptr : &t; }
    float* axis(int i) { return nullArgument == i + 1 ? nullptr : &v[i]; }
    TamberlaneIMUStreamSample* samples() { return nullArgument == 7 ? nullptr : &stream; }
    uint32_t* count() { return nullArgument == 8 ? nullptr : &streamCount; }
    double* calibrationOf(int i) { return nullArgument == 9 + i ? nullptr : calibration[i].data(); }
    TamberlaneIMUStreamStatus* statusOut() { return nullArgument == 13 ? nullptr : &status; }
    // Returns a pointer to the first row of four doubles, the type a double[3][4] turns into when
    // passed to a function.
    double (*transformOut())[4] { return nullArgument == 14 ? nullptr : transform; }

    // The stream's count is the one output a refusal sets: to 0.
    bool untouched() const {
        for (float value : v) {
            if (bitsOf(value) != kUntouchedBits) {
                return false;
            }
        }
        for (const std::array<double, 3>& values : calibration) {
            if (values != std::array<double, 3>{}) {
                return false;
            }
        }
        // Fresh copies of the markers, built by the same functions that filled the members, so the
        // pattern has one definition.
        const TamberlaneIMUStreamStatus marked = untouchedStatus();
        const TamberlaneIMUDevice markedDevice = untouchedDevice();
        if (std::memcmp(&status, &marked, sizeof status) != 0 ||
            std::memcmp(&device, &markedDevice, sizeof device) != 0) {
            return false;
        }
        for (const auto& row : transform) {
            for (double value : row) {
                if (value != 0.0) {
                    return false;
                }
            }
        }
        // 77 remains when a query takes no count or gets a null one, and 0 is what a refusal
        // writes. A 1 would mean that the scripted sample source or a stream had delivered.
        return t == -123.0 && stream.timestamp_s == -123.0 && stream.off_scale == 77 &&
               (streamCount == 77 || streamCount == 0);
    }
};

// One export, called with pointers from Outputs. The result is turned into an int, so that bool
// answers, the tracking state and the device count can be checked against 0 in the same way.
struct Query {
    const char* name;
    std::function<int(const Plugin&, Outputs&)> call;
    int pointerCount;  // for GetRawGyroscopeData: axes 0 to 2 are pointers 1 to 3
    // In the numbering of nullArgument. A query's pointers must be numbered consecutively: the
    // pair 4, 9 stands for arguments 9, 10, 11 and 12, which the null pointer test visits in turn.
    int firstPointer;
};

// Built on the first call and shared by the three tests below. The names must be spelled as in the
// export table, because the coverage test compares them as strings.
const std::vector<Query>& queries() {
    static const std::vector<Query> all = {
        {"GetRawGyroscopeData",
         [](const Plugin& p, Outputs& o) {
             // The braces let a bool widen to int but refuse to compile if a conversion could lose
             // a value.
             return int{p.GetRawGyroscopeData(o.axis(0), o.axis(1), o.axis(2))};
         },
         3, 1},
        {"GetRawAccelerometerData",
         [](const Plugin& p, Outputs& o) {
             // Axes 3 to 5 are the second half of the floats, so their null arguments are 4 to 6,
             // one above the axis.
             return int{p.GetRawAccelerometerData(o.axis(3), o.axis(4), o.axis(5))};
         },
         3, 4},
        {"IsRawIMUDataAvailable",
         [](const Plugin& p, Outputs&) { return int{p.IsRawIMUDataAvailable()}; }, 0, 0},
        {"GetIMUSampleTimestamp",
         [](const Plugin& p, Outputs& o) { return int{p.GetIMUSampleTimestamp(o.time())}; }, 1, 0},
        {"GetCompleteIMUSampleData",
         [](const Plugin& p, Outputs& o) {
             // Time first, then the six axes: arguments 0 to 6 without a gap, so one loop can null
             // each of the seven.
             return int{p.GetCompleteIMUSampleData(o.time(), o.axis(0), o.axis(1), o.axis(2),
                                                   o.axis(3), o.axis(4), o.axis(5))};
         },
         7, 0},
        {"IsHeadsetConnected",
         [](const Plugin& p, Outputs&) { return int{p.IsHeadsetConnected()}; }, 0, 0},
        {"IsTrackingValid", [](const Plugin& p, Outputs&) { return int{p.IsTrackingValid()}; }, 0,
         0},
        {"GetTrackingState", [](const Plugin& p, Outputs&) { return int{p.GetTrackingState()}; }, 0,
         0},
        {"IsIMUStreamAvailable",
         [](const Plugin& p, Outputs&) { return int{p.IsIMUStreamAvailable()}; }, 0, 0},
        {"GetIMUStreamSamples",
         [](const Plugin& p, Outputs& o) {
             // The capacity must stay 1, since samples() points to a single struct and a larger
             // one would allow writes beyond it.
             return int{p.GetIMUStreamSamples(o.samples(), 1, o.count())};
         },
         2, 7},
        {"GetIMUStreamCalibration",
         [](const Plugin& p, Outputs& o) {
             return int{p.GetIMUStreamCalibration(o.calibrationOf(0), o.calibrationOf(1),
                                                  o.calibrationOf(2), o.calibrationOf(3))};
         },
         4, 9},
        {"GetIMUStreamStatus",
         [](const Plugin& p, Outputs& o) { return int{p.GetIMUStreamStatus(o.statusOut())}; }, 1,
         13},
        {"GetIMUStreamTransform",
         [](const Plugin& p, Outputs& o) { return int{p.GetIMUStreamTransform(o.transformOut())}; },
         1, 14},
        // A null list is allowed (it asks only how many): no pointer case.
        {"ListIMUDevices",
         [](const Plugin& p, Outputs& o) { return int(p.ListIMUDevices(&o.device, 1)); }, 0, 0},
        {"GetDeviceIMUStreamSamples",
         [](const Plugin& p, Outputs& o) {
             // Device 0 is the headset, which everySourceDelivers() reports as connected, so its
             // index is no reason of its own to refuse.
             return int{p.GetDeviceIMUStreamSamples(0, o.samples(), 1, o.count())};
         },
         2, 7},
        {"GetDeviceIMUStreamCalibration",
         [](const Plugin& p, Outputs& o) {
             return int{p.GetDeviceIMUStreamCalibration(0, o.calibrationOf(0), o.calibrationOf(1),
                                                        o.calibrationOf(2), o.calibrationOf(3))};
         },
         4, 9},
        {"GetDeviceIMUStreamStatus",
         [](const Plugin& p, Outputs& o) {
             return int{p.GetDeviceIMUStreamStatus(0, o.statusOut())};
         },
         1, 13},
    };
    return all;
}

// A runtime in which every source would deliver, so that a query that
// wrongly goes ahead shows in its result, its outputs or the call log.
void everySourceDelivers() {
    runtime().SetRawImuServed(true, 0);
    // The scripted values differ from the markers in Outputs, and differ between sources, so a
    // value that leaks through is seen and can be traced to its source.
    scriptRawImu(TAMBERLANE_RUNTIME_GYROSCOPE, {delivers(1, 2, 3)});
    scriptRawImu(TAMBERLANE_RUNTIME_ACCELEROMETER, {delivers(4, 5, 6)});
    scriptRawImu(TAMBERLANE_RUNTIME_TIMESTAMP, {delivers(0, 0, 0, 1.0)});
    // Connected with a valid pose: a usable session would answer true to both status queries and 3
    // for the tracking state, none of which can pass for a refusal's 0.
    runtime().SetHeadset(true, true);
}

enum class State { BeforeOpen, AfterClose, NoSystemInterface, FailedOpen };

struct StateCase {
    const char* what;
    State state;
};

class UnusableSession : public PluginTest, public ::testing::WithParamInterface<StateCase> {};

// Brings the plugin into one of the four states, then runs the whole table against it. The runtime
// is scripted first, so the state is the reason for a refusal and not a lack of data.
TEST_P(UnusableSession, EveryQueryAnswersFalseTouchesNothingAndAsksNothing) {
    everySourceDelivers();
    switch (GetParam().state) {
        case State::BeforeOpen:
            break;
        case State::AfterClose:
            // A session has to exist before it can be closed; without this the case would repeat
            // BeforeOpen.
            open();
            plugin.ShutdownPlugin();
            break;
        case State::NoSystemInterface:
            // Withheld before open(), so the session starts without the interface instead of
            // losing it midway.
            runtime().SetSystemServed(false);
            open();
            break;
        case State::FailedOpen:
            runtime().SetInitError(108);
            // An ASSERT, because if the open succeeded the queries would run against a usable
            // session and their failures would mislead.
            ASSERT_FALSE(plugin.InitializePlugin());
            break;
    }
    // calls() returns the log and empties it. This drops what opening and closing asked, so the
    // checks below see just the queries.
    calls();
    for (const Query& query : queries()) {
        // New for each query, so a write by one is not blamed on the next.
        Outputs outputs;
        EXPECT_EQ(query.call(plugin, outputs), 0) << query.name;
        EXPECT_TRUE(outputs.untouched()) << query.name;
        EXPECT_EQ(calls(), Calls{}) << query.name;
    }
}

INSTANTIATE_TEST_SUITE_P(States, UnusableSession,
                         ::testing::Values(StateCase{"BeforeOpen", State::BeforeOpen},
                                           StateCase{"AfterClose", State::AfterClose},
                                           StateCase{"NoSystemInterface", State::NoSystemInterface},
                                           StateCase{"FailedOpen", State::FailedOpen}),
                         CaseName());

using NullPointer = PluginTest;

// The session is open and its sources deliver, so the null pointer is the one thing left to
// refuse. A query must therefore check its pointers before it asks the runtime or writes to the
// others.
TEST_F(NullPointer, MakesTheQueryAnswerFalseTouchNothingAndAskNothing) {
    everySourceDelivers();
    open();
    for (const Query& query : queries()) {
        for (int i = 0; i < query.pointerCount; ++i) {
            Outputs outputs;
            // For GetRawAccelerometerData, with 3 pointers from 4 on, this takes the values 4, 5
            // and 6. Queries with a pointerCount of 0 skip the loop.
            outputs.nullArgument = query.firstPointer + i;
            EXPECT_EQ(query.call(plugin, outputs), 0) << query.name << " pointer " << i;
            EXPECT_TRUE(outputs.untouched()) << query.name << " pointer " << i;
            EXPECT_EQ(calls(), Calls{}) << query.name << " pointer " << i;
        }
    }
}

// A new export of the table gets its case above: only the lifecycle and the
// name need a session to be usable at all.
TEST(UnusableSessionCases, CoverEveryQueryOfTheExportTable) {
    std::set<std::string> covered = {"InitializePlugin", "ShutdownPlugin", "GetDriverName"};
    for (const Query& query : queries()) {
        covered.insert(query.name);
    }
// The export table calls this macro once per entry; here it keeps the name as a string followed by
// a comma, which an initializer list accepts after its last element too.
#define TAMBERLANE_NAME(ordinal, result, name, parameters) #name,
    const std::set<std::string> exported = {TAMBERLANE_EXPORTS(TAMBERLANE_NAME)};
#undef TAMBERLANE_NAME
    // Equality works both ways: it fails for an export without a row above and for a row whose
    // name is not exported.
    EXPECT_EQ(covered, exported);
}

}  // namespace
}  // namespace testhost
