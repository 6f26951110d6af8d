"""Python bindings for the Tamberlane library (ctypes, standard library only).

    import tamberlane
    with tamberlane.Headset() as headset:
        print(headset.driver_name, headset.tracking_state)
        print(headset.read_sample())

The library is looked up in TAMBERLANE_LIBRARY (a file path) when it is set,
else next to this module, else by the system's usual search.
"""

import ctypes
import enum
import math
import os
import stat
import sys
import threading
from dataclasses import dataclass

__version__ = "0.1.0"

__all__ = ["Device", "Headset", "ImuSample", "StreamSample", "StreamStatus", "TrackingState",
           "TamberlaneError", "load_library"]


class TamberlaneError(RuntimeError):
    """The library could not be loaded or could not open a session."""


class TrackingState(enum.IntEnum):
    NO_SESSION = 0
    DISCONNECTED = 1
    POSE_INVALID = 2
    TRACKED = 3


@dataclass(frozen=True)
class ImuSample:
    """One IMU sample: gyroscope in rad/s, accelerometer in m/s^2."""

    timestamp_s: float  # None when the runtime delivered no timestamp
    gyro_rad_s: tuple
    accel_m_s2: tuple
    complete: bool


def _library_name():
    if sys.platform == "win32":
        return "tamberlane.dll"
    return "libtamberlane.so"


class StreamSample(ctypes.Structure):
    """One sample of the headset's measured IMU stream, as the runtime gave it:
    its own time; rad/s and m/s^2, as SteamVR's Lighthouse driver is understood
    to give them (inferred from Valve's Lighthouse pages), not documented by
    OpenVR; raw, in the IMU's frame, the accelerometer reading +g up at rest.
    Gyroscope first: not the field order of OpenVR's vr::ImuSample_t."""

    _fields_ = [("timestamp_s", ctypes.c_double), ("gyroscope", ctypes.c_double * 3),
                ("accelerometer", ctypes.c_double * 3), ("off_scale", ctypes.c_uint32),
                ("reserved", ctypes.c_uint32)]

    def __repr__(self):
        return (f"StreamSample(timestamp_s={self.timestamp_s!r}, gyroscope={tuple(self.gyroscope)},"
                f" accelerometer={tuple(self.accelerometer)}, off_scale={self.off_scale:#x})")


class StreamStatus(ctypes.Structure):
    """What the library knows of the stream in this session (see
    tamberlane.h): host times are the host's monotonic clock in seconds
    (CLOCK_MONOTONIC on Linux, QueryPerformanceCounter on Windows), and
    timestamp_s + clock_offset_s puts a sample on it."""

    _fields_ = [("open", ctypes.c_uint32), ("reopened", ctypes.c_uint32),
                ("delivered", ctypes.c_uint64), ("lost", ctypes.c_uint64),
                ("time_jumps", ctypes.c_uint64), ("nominal_period_s", ctypes.c_double),
                ("newest_sample_s", ctypes.c_double), ("last_read_host_s", ctypes.c_double),
                ("clock_offset_s", ctypes.c_double), ("state", ctypes.c_int32),
                ("reserved", ctypes.c_uint32)]

    # The values of `state`, as tamberlane.h names them.
    STATES = ("not_tried", "open", "no_interface", "no_serial", "path_missing",
              "open_refused", "read_failed", "stalled")

    @property
    def state_name(self):
        return self.STATES[self.state] if 0 <= self.state < len(self.STATES) else str(self.state)

    def __repr__(self):
        fields = ", ".join(f"{name}={getattr(self, name)!r}" for name, _ in self._fields_
                           if name != "reserved")
        return f"StreamStatus({fields}, state_name={self.state_name!r})"


