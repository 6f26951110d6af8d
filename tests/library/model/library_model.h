// An independent model of what the library promises, together with the
// scripted runtime's answers: for each export call it predicts the result,
// every output and the runtime calls, as the runtime logs them.
#ifndef TAMBERLANE_TESTS_LIBRARY_MODEL_H
#define TAMBERLANE_TESTS_LIBRARY_MODEL_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "random_scenario.h"

namespace model {

// The host's output variables of one call.
struct Outputs {
    double t;
    std::array<float, 6> v;  // gyroscope x, y, z, accelerometer x, y, z
};

struct Prediction {
    int result = 0;
    Outputs outputs = {};
    std::vector<std::string> calls;
    std::string stderrText;
    std::string driverName;
};

enum class Op {
    Initialize,
    Shutdown,
    DriverName,
    Gyroscope,
    Accelerometer,
    Available,
    Timestamp,
    Complete,
    Connected,
    TrackingValid,
    TrackingState,
    // Changes to the runtime between calls.
    ToggleHeadset,
    ToggleIoBufferServed,
    RescriptRawImu,
};

class LibraryModel {
public:
    explicit LibraryModel(Scenario& scenario) : s_(scenario) {}

    // `nullArgument` as in the driver: -1 none, 0 the timestamp, 1 to 6 the
    // floats.
    Prediction call(Op op, const Outputs& before, int nullArgument);

    void rescripted(int operation) { rawCalls_[operation] = 0; }

private:
    bool usable() const { return initialized_ && hasSystem_; }
    void initialize(Prediction& p);
    void shutdown(Prediction& p);
    // Writes the answer when it delivers; returns whether it did.
    bool raw(int operation, Prediction& p, float* xyz, double* t);
    bool readRecord(bool gyroscope, Prediction& p, float* xyz);
    void gyroscope(Prediction& p, float* xyz);
    void accelerometer(Prediction& p, float* xyz);

    Scenario& s_;
    bool initialized_ = false;
    bool hasSystem_ = false;
    bool hasRaw_ = false;
    bool ioBufferCached_ = false;
    std::string driverName_ = "Unknown";
    std::array<uint32_t, 3> rawCalls_ = {};
};

}  // namespace model

#endif
