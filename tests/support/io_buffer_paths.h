// The IO-buffer paths the library reads, as the suites name them.
#ifndef TAMBERLANE_TESTS_IO_BUFFER_PATHS_H
#define TAMBERLANE_TESTS_IO_BUFFER_PATHS_H

namespace testhost {

constexpr const char* kGyroscopeBufferPath = "/dev/imu/hmd";
constexpr const char* kAccelerometerBufferPath = "/dev/imu/hmd/accel";

}  // namespace testhost

#endif
