// Drives the C# bindings against libtamberlane.so and the project's scripted
// runtime: every export, and the bool results on paths where the library
// answers false, which a four-byte marshalling would misread.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using Tamberlane;

static class Runtime
{
    // The very module openvr_api loads: the dynamic loader hands back the
    // same copy for the same file.
    const string Module = "vrclient.so";

    [StructLayout(LayoutKind.Sequential)]
    public struct ImuAnswer
    {
        [MarshalAs(UnmanagedType.U1)] public bool Delivers;
        public float X, Y, Z;
        public double TimestampSeconds;
    }

    public const int Gyroscope = 0, Accelerometer = 1, Timestamp = 2;

    [DllImport(Module)] public static extern void TamberlaneRuntime_Reset();
    [DllImport(Module)]
    [return: MarshalAs(UnmanagedType.U1)]
    public static extern bool TamberlaneRuntime_Simulate(string variant);
    [DllImport(Module)]
    public static extern void TamberlaneRuntime_SetRawImuServed([MarshalAs(UnmanagedType.U1)] bool served, int error);
    [DllImport(Module)]
    public static extern void TamberlaneRuntime_SetHeadset([MarshalAs(UnmanagedType.U1)] bool connected,
                                                           [MarshalAs(UnmanagedType.U1)] bool poseValid);
    [DllImport(Module)]
    public static extern void TamberlaneRuntime_SetIoBufferServed([MarshalAs(UnmanagedType.U1)] bool served);
    [DllImport(Module)]
    public static extern void TamberlaneRuntime_ScriptRawImu(int operation, ImuAnswer[] answers, uint count);

    public static void Script(int operation, float x, float y, float z, double t = 0)
    {
        ImuAnswer[] answers = { new ImuAnswer { Delivers = true, X = x, Y = y, Z = z, TimestampSeconds = t } };
        TamberlaneRuntime_ScriptRawImu(operation, answers, 1);
    }
}

static class BindingTests
{
    static readonly List<string> failures = new List<string>();

    static void Check(bool condition, string what)
    {
        if (!condition)
        {
            failures.Add(what);
        }
    }

    static void BeforeAnySession()
    {
        Runtime.TamberlaneRuntime_Reset();
        Check(TamberlaneNative.DriverName() == "Unknown", "driver name before any session");
        Check(!TamberlaneNative.IsHeadsetConnected(), "IsHeadsetConnected while closed");
        Check(!TamberlaneNative.IsTrackingValid(), "IsTrackingValid while closed");
        Check(!TamberlaneNative.IsRawIMUDataAvailable(), "IsRawIMUDataAvailable while closed");
        Check(TamberlaneNative.GetTrackingState() == 0, "GetTrackingState while closed");
        float x, y, z;
        Check(!TamberlaneNative.GetRawGyroscopeData(out x, out y, out z), "gyroscope while closed");
        Check(!TamberlaneNative.GetRawAccelerometerData(out x, out y, out z), "accelerometer while closed");
        double t = -7.0;
        Check(!TamberlaneNative.GetIMUSampleTimestamp(ref t) && t == -7.0, "timestamp while closed");
    }

    static void WithTheRawInterface()
    {
        Runtime.TamberlaneRuntime_Reset();
        Runtime.TamberlaneRuntime_SetRawImuServed(true, 0);
        Runtime.TamberlaneRuntime_SetHeadset(true, false);
        Runtime.Script(Runtime.Gyroscope, 0.5f, -0.25f, 2.0f);
        Runtime.Script(Runtime.Accelerometer, 0.0f, -9.5f, 1.0f);
        Runtime.Script(Runtime.Timestamp, 0, 0, 0, 3.25);
        using (Headset headset = Headset.Open())
        {
            Check(headset.DriverName == "tamberlane_scripted", "driver name " + headset.DriverName);
            Check(headset.IsConnected, "IsHeadsetConnected");
            Check(!headset.IsTrackingValid, "IsTrackingValid false for an invalid pose");
            Check(headset.TrackingState == TrackingState.PoseInvalid, "tracking state " + headset.TrackingState);
            Check(headset.IsRawImuDataAvailable, "IsRawIMUDataAvailable");

            ImuSample s = headset.ReadSample();
            Check(s.Complete, "complete sample");
            Check(s.TimestampSeconds == 3.25, "sample timestamp " + s.TimestampSeconds);
            Check(s.GyroX == 0.5f && s.GyroY == -0.25f && s.GyroZ == 2.0f, "sample gyroscope");
            Check(s.AccelX == 0.0f && s.AccelY == -9.5f && s.AccelZ == 1.0f, "sample accelerometer");

            float x, y, z;
            Check(TamberlaneNative.GetRawGyroscopeData(out x, out y, out z) && y == -0.25f, "gyroscope");
            Check(TamberlaneNative.GetRawAccelerometerData(out x, out y, out z) && y == -9.5f, "accelerometer");
            double t = 0;
            Check(TamberlaneNative.GetIMUSampleTimestamp(ref t) && t == 3.25, "timestamp");
        }
        Check(TamberlaneNative.GetTrackingState() == 0, "closed again after Dispose");
    }

