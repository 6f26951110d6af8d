#include "headsets/steamvr/lighthouse_imu.h"

#include <cstring>

namespace runtime {
namespace {

// The IMU's axes in the head's (x right, y up, z back): its x along the
// head's y, its y along the head's x, its z forward, as a chip mounted
// turned on its board may sit. A proper rotation (determinant 1).
constexpr double kImuFromHead[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
// Where the IMU sits in the head's frame, in meters: a little above and in
// front of the point between the eyes.
constexpr double kImuInHead_m[3] = {0.0, 0.012, -0.045};

// The IMU's true errors, and what its factory calibration publishes: the
// biases within 2-3 % of the true ones, the scales within 0.05 %.
constexpr double kTrueGyroscopeBias[3] = {0.0524, -0.0611, 0.0437};
constexpr double kTrueGyroscopeScale[3] = {1.0032, 0.9971, 1.0018};
constexpr double kTrueAccelerometerBias[3] = {0.046, -0.043, -0.241};
constexpr double kTrueAccelerometerScale[3] = {0.9981, 1.0024, 1.0009};
constexpr float kPublished[4][3] = {{0.0514f, -0.0599f, 0.0428f},
                                    {1.0030f, 0.9975f, 1.0015f},
                                    {0.0446f, -0.0417f, -0.2338f},
                                    {0.9983f, 1.0021f, 1.0010f}};

void rotate(const double head[3], double imu[3]) {
    for (int r = 0; r < 3; ++r) {
        imu[r] = 0.0;
        for (int c = 0; c < 3; ++c) {
            imu[r] += kImuFromHead[r][c] * head[c];
        }
    }
}

}  // namespace

void rawImuSample(const HeadFrameSample& head, double gyroscope[3], double accelerometer[3]) {
    double gyro[3];
    double force[3];
    rotate(head.gyroscope, gyro);
    rotate(head.specificForce, force);
    for (int axis = 0; axis < 3; ++axis) {
        gyroscope[axis] =
            (gyro[axis] + head.noise[axis]) / kTrueGyroscopeScale[axis] + kTrueGyroscopeBias[axis];
        accelerometer[axis] = (force[axis] + head.noise[axis + 3]) / kTrueAccelerometerScale[axis] +
                              kTrueAccelerometerBias[axis];
    }
}

ArrayAnswer lighthouseImuProperty(int32_t property, uint32_t tag) {
    ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
    const int32_t index = property - kFirstCalibrationProperty;
    if (index >= 0 && index < 4 && tag == kVector3Tag) {
        answer = {kPropSuccess, 12, {}};
        std::memcpy(answer.values, kPublished[index], sizeof kPublished[index]);
    } else if (property == kImuToHeadProperty && tag == kMatrix34Tag) {
        // The IMU's pose in the head: head = R^T * imu + position.
        answer = {kPropSuccess, 48, {}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                answer.values[r * 4 + c] = static_cast<float>(kImuFromHead[c][r]);
            }
            answer.values[r * 4 + 3] = static_cast<float>(kImuInHead_m[r]);
        }
    }
    return answer;
}

}  // namespace runtime
