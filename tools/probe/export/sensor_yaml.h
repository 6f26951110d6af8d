// The sensor.yaml beside a EuRoC folder's IMU rows: its type, rate, pose
// in the body's frame and, where the recording measures them, its noise.
#ifndef TAMBERLANE_PROBE_EXPORT_SENSOR_YAML_H
#define TAMBERLANE_PROBE_EXPORT_SENSOR_YAML_H

#include <string>

#include "export/export_rows.h"
#include "recordings/recording.h"

namespace probe {

struct SensorYaml {
    std::string text;
    // "" when the four noise figures are in it, else why they are not.
    std::string noiseLeftOut;
};

SensorYaml sensorYaml(const std::string& shownRecording, const runtime::Recording& recording,
                      const ExportRows& exported);

}  // namespace probe

#endif