    static void WithoutAnySource()
    {
        Runtime.TamberlaneRuntime_Reset();
        Runtime.TamberlaneRuntime_SetHeadset(false, false);
        Runtime.TamberlaneRuntime_SetIoBufferServed(false);
        using (Headset headset = Headset.Open())
        {
            Check(!headset.IsConnected, "IsHeadsetConnected false when disconnected");
            Check(!headset.IsRawImuDataAvailable, "IsRawIMUDataAvailable false without sources");
            Check(headset.TrackingState == TrackingState.Disconnected, "tracking state disconnected");
            ImuSample s = headset.ReadSample();
            Check(!s.Complete, "GetCompleteIMUSampleData false without the raw interface");
            Check(double.IsNaN(s.TimestampSeconds), "no timestamp written");
            Check(s.GyroX == 0 && s.GyroY == 0 && s.GyroZ == 0 && s.AccelY == 0, "zeros");
            double t = -7.0;
            Check(!TamberlaneNative.GetIMUSampleTimestamp(ref t) && t == -7.0, "no timestamp");
        }
    }

    static void OpeningFails()
    {
        Runtime.TamberlaneRuntime_Reset();
        string saved = Environment.GetEnvironmentVariable("VR_OVERRIDE");
        Environment.SetEnvironmentVariable("VR_OVERRIDE", saved + "-missing");
        try
        {
            Headset.Open().Dispose();
            Check(false, "Headset.Open throws when the runtime is missing");
        }
        catch (InvalidOperationException failure)
        {
            Check(failure.Message.Contains("on standard error") &&
                      failure.Message.Contains("Editor log") && !failure.Message.Contains("110"),
                  "the exception says where the reason is, and claims no code: " +
                      failure.Message);
        }
        Environment.SetEnvironmentVariable("VR_OVERRIDE", saved);
    }

    // The steamvr session's devices: the list, and a controller's stream at
    // its own rate.
    static void EveryDevice()
    {
        Check(Marshal.SizeOf(typeof(Device)) == 80, "Device is 80 bytes");
        Check(Runtime.TamberlaneRuntime_Simulate("steamvr"), "the steamvr variant");
        using (Headset headset = Headset.Open())
        {
            Device[] devices = headset.ListDevices();
            Check(devices.Length == 4 && devices[1].Index == 2 &&
                      devices[1].Class == DeviceClass.Controller && devices[1].Role == 1 &&
                      devices[3].Class == DeviceClass.Tracker &&
                      devices[0].Serial.StartsWith("LHR-"),
                  "the headset, two controllers and a tracker: " + devices.Length);
            StreamSample[] samples = new StreamSample[1024];
            headset.ReadStream(3, samples);
            System.Threading.Thread.Sleep(100);
            int count = headset.ReadStream(3, samples);
            Check(count > 10, "the right controller's samples: " + count);
            for (int i = 1; i < count; i++)
            {
                double step = samples[i].TimestampSeconds - samples[i - 1].TimestampSeconds;
                Check(Math.Abs(step - 0.004) < 1e-9, "the right controller's step " + step);
            }
            Check(headset.ReadStreamCalibration(2) != null, "the left controller's calibration");
            Check(headset.ReadStreamStatus(3).State == StreamState.Open, "its status");
            try
            {
                headset.ReadStreamStatus(64);
                Check(false, "index 64 is refused");
            }
            catch (InvalidOperationException)
            {
            }
        }
    }