class Device(ctypes.Structure):
    """A device with an IMU stream, as ListIMUDevices reports it: its
    tracked-device index, its class (see DEVICE_CLASSES), the runtime's
    controller role as it is (1 left hand, 2 right hand, 0 none), its serial."""

    _fields_ = [("device_index", ctypes.c_uint32), ("device_class", ctypes.c_int32),
                ("role", ctypes.c_int32), ("_serial", ctypes.c_char * 68)]

    # The values of `device_class`, as tamberlane.h names them.
    DEVICE_CLASSES = ("other", "hmd", "controller", "tracker")

    @property
    def serial(self):
        return self._serial.decode("utf-8", "replace")

    @property
    def class_name(self):
        known = 0 <= self.device_class < len(self.DEVICE_CLASSES)
        return self.DEVICE_CLASSES[self.device_class] if known else str(self.device_class)

    def __repr__(self):
        return (f"Device(device_index={self.device_index}, class_name={self.class_name!r}, "
                f"role={self.role}, serial={self.serial!r})")


# The layout the library's header checks at compile time.
assert ctypes.sizeof(StreamSample) == 64
assert ctypes.sizeof(StreamStatus) == 72
assert StreamStatus.delivered.offset == 8 and StreamStatus.nominal_period_s.offset == 32
assert StreamStatus.clock_offset_s.offset == 56 and StreamStatus.state.offset == 64
assert ctypes.sizeof(Device) == 80 and Device._serial.offset == 12

_c_float_p = ctypes.POINTER(ctypes.c_float)
_c_double_p = ctypes.POINTER(ctypes.c_double)

# Every export of the library: its result and its parameters.
SIGNATURES = {
    "InitializePlugin": (ctypes.c_bool, []),
    "ShutdownPlugin": (None, []),
    "GetDriverName": (ctypes.c_char_p, []),
    "GetRawGyroscopeData": (ctypes.c_bool, [_c_float_p] * 3),
    "GetRawAccelerometerData": (ctypes.c_bool, [_c_float_p] * 3),
    "IsRawIMUDataAvailable": (ctypes.c_bool, []),
    "GetIMUSampleTimestamp": (ctypes.c_bool, [_c_double_p]),
    "GetCompleteIMUSampleData": (ctypes.c_bool, [_c_double_p] + [_c_float_p] * 6),
    "IsHeadsetConnected": (ctypes.c_bool, []),
    "IsTrackingValid": (ctypes.c_bool, []),
    "GetTrackingState": (ctypes.c_int32, []),
    "IsIMUStreamAvailable": (ctypes.c_bool, []),
    "GetIMUStreamSamples": (ctypes.c_bool, [ctypes.POINTER(StreamSample), ctypes.c_uint32,
                                            ctypes.POINTER(ctypes.c_uint32)]),
    "GetIMUStreamCalibration": (ctypes.c_bool, [_c_double_p] * 4),
    "GetIMUStreamStatus": (ctypes.c_bool, [ctypes.POINTER(StreamStatus)]),
    "GetIMUStreamTransform": (ctypes.c_bool, [ctypes.POINTER((ctypes.c_double * 4) * 3)]),
    "ListIMUDevices": (ctypes.c_uint32, [ctypes.POINTER(Device), ctypes.c_uint32]),
    "GetDeviceIMUStreamSamples": (ctypes.c_bool, [ctypes.c_uint32, ctypes.POINTER(StreamSample),
                                                  ctypes.c_uint32,
                                                  ctypes.POINTER(ctypes.c_uint32)]),
    "GetDeviceIMUStreamCalibration": (ctypes.c_bool, [ctypes.c_uint32] + [_c_double_p] * 4),
    "GetDeviceIMUStreamStatus": (ctypes.c_bool, [ctypes.c_uint32,
                                                 ctypes.POINTER(StreamStatus)]),
}
# Exports that came after the first eleven: a library built before them
# still loads, and the methods that need one say it is missing.
OPTIONAL = {"IsIMUStreamAvailable", "GetIMUStreamSamples", "GetIMUStreamCalibration",
            "GetIMUStreamStatus", "GetIMUStreamTransform", "ListIMUDevices",
            "GetDeviceIMUStreamSamples", "GetDeviceIMUStreamCalibration",
            "GetDeviceIMUStreamStatus"}


# The library takes one call at a time (its state has no lock), so every
# call into a loaded library, from any thread, holds that library's lock,
# as do the session counts below.
_locks = {}
_locks_lock = threading.Lock()


