// "IVRRawIMUData_001": three slots, each true when it wrote a value.
#include <tamberlane_runtime.h>

#include "call_log.h"
#include "headsets/selection.h"
#include "interface_table.h"
#include "interfaces.h"

namespace runtime {
namespace {

bool answerVector(int32_t operation, float* x, float* y, float* z) {
    float values[3];
    if (!activeHeadset().rawVector(operation, values)) {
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
    double value = 0.0;
    if (!activeHeadset().rawTimestamp(value)) {
        return false;
    }
    *timestamp_s = value;
    return true;
}

const Slot kTable[] = {slot(&GetGyroscopeData), slot(&GetAccelerometerData),
                       slot(&GetSampleTimestamp)};
InterfaceObject rawImuObject = {kTable};

}  // namespace

void* rawImuInterface() {
    return &rawImuObject;
}

}  // namespace runtime
