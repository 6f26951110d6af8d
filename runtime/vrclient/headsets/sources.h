// Which sources a simulated or replayed headset offers. Each variant leaves
// the library one source chain to walk.
#ifndef TAMBERLANE_RUNTIME_HEADSETS_SOURCES_H
#define TAMBERLANE_RUNTIME_HEADSETS_SOURCES_H

namespace runtime {

struct Sources {
    const char* name;
    bool connected;
    bool poseValid;
    bool rawUniversePoses;  // false: tracked, but nothing in the raw universe
    bool rawImu;
    bool ioBuffers;
    bool imuStream;  // SteamVR's measured stream, with a serial number and calibration
    // Whether "IVRIOBuffer_002" is handed out at all (OpenComposite hands out
    // none), apart from which paths open.
    bool ioBufferInterface;
};

// The variant called `name`, or null.
const Sources* findSources(const char* name, const char* end);
const Sources& fullSources();

// Every variant, in the order messages name them.
const Sources* variantsBegin();
const Sources* variantsEnd();

}  // namespace runtime

#endif
