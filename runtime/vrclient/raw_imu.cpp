// "IVRRawIMUData_001": three slots, each true when it wrote a value.
#include "call_log.h"
#include "interface_table.h"
#include "interfaces.h"
#include "scenario.h"
#include "simulation.h"

namespace runtime {
namespace {

bool answerVector(int32_t operation, float* x, float* y, float* z) {
    float values[3];
    if (controlled) {
        const TamberlaneRuntimeImuAnswer* answer = nextRawImuAnswer(operation);
        if (answer == nullptr) {
            return false;
        }
        values[0] = answer->x;
        values[1] = answer->y;
        values[2] = answer->z;
    } else if (!simulatedRawVector(operation, values)) {
        return false;
    }
    *x = values[0];
    *y = values[1];
    *z = values[2];
    return true;
}

bool GetGyroscopeData(InterfaceObject*, float* x, float* y, float* z) {
    logCall("RawImu.GetGyroscopeData()");
    return answerVector(TAMBERLANE_RUNTIME_GYROSCOPE, x, y, z);
}

bool GetAccelerometerData(InterfaceObject*, float* x, float* y, float* z) {
    logCall("RawImu.GetAccelerometerData()");
    return answerVector(TAMBERLANE_RUNTIME_ACCELEROMETER, x, y, z);
}

bool GetSampleTimestamp(InterfaceObject*, double* timestamp_s) {
    logCall("RawImu.GetSampleTimestamp()");
    if (controlled) {
        const TamberlaneRuntimeImuAnswer* answer = nextRawImuAnswer(TAMBERLANE_RUNTIME_TIMESTAMP);
        if (answer == nullptr) {
            return false;
        }
        *timestamp_s = answer->timestamp_s;
        return true;
    }
    return simulatedTimestamp(timestamp_s);
}

const Slot kTable[] = {slot(&GetGyroscopeData), slot(&GetAccelerometerData),
                       slot(&GetSampleTimestamp)};
InterfaceObject rawImuObject = {kTable};

}  // namespace

void* rawImuInterface() {
    return &rawImuObject;
}

}  // namespace runtime
