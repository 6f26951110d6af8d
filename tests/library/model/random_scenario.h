// A random runtime scenario for the model-based fault test, and how it is
// set up in the scripted runtime.
#ifndef TAMBERLANE_TESTS_RANDOM_SCENARIO_H
#define TAMBERLANE_TESTS_RANDOM_SCENARIO_H

#include <tamberlane_runtime.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace model {

// SplitMix64: the same numbers from the same seed on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next();
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }
    bool chance(uint32_t percent) { return below(100) < percent; }
    float anyFloat();

private:
    uint64_t state_;
};

struct Scenario {
    int32_t initError = 0;
    bool systemVersionValid = true;
    bool systemServed = true;
    bool rawImuServed = false;
    int32_t rawImuError = 105;
    bool ioBufferServed = true;
    std::string name;  // the bytes the runtime writes, verbatim
    int32_t namePropertyError = 0;
    bool connected = true;
    bool poseValid = true;
    std::array<float, 3> angularVelocity = {};
    std::array<std::vector<TamberlaneRuntimeImuAnswer>, 3> rawImu;
    TamberlaneRuntimeIoBufferScript gyroscopeBuffer = {};
    TamberlaneRuntimeIoBufferScript accelerometerBuffer = {};
};

Scenario randomScenario(Random& random);
std::vector<TamberlaneRuntimeImuAnswer> randomAnswers(Random& random);
TamberlaneRuntimeIoBufferScript randomBuffer(Random& random, uint64_t handleTag);

}  // namespace model

#endif
