#include "headsets/steamvr/lighthouse_imu.h"

#include <cstring>

namespace runtime {

// The headset's IMU axes in the head's (x right, y up, z back): its x along
// the head's y, its y along the head's x, its z forward, as a chip mounted
// turned on its board may sit; a little above and in front of the point
// between the eyes. Biases of Valve's example's size.
const LighthouseImu kHeadsetImu = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
                                   {0.0, 0.012, -0.045},
                                   {0.0524, -0.0611, 0.0437},
                                   {1.0032, 0.9971, 1.0018},
                                   {0.046, -0.043, -0.241},
                                   {0.9981, 1.0024, 1.0009},
                                   {{0.0514f, -0.0599f, 0.0428f},
                                    {1.0030f, 0.9975f, 1.0015f},
                                    {0.0446f, -0.0417f, -0.2338f},
                                    {0.9983f, 1.0021f, 1.0010f}}};

// The controllers' IMUs lie flat in their handles, turned a quarter about
// x (and mirrored in their placement, not their axes); the tracker's sits
// under its puck's centre. All illustrative, not any real device's.
const LighthouseImu kLeftControllerImu = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                          {-0.008, -0.015, 0.05},
                                          {-0.0412, 0.0577, 0.0309},
                                          {0.9978, 1.0026, 1.0011},
                                          {-0.061, 0.052, 0.187},
                                          {1.0017, 0.9988, 0.9993},
                                          {{-0.0401f, 0.0563f, 0.0301f},
                                           {0.9981f, 1.0022f, 1.0009f},
                                           {-0.0594f, 0.0508f, 0.1826f},
                                           {1.0015f, 0.9990f, 0.9995f}}};
const LighthouseImu kRightControllerImu = {{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           {0.008, -0.015, 0.05},
                                           {0.0633, 0.0418, -0.0502},
                                           {1.0021, 0.9983, 0.9975},
                                           {0.033, -0.071, 0.215},
                                           {0.9992, 1.0013, 1.0022},
                                           {{0.0617f, 0.0408f, -0.0489f},
                                            {1.0018f, 0.9986f, 0.9978f},
                                            {0.0321f, -0.0693f, 0.2097f},
                                            {0.9994f, 1.0011f, 1.0019f}}};
const LighthouseImu kTrackerImu = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                   {0.0, -0.006, 0.0},
                                   {0.0288, 0.0345, -0.0391},
                                   {1.0009, 0.9994, 1.0027},
                                   {-0.022, 0.038, -0.152},
                                   {1.0006, 0.9979, 1.0014},
                                   {{0.0281f, 0.0336f, -0.0381f},
                                    {1.0008f, 0.9996f, 1.0024f},
                                    {-0.0215f, 0.0371f, -0.1483f},
                                    {1.0005f, 0.9981f, 1.0012f}}};

namespace {

void rotate(const LighthouseImu& imu, const double head[3], double out[3]) {
    for (int r = 0; r < 3; ++r) {
        out[r] = 0.0;
        for (int c = 0; c < 3; ++c) {
            out[r] += imu.imuFromDevice[r][c] * head[c];
        }
    }
}

}  // namespace

void rawImuSample(const LighthouseImu& imu, const HeadFrameSample& head, double gyroscope[3],
                  double accelerometer[3]) {
    double gyro[3];
    double force[3];
    rotate(imu, head.gyroscope, gyro);
    rotate(imu, head.specificForce, force);
    for (int axis = 0; axis < 3; ++axis) {
        gyroscope[axis] = (gyro[axis] + head.noise[axis]) / imu.trueGyroscopeScale[axis] +
                          imu.trueGyroscopeBias[axis];
        accelerometer[axis] =
            (force[axis] + head.noise[axis + 3]) / imu.trueAccelerometerScale[axis] +
            imu.trueAccelerometerBias[axis];
    }
}

ArrayAnswer lighthouseImuProperty(const LighthouseImu& imu, int32_t property, uint32_t tag) {
    ArrayAnswer answer = {kPropValueNotProvided, 0, {}};
    const int32_t index = property - kFirstCalibrationProperty;
    if (index >= 0 && index < 4 && tag == kVector3Tag) {
        answer = {kPropSuccess, 12, {}};
        std::memcpy(answer.values, imu.published[index], sizeof imu.published[index]);
    } else if (property == kImuToHeadProperty && tag == kMatrix34Tag) {
        // The IMU's pose in the device: device = R^T * imu + position.
        answer = {kPropSuccess, 48, {}};
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                answer.values[r * 4 + c] = static_cast<float>(imu.imuFromDevice[c][r]);
            }
            answer.values[r * 4 + 3] = static_cast<float>(imu.position_m[r]);
        }
    }
    return answer;
}

}  // namespace runtime
