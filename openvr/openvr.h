// Tamberlane's own declaration of the part of the OpenVR client interface it
// uses. It is written from the published binary interface (slot numbers,
// record layouts, enum values) and keeps the SDK's names and inline helpers,
// so that the official SDK's openvr.h can be put on the include path in its
// place without touching the library's code.
#ifndef TAMBERLANE_OPENVR_SUBSET_H
#define TAMBERLANE_OPENVR_SUBSET_H

#include <cstdint>

// OPENVR_BUILD_STATIC, as with the official header, declares the entry
// points for a module that provides them itself instead of importing them.
#if defined(OPENVR_BUILD_STATIC)
#define TAMBERLANE_OPENVR_IMPORT extern "C"
#define TAMBERLANE_OPENVR_CALL
#elif defined(_WIN32)
#define TAMBERLANE_OPENVR_IMPORT extern "C" __declspec(dllimport)
#define TAMBERLANE_OPENVR_CALL __cdecl
#else
#define TAMBERLANE_OPENVR_IMPORT extern "C" __attribute__((visibility("default")))
#define TAMBERLANE_OPENVR_CALL
#endif

namespace vr {

// Every enum crosses the binary interface as a 32-bit signed integer, and a
// runtime may report codes this header does not list; the fixed underlying
// type keeps every such value a valid one.

using TrackedDeviceIndex_t = uint32_t;
static const TrackedDeviceIndex_t k_unTrackedDeviceIndex_Hmd = 0;
static const uint32_t k_unMaxTrackedDeviceCount = 64;

using IOBufferHandle_t = uint64_t;
using PropertyContainerHandle_t = uint64_t;

struct HmdVector3_t {
    float v[3];
};

struct HmdVector3d_t {
    double v[3];
};

struct HmdMatrix34_t {
    float m[3][4];
};

enum ETrackingResult : int32_t {
    TrackingResult_Uninitialized = 1,
    TrackingResult_Calibrating_InProgress = 100,
    TrackingResult_Calibrating_OutOfRange = 101,
    TrackingResult_Running_OK = 200,
    TrackingResult_Running_OutOfRange = 201,
    TrackingResult_Fallback_RotationOnly = 300,
};

struct TrackedDevicePose_t {
    HmdMatrix34_t mDeviceToAbsoluteTracking;
    HmdVector3_t vVelocity;
    HmdVector3_t vAngularVelocity;
    ETrackingResult eTrackingResult;
    bool bPoseIsValid;
    bool bDeviceIsConnected;
};

enum EVRApplicationType : int32_t {
    VRApplication_Other = 0,
    VRApplication_Scene = 1,
    VRApplication_Overlay = 2,
    VRApplication_Background = 3,
    VRApplication_Utility = 4,
};

enum EVRInitError : int32_t {
    VRInitError_None = 0,
    VRInitError_Init_InstallationNotFound = 100,
    VRInitError_Init_InstallationCorrupt = 101,
    VRInitError_Init_VRClientDLLNotFound = 102,
    VRInitError_Init_FileNotFound = 103,
    VRInitError_Init_FactoryNotFound = 104,
    VRInitError_Init_InterfaceNotFound = 105,
    VRInitError_Init_HmdNotFound = 108,
    VRInitError_Init_NotInitialized = 109,
    VRInitError_Init_PathRegistryNotFound = 110,
    VRInitError_Init_NoServerForBackgroundApp = 121,
};

enum ETrackingUniverseOrigin : int32_t {
    TrackingUniverseSeated = 0,
    TrackingUniverseStanding = 1,
    TrackingUniverseRawAndUncalibrated = 2,
};

enum ETrackedDeviceProperty : int32_t {
    Prop_TrackingSystemName_String = 1000,
    Prop_SerialNumber_String = 1002,
    Prop_ImuToHeadTransform_Matrix34 = 2063,
    Prop_ImuFactoryGyroBias_Vector3 = 2064,
    Prop_ImuFactoryGyroScale_Vector3 = 2065,
    Prop_ImuFactoryAccelerometerBias_Vector3 = 2066,
    Prop_ImuFactoryAccelerometerScale_Vector3 = 2067,
};

using PropertyTypeTag_t = uint32_t;
static const PropertyTypeTag_t k_unHmdMatrix34PropertyTag = 20;
static const PropertyTypeTag_t k_unHmdVector3PropertyTag = 22;

// One sample of a device's IMU stream, as the runtime publishes it.
struct ImuSample_t {
    double fSampleTime;
    HmdVector3d_t vAccel;
    HmdVector3d_t vGyro;
    uint32_t unOffScaleFlags;
};

enum Imu_OffScaleFlags : int32_t {
    OffScale_AccelX = 0x01,
    OffScale_AccelY = 0x02,
    OffScale_AccelZ = 0x04,
    OffScale_GyroX = 0x08,
    OffScale_GyroY = 0x10,
    OffScale_GyroZ = 0x20,
};

enum ETrackedPropertyError : int32_t {
    TrackedProp_Success = 0,
    TrackedProp_WrongDataType = 1,
    TrackedProp_WrongDeviceClass = 2,
    TrackedProp_BufferTooSmall = 3,
    TrackedProp_UnknownProperty = 4,
    TrackedProp_InvalidDevice = 5,
    TrackedProp_CouldNotContactServer = 6,
    TrackedProp_ValueNotProvidedByDevice = 7,
    TrackedProp_StringExceedsMaximumLength = 8,
    TrackedProp_NotYetAvailable = 9,
};

enum EIOBufferMode : int32_t {
    IOBufferMode_Read = 0x1,
    IOBufferMode_Write = 0x2,
    IOBufferMode_Create = 0x200,
};

enum EIOBufferError : int32_t {
    IOBuffer_Success = 0,
    IOBuffer_OperationFailed = 100,
    IOBuffer_InvalidHandle = 101,
    IOBuffer_InvalidArgument = 102,
    IOBuffer_PathExists = 103,
    IOBuffer_PathDoesNotExist = 104,
    IOBuffer_Permission = 105,
};

static const char* const IVRSystem_Version = "IVRSystem_022";
static const char* const IVRIOBuffer_Version = "IVRIOBuffer_002";

enum ETrackedDeviceClass : int32_t {
    TrackedDeviceClass_Invalid = 0,
    TrackedDeviceClass_HMD = 1,
    TrackedDeviceClass_Controller = 2,
    TrackedDeviceClass_GenericTracker = 3,
    TrackedDeviceClass_TrackingReference = 4,
    TrackedDeviceClass_DisplayRedirect = 5,
};

// The first roles; the runtime has more, passed on as they come.
enum ETrackedControllerRole : int32_t {
    TrackedControllerRole_Invalid = 0,
    TrackedControllerRole_LeftHand = 1,
    TrackedControllerRole_RightHand = 2,
};

// Only slots 11, 18, 19, 20, 26 and 27 are used here. The others are declared so that
// those land on their published slot numbers; they must never be
// called through this declaration.
class IVRSystem {
public:
    virtual void Unused00() = 0;
    virtual void Unused01() = 0;
    virtual void Unused02() = 0;
    virtual void Unused03() = 0;
    virtual void Unused04() = 0;
    virtual void Unused05() = 0;
    virtual void Unused06() = 0;
    virtual void Unused07() = 0;
    virtual void Unused08() = 0;
    virtual void Unused09() = 0;
    virtual void Unused10() = 0;
    virtual void GetDeviceToAbsoluteTrackingPose(ETrackingUniverseOrigin eOrigin,
                                                 float fPredictedSecondsToPhotonsFromNow,
                                                 TrackedDevicePose_t* pTrackedDevicePoseArray,
                                                 uint32_t unTrackedDevicePoseArrayCount) = 0;
    virtual void Unused12() = 0;
    virtual void Unused13() = 0;
    virtual void Unused14() = 0;
    virtual void Unused15() = 0;
    virtual void Unused16() = 0;
    virtual void Unused17() = 0;
    virtual ETrackedControllerRole GetControllerRoleForTrackedDeviceIndex(
        TrackedDeviceIndex_t unDeviceIndex) = 0;
    virtual ETrackedDeviceClass GetTrackedDeviceClass(TrackedDeviceIndex_t unDeviceIndex) = 0;
    virtual bool IsTrackedDeviceConnected(TrackedDeviceIndex_t unDeviceIndex) = 0;
    virtual void Unused21() = 0;
    virtual void Unused22() = 0;
    virtual void Unused23() = 0;
    virtual void Unused24() = 0;
    virtual void Unused25() = 0;
    virtual uint32_t GetArrayTrackedDeviceProperty(TrackedDeviceIndex_t unDeviceIndex,
                                                   ETrackedDeviceProperty prop,
                                                   PropertyTypeTag_t propType, void* pBuffer,
                                                   uint32_t unBufferSize,
                                                   ETrackedPropertyError* pError = nullptr) = 0;
    virtual uint32_t GetStringTrackedDeviceProperty(TrackedDeviceIndex_t unDeviceIndex,
                                                    ETrackedDeviceProperty prop, char* pchValue,
                                                    uint32_t unBufferSize,
                                                    ETrackedPropertyError* pError = nullptr) = 0;
    virtual void Unused28() = 0;
    virtual void Unused29() = 0;
    virtual void Unused30() = 0;
    virtual void Unused31() = 0;
    virtual void Unused32() = 0;
    virtual void Unused33() = 0;
    virtual void Unused34() = 0;
    virtual void Unused35() = 0;
    virtual void Unused36() = 0;
    virtual void Unused37() = 0;
    virtual void Unused38() = 0;
    virtual void Unused39() = 0;
    virtual void Unused40() = 0;
    virtual void Unused41() = 0;
    virtual void Unused42() = 0;
    virtual void Unused43() = 0;
    virtual void Unused44() = 0;
    virtual void Unused45() = 0;
};

class IVRIOBuffer {
public:
    virtual EIOBufferError Open(const char* pchPath, EIOBufferMode mode, uint32_t unElementSize,
                                uint32_t unElements, IOBufferHandle_t* pulBuffer) = 0;
    virtual EIOBufferError Close(IOBufferHandle_t ulBuffer) = 0;
    virtual EIOBufferError Read(IOBufferHandle_t ulBuffer, void* pDst, uint32_t unBytes,
                                uint32_t* punRead) = 0;
    virtual EIOBufferError Write(IOBufferHandle_t ulBuffer, void* pSrc, uint32_t unBytes) = 0;
    virtual PropertyContainerHandle_t PropertyContainer(IOBufferHandle_t ulBuffer) = 0;
    virtual bool HasReaders(IOBufferHandle_t ulBuffer) = 0;
};

TAMBERLANE_OPENVR_IMPORT uint32_t TAMBERLANE_OPENVR_CALL VR_InitInternal2(EVRInitError* peError,
                                                                          EVRApplicationType eType,
                                                                          const char* pStartupInfo);
TAMBERLANE_OPENVR_IMPORT void TAMBERLANE_OPENVR_CALL VR_ShutdownInternal();
TAMBERLANE_OPENVR_IMPORT bool TAMBERLANE_OPENVR_CALL
VR_IsInterfaceVersionValid(const char* pchVersion);
TAMBERLANE_OPENVR_IMPORT void* TAMBERLANE_OPENVR_CALL VR_GetGenericInterface(const char* pchVersion,
                                                                             EVRInitError* peError);
TAMBERLANE_OPENVR_IMPORT uint32_t TAMBERLANE_OPENVR_CALL VR_GetInitToken();

// Every module that includes this header keeps its own copy of the init
// token it last saw and of the interfaces it fetched. VR_Init empties the
// cache. For the system interface, a token that moved on (another VR_Init
// or a VR_Shutdown anywhere in the process) also invalidates it; the
// IO-buffer accessor, as in the official SDK, only fetches while its
// pointer is null.
class COpenVRContext {
public:
    IVRSystem* VRSystem() {
        RefreshIfStale();
        if (system_ == nullptr) {
            EVRInitError ignored;
            system_ = static_cast<IVRSystem*>(VR_GetGenericInterface(IVRSystem_Version, &ignored));
        }
        return system_;
    }

