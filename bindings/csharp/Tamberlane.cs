// C# bindings for the Tamberlane library, for Unity and .NET hosts.
//
// TamberlaneNative mirrors the exports one to one. Headset, ImuSample
// and TrackingState are the idiomatic layer on top.
//
// Every bool result is a one-byte C bool: the default marshalling reads four
// bytes and would turn a false result into true whenever the upper bytes of
// the return register happen to be non-zero.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace Tamberlane
{
    public static class TamberlaneNative
    {
        // "tamberlane" resolves to tamberlane.dll on Windows and to
        // libtamberlane.so on Linux (Mono and .NET both add the prefix and
        // suffix).
        public const string Library = "tamberlane";

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool InitializePlugin();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern void ShutdownPlugin();

        // The characters belong to the library: the result is an IntPtr so
        // that the marshaller never frees them. Use DriverName() for a string.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern IntPtr GetDriverName();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetRawGyroscopeData(out float x, out float y, out float z);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetRawAccelerometerData(out float x, out float y, out float z);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool IsRawIMUDataAvailable();

        // The library leaves the timestamp alone when none was delivered, so
        // it is `ref`: the caller's value then survives.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetIMUSampleTimestamp(ref double timestampSeconds);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetCompleteIMUSampleData(ref double timestampSeconds,
            out float gyroX, out float gyroY, out float gyroZ,
            out float accelX, out float accelY, out float accelZ);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool IsHeadsetConnected();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool IsTrackingValid();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern int GetTrackingState();

        // The measured IMU stream: five exports newer than the eleven above;
        // a library built before them throws EntryPointNotFoundException.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool IsIMUStreamAvailable();

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetIMUStreamSamples([Out] StreamSample[] samples, uint capacity,
            out uint count);

        // The library writes three values into each array: a shorter one
        // would be written past its end, so only the checked call below is
        // public.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl,
                   EntryPoint = "GetIMUStreamCalibration")]
        [return: MarshalAs(UnmanagedType.U1)]
        private static extern bool GetIMUStreamCalibrationUnchecked([Out] double[] gyroBias,
            [Out] double[] gyroScale, [Out] double[] accelBias, [Out] double[] accelScale);

        // Throws ArgumentException for a missing array or one of fewer than
        // three values; Headset.ReadStreamCalibration makes the arrays itself.
        public static bool GetIMUStreamCalibration(double[] gyroBias, double[] gyroScale,
            double[] accelBias, double[] accelScale)
        {
            RequireThree(gyroBias, "gyroBias");
            RequireThree(gyroScale, "gyroScale");
            RequireThree(accelBias, "accelBias");
            RequireThree(accelScale, "accelScale");
            return GetIMUStreamCalibrationUnchecked(gyroBias, gyroScale, accelBias, accelScale);
        }

        static void RequireThree(double[] values, string name)
        {
            if (values == null || values.Length < 3)
            {
                throw new ArgumentException(
                    name + " must hold three values (x, y, z), which the library writes", name);
            }
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetIMUStreamStatus(out StreamStatus status);

        // The library writes twelve values, row by row: only the checked
        // call below is public.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl,
                   EntryPoint = "GetIMUStreamTransform")]
        [return: MarshalAs(UnmanagedType.U1)]
        private static extern bool GetIMUStreamTransformUnchecked([Out] double[] imuToHead);

        // Throws ArgumentException for a missing array or one of fewer than
        // twelve values; Headset.ReadStreamTransform makes the array itself.
        public static bool GetIMUStreamTransform(double[] imuToHead)
        {
            if (imuToHead == null || imuToHead.Length < 12)
            {
                throw new ArgumentException(
                    "imuToHead must hold twelve values (three rows of four), which the library " +
                    "writes", "imuToHead");
            }
            return GetIMUStreamTransformUnchecked(imuToHead);
        }

        // Every device's stream: four exports newer than the stream's; a
        // library built before them throws EntryPointNotFoundException.
        // `devices` may be null to ask only how many.
        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        public static extern uint ListIMUDevices([Out] Device[] devices, uint capacity);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetDeviceIMUStreamSamples(uint deviceIndex,
            [Out] StreamSample[] samples, uint capacity, out uint count);

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl,
                   EntryPoint = "GetDeviceIMUStreamCalibration")]
        [return: MarshalAs(UnmanagedType.U1)]
        private static extern bool GetDeviceIMUStreamCalibrationUnchecked(uint deviceIndex,
            [Out] double[] gyroBias, [Out] double[] gyroScale, [Out] double[] accelBias,
            [Out] double[] accelScale);

        // Throws ArgumentException as GetIMUStreamCalibration does.
        public static bool GetDeviceIMUStreamCalibration(uint deviceIndex, double[] gyroBias,
            double[] gyroScale, double[] accelBias, double[] accelScale)
        {
            RequireThree(gyroBias, "gyroBias");
            RequireThree(gyroScale, "gyroScale");
            RequireThree(accelBias, "accelBias");
            RequireThree(accelScale, "accelScale");
            return GetDeviceIMUStreamCalibrationUnchecked(deviceIndex, gyroBias, gyroScale,
                accelBias, accelScale);
        }

        [DllImport(Library, CallingConvention = CallingConvention.Cdecl)]
        [return: MarshalAs(UnmanagedType.U1)]
        public static extern bool GetDeviceIMUStreamStatus(uint deviceIndex,
            out StreamStatus status);

        // The tracking-system name as a managed string (UTF-8).
        public static string DriverName()
        {
            IntPtr text = GetDriverName();
            if (text == IntPtr.Zero)
            {
                return string.Empty;
            }
            int length = 0;
            while (Marshal.ReadByte(text, length) != 0)
            {
                length++;
            }
            byte[] bytes = new byte[length];
            Marshal.Copy(text, bytes, 0, length);
            return Encoding.UTF8.GetString(bytes);
        }
    }

    public enum TrackingState
    {
        NoSession = 0,
        Disconnected = 1,
        PoseInvalid = 2,
        Tracked = 3,
    }

    // One IMU sample: gyroscope in rad/s, accelerometer in m/s^2.
    public struct ImuSample
    {
        // Seconds, from the runtime; NaN when it delivered no timestamp.
        public double TimestampSeconds;
        public float GyroX, GyroY, GyroZ;
        public float AccelX, AccelY, AccelZ;
        // True when gyroscope, accelerometer and timestamp all came from the
        // raw IMU interface.
        public bool Complete;
    }

    // One sample of the headset's measured IMU stream, exactly as the runtime
    // gave it (its time; rad/s and m/s^2, as SteamVR's Lighthouse driver is
    // understood to give them, inferred from Valve's Lighthouse pages, not
    // documented by OpenVR; raw, in the IMU's frame, +g up at rest): 64
    // bytes, as the library's TamberlaneIMUStreamSample. Gyroscope first:
    // not the field order of OpenVR's vr::ImuSample_t.
    [StructLayout(LayoutKind.Explicit, Size = 64)]
    public struct StreamSample
    {
        [FieldOffset(0)] public double TimestampSeconds;
        [FieldOffset(8)] public double GyroX;
        [FieldOffset(16)] public double GyroY;
        [FieldOffset(24)] public double GyroZ;
        [FieldOffset(32)] public double AccelX;
        [FieldOffset(40)] public double AccelY;
        [FieldOffset(48)] public double AccelZ;
        [FieldOffset(56)] public uint OffScale;
        [FieldOffset(60)] public uint Reserved;
    }

    // Why the stream is or is not open, as TamberlaneIMUStreamStatus.state.
    public enum StreamState
    {
        NotTried = 0,
        Open = 1,
        NoInterface = 2,
        NoSerial = 3,
        PathMissing = 4,
        OpenRefused = 5,
        ReadFailed = 6,
        Stalled = 7
    }

    // What the library knows of the stream in this session: 72 bytes, as
    // the library's TamberlaneIMUStreamStatus. Host times are the host's
    // monotonic clock in seconds (QueryPerformanceCounter / frequency on
    // Windows, CLOCK_MONOTONIC on Linux); a sample's TimestampSeconds +
    // ClockOffsetSeconds is on it.
    [StructLayout(LayoutKind.Explicit, Size = 72)]
    public struct StreamStatus
    {
        [FieldOffset(0)] public uint Open;
        [FieldOffset(4)] public uint Reopened;
        [FieldOffset(8)] public ulong Delivered;
        [FieldOffset(16)] public ulong Lost;
        [FieldOffset(24)] public ulong TimeJumps;
        [FieldOffset(32)] public double NominalPeriodSeconds;
        [FieldOffset(40)] public double NewestSampleSeconds;
        [FieldOffset(48)] public double LastReadHostSeconds;
        [FieldOffset(56)] public double ClockOffsetSeconds;
        [FieldOffset(64)] public StreamState State;
        [FieldOffset(68)] public uint Reserved;
    }

    // The values of Device.Class, as the library's header names them.
    public enum DeviceClass
    {
        Other = 0,
        Hmd = 1,
        Controller = 2,
        Tracker = 3
    }

    // A device with an IMU stream, as ListIMUDevices reports it: 80 bytes,
    // as the library's TamberlaneIMUDevice. Role is the runtime's
    // ETrackedControllerRole as it is (1 left hand, 2 right hand, 0 none).
    [StructLayout(LayoutKind.Sequential, Size = 80, CharSet = CharSet.Ansi)]
    public struct Device
    {
        public uint Index;
        public DeviceClass Class;
        public int Role;
        [MarshalAs(UnmanagedType.ByValTStr, SizeConst = 68)] public string Serial;
    }

    // The factory calibration of the measured stream's IMU, as the runtime
    // published it: three values (x, y, z) each; (raw - bias) * scale.
    public sealed class StreamCalibration
    {
        public readonly double[] GyroBias = new double[3];
        public readonly double[] GyroScale = new double[3];
        public readonly double[] AccelBias = new double[3];
        public readonly double[] AccelScale = new double[3];
    }

    // A share of the process's one runtime session. Every Headset opened
    // adds one to a count and every one disposed takes one away: the first
    // opens the session, the last closes it. The library takes one call at
    // a time, so every call a Headset makes holds one lock: Headsets may be
    // used from several threads. TamberlaneNative's calls take no lock.
    public sealed class Headset : IDisposable
    {
        private static readonly object sessionLock = new object();
        private static int openHeadsets;
        private bool open;

        private Headset()
        {
            open = true;
        }

        // Opens the session, or shares the one already open; throws when
        // the runtime cannot be reached. The library cannot tell the binding
        // why: it writes the runtime's code to standard error.
        public static Headset Open()
        {
            lock (sessionLock)
            {
                if (openHeadsets == 0 && !TamberlaneNative.InitializePlugin())
                {
                    throw new InvalidOperationException(
                        "Tamberlane could not open an OpenVR session. The reason is the library's " +
                        "line \"Failed to initialize OpenVR: <code>\" on standard error: in " +
                        "Unity, in the Editor log or the Player log; in a .NET console program, " +
                        "in the console (for the codes, see the probe's guide)");
                }
                openHeadsets++;
                return new Headset();
            }
        }

        public string DriverName
        {
            get { lock (sessionLock) { return TamberlaneNative.DriverName(); } }
        }

        public TrackingState TrackingState
        {
            get { lock (sessionLock) { return (TrackingState)TamberlaneNative.GetTrackingState(); } }
        }

        public bool IsConnected
        {
            get { lock (sessionLock) { return TamberlaneNative.IsHeadsetConnected(); } }
        }

        public bool IsTrackingValid
        {
            get { lock (sessionLock) { return TamberlaneNative.IsTrackingValid(); } }
        }

        public bool IsRawImuDataAvailable
        {
            get { lock (sessionLock) { return TamberlaneNative.IsRawIMUDataAvailable(); } }
        }

        public ImuSample ReadSample()
        {
            ImuSample sample = new ImuSample();
            sample.TimestampSeconds = double.NaN;
            lock (sessionLock)
            {
                sample.Complete = TamberlaneNative.GetCompleteIMUSampleData(
                    ref sample.TimestampSeconds, out sample.GyroX, out sample.GyroY,
                    out sample.GyroZ, out sample.AccelX, out sample.AccelY, out sample.AccelZ);
            }
            return sample;
        }

        // Whether the runtime publishes the headset's measured IMU stream.
        public bool IsStreamAvailable
        {
            get
            {
                try
                {
                    lock (sessionLock)
                    {
                        return TamberlaneNative.IsIMUStreamAvailable();
                    }
                }
                catch (EntryPointNotFoundException e)
                {
                    throw OlderLibrary(e);
                }
            }
        }

        // The connected headsets, controllers and trackers with an IMU
        // stream, in index order.
        public Device[] ListDevices()
        {
            try
            {
                lock (sessionLock)
                {
                    while (true)
                    {
                        uint count = TamberlaneNative.ListIMUDevices(null, 0);
                        Device[] devices = new Device[count];
                        // A device that came in between asks again, with room for it.
                        if (TamberlaneNative.ListIMUDevices(devices, count) <= count)
                        {
                            return devices;
                        }
                    }
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
        }

        // As ReadStream, for the device at tracked-device index `deviceIndex`.
        public int ReadStream(uint deviceIndex, StreamSample[] samples)
        {
            uint count;
            try
            {
                lock (sessionLock)
                {
                    TamberlaneNative.GetDeviceIMUStreamSamples(deviceIndex, samples,
                        (uint)samples.Length, out count);
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
            return (int)count;
        }

        // As ReadStreamCalibration, for the device at `deviceIndex`.
        public StreamCalibration ReadStreamCalibration(uint deviceIndex)
        {
            StreamCalibration calibration = new StreamCalibration();
            try
            {
                lock (sessionLock)
                {
                    return TamberlaneNative.GetDeviceIMUStreamCalibration(deviceIndex,
                               calibration.GyroBias, calibration.GyroScale,
                               calibration.AccelBias, calibration.AccelScale)
                               ? calibration
                               : null;
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
        }

        // As ReadStreamStatus, for the device at `deviceIndex`; also throws
        // for an index out of range (0 to 63).
        public StreamStatus ReadStreamStatus(uint deviceIndex)
        {
            StreamStatus status;
            bool usable;
            try
            {
                lock (sessionLock)
                {
                    usable = TamberlaneNative.GetDeviceIMUStreamStatus(deviceIndex, out status);
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
            if (!usable)
            {
                throw new InvalidOperationException("no stream status for device " + deviceIndex +
                    " (the indices are 0 to 63), or no usable session");
            }
            return status;
        }

        // Fills `samples` with the stream's samples not read before, oldest
        // first; returns how many (0 when nothing is new or there is none).
        public int ReadStream(StreamSample[] samples)
        {
            uint count;
            try
            {
                lock (sessionLock)
                {
                    TamberlaneNative.GetIMUStreamSamples(samples, (uint)samples.Length, out count);
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
            return (int)count;
        }

        // The stream's factory calibration, or null when the runtime
        // publishes none.
        public StreamCalibration ReadStreamCalibration()
        {
            StreamCalibration calibration = new StreamCalibration();
            try
            {
                lock (sessionLock)
                {
                    return TamberlaneNative.GetIMUStreamCalibration(calibration.GyroBias,
                               calibration.GyroScale, calibration.AccelBias,
                               calibration.AccelScale)
                               ? calibration
                               : null;
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
        }

        // The stream's status; throws InvalidOperationException without a
        // usable session. It never opens the stream.
        public StreamStatus ReadStreamStatus()
        {
            StreamStatus status;
            bool usable;
            try
            {
                lock (sessionLock)
                {
                    usable = TamberlaneNative.GetIMUStreamStatus(out status);
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
            if (!usable)
            {
                throw new InvalidOperationException(
                    "no usable session: the runtime handed out no system interface");
            }
            return status;
        }

        // The IMU's pose in the head's frame, [row, column] with the
        // translation (meters) in column 3, or null when the runtime
        // publishes none.
        public double[,] ReadStreamTransform()
        {
            double[] values = new double[12];
            try
            {
                lock (sessionLock)
                {
                    if (!TamberlaneNative.GetIMUStreamTransform(values))
                    {
                        return null;
                    }
                }
            }
            catch (EntryPointNotFoundException e)
            {
                throw OlderLibrary(e);
            }
            double[,] transform = new double[3, 4];
            for (int i = 0; i < 12; i++)
            {
                transform[i / 4, i % 4] = values[i];
            }
            return transform;
        }

        static InvalidOperationException OlderLibrary(Exception e)
        {
            return new InvalidOperationException(
                "this Tamberlane library is older than this call (" + e.Message + "): it lacks " +
                "the export; use a newer build", e);
        }

        public void Dispose()
        {
            lock (sessionLock)
            {
                if (!open)
                {
                    return;
                }
                open = false;
                if (--openHeadsets == 0)
                {
                    TamberlaneNative.ShutdownPlugin();
                }
            }
        }
    }
}
