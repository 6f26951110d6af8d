/*
 * Plays a moving headset from a clock: the time since first use is cut to a whole IMU sample,
 * motionAt gives the motion at that sample, and the sensor readings get noise on top. The current
 * variant decides which sources answer at all. Variant and clock are shared by all the functions
 * and settled on first use, which startSimulation brings about early. Choosing another variant
 * later does not restart the clock, so sample times carry on.
 */
#include "simulation.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "motion.h"
#include "scenario.h"

namespace runtime {

const char kSimulatedName[] = "tamberlane_simulator";

namespace {

constexpr double kImuRate_Hz = 1000.0;
constexpr const char* kVariantVariable = "TAMBERLANE_SIMULATED_HEADSET";
constexpr int32_t kRunningOk = 200;
constexpr int32_t kUninitialized = 1;

constexpr int32_t kRawUniverse = 2;

// Which sources the simulated headset offers; each variant leaves the
// library one source chain to walk.
struct Variant {
    const char* name;
    bool connected;
    bool poseValid;
    bool rawUniversePoses;  // false: tracked, but nothing in the raw universe
    bool rawImu;
    bool ioBuffers;
};

// The first entry is the default. "full" must stay in the table, since TamberlaneRuntime_Simulate
// looks it up by name when given null.
const Variant kVariants[] = {
    {"full", true, true, true, true, true},
    {"no-raw-imu", true, true, true, false, true},
    {"io-buffers", true, true, false, false, true},
    {"disconnected", false, false, true, false, false},
    {"pose-invalid", true, false, true, false, true},
};

// Null until first needed. Once set, by either route, the environment variable is no longer read.
const Variant* variant = nullptr;
bool clockStarted = false;
std::chrono::steady_clock::time_point start;

const Variant* findVariant(const char* name) {
    for (const Variant& candidate : kVariants) {
        if (std::strcmp(candidate.name, name) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

const Variant& currentVariant() {
    if (variant == nullptr) {
        // Set before the environment is looked at, so an unknown name leaves the default standing
        // and is reported once, not on every call.
        variant = &kVariants[0];
        const char* chosen = std::getenv(kVariantVariable);
        if (chosen != nullptr && *chosen != '\0') {
            const Variant* found = findVariant(chosen);
            if (found != nullptr) {
                variant = found;
            } else {
                std::fprintf(stderr, "tamberlane runtime: unknown %s \"%s\"; simulating \"full\"\n",
                             kVariantVariable, chosen);
            }
        }
    }
    return *variant;
}

// The index of the latest IMU sample: the clock, quantised to the IMU rate,
// so timestamps advance in whole samples and never go back.
uint64_t currentSample() {
    // Sample 0 is thus the moment of the first question, not of loading the module.
    if (!clockStarted) {
        start = std::chrono::steady_clock::now();
        clockStarted = true;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The cast drops the fraction: 2.5007 s is 2500.7 samples, so index 2500, which sampleTime
    // turns back into 2.5 s.
    return static_cast<uint64_t>(elapsed.count() * kImuRate_Hz);
}

double sampleTime(uint64_t index) {
    return static_cast<double>(index) / kImuRate_Hz;
}

void noisySample(int32_t operation, float values[3]) {
    // Read once, so that the motion and the noise belong to the same sample.
    const uint64_t index = currentSample();
    const MotionState state = motionAt(sampleTime(index));
    const bool gyroscope = operation == TAMBERLANE_RUNTIME_GYROSCOPE;
    const double* source = gyroscope ? state.gyroscope_rad_s : state.accelerometer_m_s2;
    for (int axis = 0; axis < 3; ++axis) {
        // The noise has six channels, 0 to 2 for the gyroscope and 3 to 5 for the accelerometer,
        // whose y axis is thus 4.
        values[axis] =
            static_cast<float>(source[axis]) + sensorNoise(index, gyroscope ? axis : axis + 3);
    }
}

}  // namespace

void startSimulation() {
    // Both calls are made for their side effects: one settles the variant, the other starts the
    // clock.
    currentVariant();
    currentSample();
}

bool simulationServesRawImu() {
    return currentVariant().rawImu;
}

bool simulatedHeadsetConnected() {
    return currentVariant().connected;
}

void simulatedPose(int32_t origin, PoseRecord& pose) {
    // Cleared first, so a pose refused below is all zeros but for its tracking result.
    pose = PoseRecord{};
    const Variant& v = currentVariant();
    if (!v.connected || (origin == kRawUniverse && !v.rawUniversePoses)) {
        pose.trackingResult = kUninitialized;
        return;
    }
    // Seated, standing and raw universes share one origin in the simulator.
    const MotionState state = motionAt(sampleTime(currentSample()));
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            pose.deviceToAbsolute[r][c] = static_cast<float>(state.rotation[r][c]);
        }
        // The fourth column of the 3x4 matrix is the position, beside the rotation in the first
        // three.
        pose.deviceToAbsolute[r][3] = static_cast<float>(state.position_m[r]);
        pose.velocity[r] = static_cast<float>(state.velocity_m_s[r]);
        pose.angularVelocity[r] = static_cast<float>(state.angularVelocityWorld[r]);
    }
    // "pose-invalid" gets here too: its motion is filled in as usual, and only the result and the
    // valid flag tell the client not to use it.
    pose.trackingResult = v.poseValid ? kRunningOk : kUninitialized;
    pose.poseIsValid = v.poseValid;
    pose.deviceIsConnected = v.connected;
}

int simulatedBufferFor(const char* path) {
    if (!currentVariant().ioBuffers) {
        return -1;
    }
    // strcmp needs a real string, so `path` must not be null.
    if (std::strcmp(path, kGyroscopeBufferPath) == 0) {
        return 0;
    }
    if (std::strcmp(path, kAccelerometerBufferPath) == 0) {
        return 1;
    }
    return -1;
}

bool simulatedRecord(int buffer, float record[3]) {
    // Anything but 0 reads the accelerometer, so a caller must turn away the -1 of
    // simulatedBufferFor before it gets here.
    noisySample(buffer == 0 ? TAMBERLANE_RUNTIME_GYROSCOPE : TAMBERLANE_RUNTIME_ACCELEROMETER,
                record);
    return true;
}

bool simulatedRawVector(int32_t operation, float values[3]) {
    if (!currentVariant().rawImu || !currentVariant().connected) {
        return false;
    }
    noisySample(operation, values);
    return true;
}

// Reads the clock afresh, so the time may be a sample or more later than a vector fetched just
// before it.
bool simulatedTimestamp(double* timestamp_s) {
    if (!currentVariant().rawImu || !currentVariant().connected) {
        return false;
    }
    *timestamp_s = sampleTime(currentSample());
    return true;
}

}  // namespace runtime

extern "C" TAMBERLANE_RUNTIME_API bool TamberlaneRuntime_Simulate(const char* variant) {
    const runtime::Variant* chosen = runtime::findVariant(variant != nullptr ? variant : "full");
    if (chosen == nullptr) {
        // An unknown name leaves both the variant and the control as they were.
        return false;
    }
    // The parameter hides the variable of the same name, hence the qualified name.
    runtime::variant = chosen;
    runtime::controlled = false;
    return true;
}

extern "C" TAMBERLANE_RUNTIME_API void TamberlaneRuntime_SimulatedMotion(
    double t_s, double rotation[9], double gyroscope_rad_s[3], double accelerometer_m_s2[3]) {
    const runtime::MotionState state = runtime::motionAt(t_s);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Row by row: row 1, column 2 goes to rotation[5]. The time is the caller's and no
            // noise is added, so this gives the motion underlying the noisy samples.
            rotation[r * 3 + c] = state.rotation[r][c];
        }
        gyroscope_rad_s[r] = state.gyroscope_rad_s[r];
        accelerometer_m_s2[r] = state.accelerometer_m_s2[r];
    }
}
