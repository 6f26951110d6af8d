/*
 * Builds whole runtime scenarios from one seeded generator. Each draw advances the same state, so
 * the order of draws decides what a seed replays: adding, removing or moving one changes the
 * scenarios and the call sequences that follow from it.
 */
#include "random_scenario.h"

#include <cstring>

namespace model {

uint64_t Random::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Random::anyFloat() {
    switch (below(8)) {
        case 0:
            return 0.0f;
        // Equal to 0.0f in a comparison but different in its bits, which the test compares.
        case 1:
            return -0.0f;
        case 2: {
            // A denormal: copies must keep it exactly.
            const uint32_t bits = 1 + below(0x7FFFFF);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default:
            // The signed cast comes before the subtraction, which would wrap in unsigned
            // arithmetic. Numerators up to 1000000 fit a float exactly and 1024 is a power of two,
            // so the quotient is exact, within ±976.5625.
            return static_cast<float>(static_cast<int64_t>(below(2000001)) - 1000000) / 1024.0f;
    }
}

// Gives zero to four answers; an empty script means that the operation does not deliver.
std::vector<TamberlaneRuntimeImuAnswer> randomAnswers(Random& random) {
    std::vector<TamberlaneRuntimeImuAnswer> answers(random.below(5));
    for (TamberlaneRuntimeImuAnswer& answer : answers) {
        answer.delivers = random.chance(60);
        answer.x = random.anyFloat();
        answer.y = random.anyFloat();
        answer.z = random.anyFloat();
        answer.timestamp_s = static_cast<double>(random.below(1u << 30)) / 1000.0;
    }
    return answers;
}

// Handles of the two paths never coincide: `handleTag` is 0 or 1 and sets
// the lowest bit.
TamberlaneRuntimeIoBufferScript randomBuffer(Random& random, uint64_t handleTag) {
    // Repeated entries are weights: four of seven opens succeed and half of the byte counts are a
    // full record.
    static const int32_t kOpenResults[] = {0, 0, 0, 0, 100, 104, 105};
    static const uint32_t kBytes[] = {12, 12, 12, 12, 0, 8, 11, 16};
    TamberlaneRuntimeIoBufferScript script = {};
    script.open_result = kOpenResults[random.below(7)];
    // A draw of 5 gives 13 with tag 1 and 12 with tag 0. Adding 1 keeps 0 for the deliberate null
    // handle.
    script.handle =
        random.chance(15) ? 0 : ((1 + uint64_t{random.below(1000000)}) << 1) | handleTag;
    script.read_result = random.chance(80) ? 0 : 100;
    script.bytes_read = kBytes[random.below(8)];
    script.x = random.anyFloat();
    script.y = random.anyFloat();
    script.z = random.anyFloat();
    return script;
}

Scenario randomScenario(Random& random) {
    static const int32_t kInitErrors[] = {108, 121, 110};
    // Drawn independently of `rawImuServed`, so a pointer can come with an error and a null
    // without one.
    static const int32_t kRawImuErrors[] = {105, 121, 200, 0};
    Scenario s;
    s.initError = random.chance(15) ? kInitErrors[random.below(3)] : 0;
    s.systemVersionValid = random.chance(92);
    s.systemServed = random.chance(85);
    s.rawImuServed = random.chance(50);
    s.rawImuError = kRawImuErrors[random.below(4)];
    s.ioBufferServed = random.chance(70);
    // Lengths up to 300 reach past the 256-byte name buffer.
    const uint32_t length = random.below(301);
    for (uint32_t i = 0; i < length; ++i) {
        s.name.push_back(static_cast<char>(' ' + random.below(95)));
    }
    // The length test keeps below() from dividing by zero. The NUL may also land beyond the 256
    // bytes that are kept.
    if (random.chance(70) && length > 0) {
        s.name[random.below(length)] = '\0';
    }
    s.namePropertyError = random.chance(75) ? 0 : static_cast<int32_t>(1 + random.below(9));
    s.connected = random.chance(60);
    s.poseValid = random.chance(60);
    for (float& w : s.angularVelocity) {
        w = random.anyFloat();
    }
    for (auto& answers : s.rawImu) {
        answers = randomAnswers(random);
    }
    s.gyroscopeBuffer = randomBuffer(random, 1);
    s.accelerometerBuffer = randomBuffer(random, 0);
    return s;
}

}  // namespace model