def _lock_of(library):
    with _locks_lock:
        return _locks.setdefault(library._handle, threading.RLock())


def _serialized(function, lock):
    def call(*arguments):
        with lock:
            return function(*arguments)
    call.__name__ = function.__name__
    return call


def _declare(library):
    lock = _lock_of(library)
    for name, (result, arguments) in SIGNATURES.items():
        try:
            function = getattr(library, name)
        except AttributeError as error:
            if name in OPTIONAL:
                continue
            raise TamberlaneError(f"{library._name} does not export {name}") from error
        function.restype = result
        function.argtypes = arguments
        setattr(library, name, _serialized(function, lock))
    return library


def _not_a_library_file(path):
    """Why `path` names no file a loader may open without waiting for ever
    (a named pipe would block it), judged on the open file; "" otherwise."""
    if os.sep not in path and not (os.altsep and os.altsep in path):
        return ""  # a name for the system's search
    try:
        descriptor = os.open(path, os.O_RDONLY | getattr(os, "O_NONBLOCK", 0))
    except OSError:
        return ""  # the loader says why, in its own words
    try:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            return "not a regular file (a folder, a named pipe or a device?)"
    finally:
        os.close(descriptor)
    return ""


# ELF's e_machine and PE's Machine of the processors a user may meet.
_ELF_MACHINES = {3: "x86 (32-bit)", 40: "ARM (32-bit)", 62: "x86-64", 183: "AArch64 (ARM64)",
                 243: "RISC-V"}
_PE_MACHINES = {0x014C: "x86 (32-bit)", 0x01C4: "ARM (32-bit)", 0x8664: "x86-64",
                0xAA64: "ARM64"}


def _foreign_binary(path):
    """Why `path` is a library this Python cannot load at all (another
    processor or system), which the loader reports as a missing file or a
    bad format; "" otherwise."""
    try:
        with open(path, "rb") as file:
            header = file.read(4096)
    except OSError:
        return ""
    windows = sys.platform == "win32"
    if header[:4] == b"\x7fELF" and len(header) >= 20:
        if windows:
            return "it is a Linux library (ELF); on Windows load tamberlane.dll"
        machine = int.from_bytes(header[18:20], "little")
        system = "Linux"
    elif header[:2] == b"MZ" and len(header) >= 0x40:
        at = int.from_bytes(header[0x3C:0x40], "little")
        if header[at:at + 4] != b"PE\0\0" or len(header) < at + 6:
            return ""
        if not windows:
            return "it is a Windows DLL; on Linux load libtamberlane.so"
        machine = int.from_bytes(header[at + 4:at + 6], "little")
        machine = 62 if machine == 0x8664 else machine
        system = "Windows"
    else:
        return ""
    if machine == 62:
        return ""
    names = _ELF_MACHINES if system == "Linux" else _PE_MACHINES
    name = names.get(machine, f"machine type {machine}")
    return f"it is a {system} library for {name}, and this Python runs on x86-64"


def _load_error(candidate, error):
    foreign = _foreign_binary(candidate)
    if foreign:
        return f"{candidate}: {foreign}"
    text = str(error)
    if "libopenvr_api.so" in text and os.path.exists(candidate):
        return (f"{candidate} needs libopenvr_api.so beside it, and none is there ({text}); put "
                "libopenvr_api.so from the OpenVR SDK's bin/linux64 beside it")
    return f"{candidate}: {text}"


