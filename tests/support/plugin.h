// The library as a host sees it: loaded by path, its exports resolved by
// their plain names.
#ifndef TAMBERLANE_TESTS_PLUGIN_H
#define TAMBERLANE_TESTS_PLUGIN_H

#include <tamberlane.h>

#include <string>

namespace testhost {

struct Plugin {
    decltype(&::InitializePlugin) InitializePlugin;
    decltype(&::ShutdownPlugin) ShutdownPlugin;
    decltype(&::GetDriverName) GetDriverName;
    decltype(&::GetRawGyroscopeData) GetRawGyroscopeData;
    decltype(&::GetRawAccelerometerData) GetRawAccelerometerData;
    decltype(&::IsRawIMUDataAvailable) IsRawIMUDataAvailable;
    decltype(&::GetIMUSampleTimestamp) GetIMUSampleTimestamp;
    decltype(&::GetCompleteIMUSampleData) GetCompleteIMUSampleData;
    decltype(&::IsHeadsetConnected) IsHeadsetConnected;
    decltype(&::IsTrackingValid) IsTrackingValid;
    decltype(&::GetTrackingState) GetTrackingState;

    void* library;
};

// Loads a fresh copy of the library; fails the calling test when the
// library or an export is missing.
Plugin loadPlugin(const std::string& path);
void unloadPlugin(Plugin& plugin);

}  // namespace testhost

#endif