    IVRIOBuffer* VRIOBuffer() {
        if (ioBuffer_ == nullptr) {
            EVRInitError ignored;
            ioBuffer_ =
                static_cast<IVRIOBuffer*>(VR_GetGenericInterface(IVRIOBuffer_Version, &ignored));
        }
        return ioBuffer_;
    }

    void Clear() {
        system_ = nullptr;
        ioBuffer_ = nullptr;
    }

    uint32_t& Token() { return token_; }

private:
    void RefreshIfStale() {
        const uint32_t current = VR_GetInitToken();
        if (current != token_) {
            Clear();
            token_ = current;
        }
    }

    uint32_t token_;
    IVRSystem* system_;
    IVRIOBuffer* ioBuffer_;
};

inline COpenVRContext& OpenVRInternal_ModuleContext() {
    static COpenVRContext context;
    return context;
}

inline IVRSystem* VRSystem() {
    return OpenVRInternal_ModuleContext().VRSystem();
}
inline IVRIOBuffer* VRIOBuffer() {
    return OpenVRInternal_ModuleContext().VRIOBuffer();
}

inline IVRSystem* VR_Init(EVRInitError* peError, EVRApplicationType eApplicationType,
                          const char* pStartupInfo = nullptr) {
    EVRInitError error = VRInitError_None;
    COpenVRContext& context = OpenVRInternal_ModuleContext();
    context.Token() = VR_InitInternal2(&error, eApplicationType, pStartupInfo);
    context.Clear();

    IVRSystem* system = nullptr;
    if (error == VRInitError_None) {
        if (VR_IsInterfaceVersionValid(IVRSystem_Version)) {
            system = context.VRSystem();
        } else {
            VR_ShutdownInternal();
            error = VRInitError_Init_InterfaceNotFound;
        }
    }
    if (peError != nullptr) {
        *peError = error;
    }
    return system;
}

inline void VR_Shutdown() {
    VR_ShutdownInternal();
}

}  // namespace vr

#endif