def load_library(path=None):
    """Loads the library and declares its exports.

    `path` (or TAMBERLANE_LIBRARY) names the file; otherwise the library next
    to this module is used when present, else the system search.
    """
    candidates = []
    looked = []
    if path:
        candidates.append(path)
    elif os.environ.get("TAMBERLANE_LIBRARY"):
        candidates.append(os.environ["TAMBERLANE_LIBRARY"])
    else:
        folder = os.path.dirname(os.path.abspath(__file__))
        beside = os.path.join(folder, _library_name())
        looked.append(folder)
        if os.path.exists(beside):
            candidates.append(beside)
        candidates.append(_library_name())
        looked.append("the system's library search path")
    errors = []
    for candidate in candidates:
        problem = _not_a_library_file(candidate)
        if problem:
            errors.append(f"{candidate}: {problem}")
            continue
        try:
            return _declare(ctypes.CDLL(candidate))
        except OSError as error:
            errors.append(_load_error(candidate, error))
            if looked and os.path.exists(candidate):
                # The library is there: what stops it is the news, not
                # where else one was looked for.
                raise TamberlaneError("cannot load the Tamberlane library beside this module: "
                                      + errors[-1]) from error
    if looked:
        folder = os.path.dirname(os.path.abspath(__file__))
        # A checkout's module comes first on the path of a script beside it,
        # and shadows an installed wheel.
        checkout = os.path.exists(os.path.join(folder, "test_tamberlane.py"))
        shadow = (f"; this module is a checkout's ({folder}), which comes before an installed "
                  "wheel when a script beside it runs: run from another folder to use the wheel"
                  if checkout else "")
        raise TamberlaneError(
            f"cannot find the Tamberlane library {_library_name()}: looked in "
            + " and in ".join(looked) + " (" + "; ".join(errors) + "); set TAMBERLANE_LIBRARY "
            "to its path, or install the tamberlane wheel, which carries it" + shadow)
    raise TamberlaneError("cannot load the Tamberlane library (" + "; ".join(errors) + ")")


# A session belongs to the process: every Headset of one library shares it,
# counted, and it closes with the last one closed.
_open_headsets = {}