    // The stream's structs are the library's 64 and 72 bytes, and the
    // simulated SteamVR headset's samples arrive 1 ms apart, raw in the
    // IMU's frame until calibrated and transformed.
    static void TheMeasuredStream()
    {
        Check(Marshal.SizeOf(typeof(StreamSample)) == 64, "StreamSample is 64 bytes");
        Check(Marshal.SizeOf(typeof(StreamStatus)) == 72, "StreamStatus is 72 bytes");
        Check((int)Marshal.OffsetOf(typeof(StreamStatus), "ClockOffsetSeconds") == 56 &&
                  (int)Marshal.OffsetOf(typeof(StreamStatus), "State") == 64,
              "StreamStatus's fields where the library writes them");
        Check(Runtime.TamberlaneRuntime_Simulate("steamvr"), "the steamvr variant");
        using (Headset headset = Headset.Open())
        {
            Check(headset.ReadStreamStatus().State == StreamState.NotTried,
                  "the status opens nothing");
            Check(headset.IsStreamAvailable, "IsIMUStreamAvailable");
            System.Threading.Thread.Sleep(20);
            StreamSample[] samples = new StreamSample[1024];
            int count = headset.ReadStream(samples);
            Check(count > 5, "stream samples read: " + count);
            for (int i = 1; i < count; i++)
            {
                double step = samples[i].TimestampSeconds - samples[i - 1].TimestampSeconds;
                Check(Math.Abs(step - 0.001) < 1e-9, "stream step " + step);
            }
            StreamCalibration calibration = headset.ReadStreamCalibration();
            Check(calibration != null && calibration.GyroScale[2] > 0.5 &&
                      calibration.AccelScale[0] > 0.5,
                  "the stream's calibration through Headset");
            double[,] transform = headset.ReadStreamTransform();
            Check(transform != null, "the stream's transform through Headset");
            StreamSample last = samples[count - 1];
            double[] raw = { last.AccelX, last.AccelY, last.AccelZ };
            double up = 0;
            for (int i = 0; i < 3; i++)
            {
                up += transform[1, i] * (raw[i] - calibration.AccelBias[i]) *
                      calibration.AccelScale[i];
            }
            Check(Math.Abs(up - 9.81) < 0.1, "calibrated and transformed, +g up: " + up);
            StreamStatus status = headset.ReadStreamStatus();
            Check(status.State == StreamState.Open && status.Delivered == (ulong)count,
                  "the status counts what was delivered: " + status.Delivered);
            try
            {
                TamberlaneNative.GetIMUStreamTransform(new double[9]);
                Check(false, "a transform array of nine values is refused");
            }
            catch (ArgumentException refused)
            {
                Check(refused.ParamName == "imuToHead", "the short array named");
            }
            try
            {
                TamberlaneNative.GetIMUStreamCalibration(new double[3], new double[2],
                                                         new double[3], new double[3]);
                Check(false, "a calibration array of two values is refused");
            }
            catch (ArgumentException refused)
            {
                Check(refused.ParamName == "gyroScale", "the short array named: " + refused.Message);
            }
        }
        Runtime.TamberlaneRuntime_Reset();
    }

    // Two Headsets share the process's session, which closes with the last.
    static void TwoHeadsetsShareTheSession()
    {
        Runtime.TamberlaneRuntime_Reset();
        Headset first = Headset.Open();
        Headset second = Headset.Open();
        first.Dispose();
        first.Dispose();
        Check(second.TrackingState != TrackingState.NoSession, "the second keeps the session");
        second.Dispose();
        Check(TamberlaneNative.GetTrackingState() == 0, "the last one closes the session");
    }

    public static int Main()
    {
        BeforeAnySession();
        TwoHeadsetsShareTheSession();
        TheMeasuredStream();
        EveryDevice();
        WithTheRawInterface();
        WithoutAnySource();
        OpeningFails();
        foreach (string failure in failures)
        {
            Console.Error.WriteLine("FAILED: " + failure);
        }
        Console.WriteLine(failures.Count == 0 ? "C# bindings: all checks passed" : "C# bindings: failures");
        return failures.Count == 0 ? 0 : 1;
    }
}