class Headset:
    """An OpenVR session through Tamberlane; use it as a context manager.

    All Headset objects of one library share the process's one session: the
    first to open opens it, and it closes when the last one is closed.
    """

    def __init__(self, library=None):
        self._lib = library if library is not None else load_library()
        self._open = False

    def open(self):
        with _lock_of(self._lib):
            return self._open_locked()

    def _open_locked(self):
        if self._open:
            return self
        key = self._lib._handle
        if _open_headsets.get(key, 0) == 0 and not self._lib.InitializePlugin():
            raise TamberlaneError(
                "Tamberlane could not open an OpenVR session; the reason is the library's line "
                "\"Failed to initialize OpenVR: <code>\" on standard error, where the process's "
                "standard error goes (a terminal, a log); tamberlane-probe names each code "
                "(docs/probe.md)")
        _open_headsets[key] = _open_headsets.get(key, 0) + 1
        self._open = True
        return self

    def close(self):
        with _lock_of(self._lib):
            self._close_locked()

    def _close_locked(self):
        if self._open:
            key = self._lib._handle
            _open_headsets[key] -= 1
            if _open_headsets[key] == 0:
                self._lib.ShutdownPlugin()
            self._open = False

    def _require_session(self):
        if self._lib.GetTrackingState() == TrackingState.NO_SESSION:
            raise TamberlaneError("no session is open: use the Headset in a with block, or "
                                  "call open() first")

    def __enter__(self):
        return self.open()

    def __exit__(self, *exception):
        self.close()

    @property
    def driver_name(self):
        return self._lib.GetDriverName().decode("utf-8", errors="replace")

    @property
    def tracking_state(self):
        return TrackingState(self._lib.GetTrackingState())

    @property
    def connected(self):
        return bool(self._lib.IsHeadsetConnected())

    @property
    def tracking_valid(self):
        return bool(self._lib.IsTrackingValid())

    @property
    def raw_imu_available(self):
        return bool(self._lib.IsRawIMUDataAvailable())

    def read_sample(self):
        """One ImuSample; raises TamberlaneError when no session is open."""
        self._require_session()
        t = ctypes.c_double(math.nan)
        values = [ctypes.c_float(0.0) for _ in range(6)]
        complete = self._lib.GetCompleteIMUSampleData(ctypes.byref(t),
                                                      *(ctypes.byref(v) for v in values))
        numbers = tuple(v.value for v in values)
        # Left alone by the library when no timestamp was delivered.
        timestamp = None if math.isnan(t.value) else t.value
        return ImuSample(timestamp, numbers[:3], numbers[3:], bool(complete))

    def _stream_export(self, name):
        if not hasattr(self._lib, name):
            newer = "every device's IMU" if "Device" in name else "the IMU stream"
            raise TamberlaneError(f"this Tamberlane library ({self._lib._name}) is older than "
                                  f"{newer}: it does not export {name}")
        return getattr(self._lib, name)

    @property
    def stream_available(self):
        """Whether the runtime publishes the headset's measured IMU stream."""
        return bool(self._stream_export("IsIMUStreamAvailable")())

    def list_devices(self):
        """The connected headsets, controllers and trackers with an IMU
        stream, a list of Device in index order; raises TamberlaneError when
        no session is open."""
        self._require_session()
        function = self._stream_export("ListIMUDevices")
        while True:
            count = function(None, 0)
            devices = (Device * max(count, 1))()
            # A device that came in between asks again, with room for it.
            if function(devices, count) <= count:
                return list(devices[:count])

    def read_stream(self, capacity=1024, device=None):
        """The stream's samples not read before, oldest first (a list of
        StreamSample, empty when nothing is new or there is no stream):
        the headset's, or the device's at tracked-device index `device`;
        raises TamberlaneError when no session is open."""
        self._require_session()
        samples = (StreamSample * capacity)()
        count = ctypes.c_uint32(0)
        if device is None:
            self._stream_export("GetIMUStreamSamples")(samples, capacity, ctypes.byref(count))
        else:
            self._stream_export("GetDeviceIMUStreamSamples")(device, samples, capacity,
                                                             ctypes.byref(count))
        return list(samples[:count.value])

    def stream_calibration(self, device=None):
        """The factory calibration (the headset's, or the device's) as a dict
        of four (x, y, z) tuples, or None when the runtime published none."""
        arrays = [(ctypes.c_double * 3)() for _ in range(4)]
        published = (self._stream_export("GetIMUStreamCalibration")(*arrays) if device is None
                     else self._stream_export("GetDeviceIMUStreamCalibration")(device, *arrays))
        if not published:
            return None
        names = ("gyro_bias", "gyro_scale", "accel_bias", "accel_scale")
        return {name: tuple(values) for name, values in zip(names, arrays)}

    def stream_status(self, device=None):
        """The stream's StreamStatus (the headset's, or the device's); raises
        TamberlaneError when no session is open or the index is out of range.
        It never opens the stream."""
        self._require_session()
        status = StreamStatus()
        if device is None:
            done = self._stream_export("GetIMUStreamStatus")(ctypes.byref(status))
        else:
            done = self._stream_export("GetDeviceIMUStreamStatus")(device, ctypes.byref(status))
        if not done:
            raise TamberlaneError("no usable session: the runtime handed out no system interface"
                                  if device is None else
                                  f"no stream status for device {device} (the indices are 0 "
                                  "to 63), or no usable session")
        return status

    def stream_transform(self):
        """The IMU's pose in the head's frame as three rows of four (rotation,
        then translation in meters), or None when the runtime published none."""
        matrix = ((ctypes.c_double * 4) * 3)()
        if not self._stream_export("GetIMUStreamTransform")(ctypes.byref(matrix)):
            return None
        return tuple(tuple(row) for row in matrix)

    def gyroscope(self):
        """(x, y, z) in rad/s; raises TamberlaneError when no session is open."""
        self._require_session()
        return self._vector(self._lib.GetRawGyroscopeData)

    def accelerometer(self):
        """(x, y, z) in m/s^2; raises TamberlaneError when no session is open."""
        self._require_session()
        return self._vector(self._lib.GetRawAccelerometerData)

    def timestamp(self):
        """Seconds, or None when the runtime delivered no timestamp; raises
        TamberlaneError when no session is open."""
        self._require_session()
        t = ctypes.c_double(0.0)
        return t.value if self._lib.GetIMUSampleTimestamp(ctypes.byref(t)) else None

    @staticmethod
    def _vector(function):
        values = [ctypes.c_float(0.0) for _ in range(3)]
        if not function(*(ctypes.byref(v) for v in values)):
            return None
        return tuple(v.value for v in values)
