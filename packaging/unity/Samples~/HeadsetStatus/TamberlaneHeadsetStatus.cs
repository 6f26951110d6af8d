// Shows the headset's status and one IMU sample each frame, and on SteamVR
// how many measured samples of the headset's IMU stream arrived since the
// last frame, with the newest, and the controllers and trackers with a
// stream, how many of theirs arrived and how many were lost. The session
// belongs to the process, not to Play mode: the Editor keeps the plug-in
// loaded and a session open until someone closes it, so this closes it
// when disabled (leaving Play mode included) and when the application
// quits.
using Tamberlane;
using UnityEngine;

public class TamberlaneHeadsetStatus : MonoBehaviour
{
    Headset headset;
    string status = "";
    // A frame at 30 Hz gathers some 33 of the stream's 1000 a second.
    readonly StreamSample[] stream = new StreamSample[1024];
    // The devices, listed again once a second (the plug-in itself asks the
    // runtime at most every 250 ms).
    Device[] devices = new Device[0];
    float listedAt = float.NegativeInfinity;
    string devicesNote = "";

    void OnEnable()
    {
        try
        {
            headset = Headset.Open();
        }
        catch (System.InvalidOperationException e)
        {
            // The plug-in's own line on standard error (the Editor log)
            // carries the runtime's code, such as 110 for no runtime.
            status = e.Message;
            Debug.LogWarning(e.Message);
        }
    }

    void OnDisable()
    {
        Close();
    }

    void OnApplicationQuit()
    {
        Close();
    }

    void Update()
    {
        if (headset == null)
        {
            return;
        }
        ImuSample s = headset.ReadSample();
        status = string.Format(
            "Driver: {0}\nTracking: {1}\nGyroscope (rad/s): {2:F4} {3:F4} {4:F4}\n" +
                "Accelerometer (m/s^2): {5:F3} {6:F3} {7:F3}\nComplete: {8}",
            headset.DriverName, headset.TrackingState, s.GyroX, s.GyroY, s.GyroZ, s.AccelX,
            s.AccelY, s.AccelZ, s.Complete);
        if (headset.IsStreamAvailable)
        {
            int count = headset.ReadStream(stream);
            if (count > 0)
            {
                StreamSample last = stream[count - 1];
                status += string.Format(
                    "\nMeasured stream: {0} samples this frame; newest at {1:F3} s, gyroscope " +
                        "{2:F4} {3:F4} {4:F4}",
                    count, last.TimestampSeconds, last.GyroX, last.GyroY, last.GyroZ);
            }
        }
        // Why there is no stream, or how it fares: samples the sample
        // times say were lost, and jumps of the runtime's clock.
        StreamStatus health = headset.ReadStreamStatus();
        status += string.Format("\nStream: {0}, {1} delivered, {2} lost, {3} clock jumps",
                                health.State, health.Delivered, health.Lost, health.TimeJumps);
        ShowDevices();
    }

    // One line a device beside the headset: its class, serial, role, the
    // samples of its stream this frame and how many its sample times say
    // were lost.
    void ShowDevices()
    {
        if (Time.unscaledTime - listedAt >= 1.0f)
        {
            listedAt = Time.unscaledTime;
            try
            {
                devices = headset.ListDevices();
            }
            catch (System.InvalidOperationException e)
            {
                // An older plug-in lists no devices; the headset still works.
                devicesNote = "\nDevices: " + e.Message;
            }
        }
        status += devicesNote;
        foreach (Device device in devices)
        {
            if (device.Index == 0)
            {
                continue;
            }
            int count = headset.ReadStream(device.Index, stream);
            StreamStatus its = headset.ReadStreamStatus(device.Index);
            status += string.Format("\n{0} {1} (device {2}, role {3}): {4} samples this frame, " +
                                        "{5} lost",
                                    device.Class, device.Serial, device.Index, device.Role, count,
                                    its.Lost);
        }
    }

    void OnGUI()
    {
        GUI.Label(new Rect(10, 10, 640, 320), status);
    }

    void Close()
    {
        if (headset != null)
        {
            headset.Dispose();
            headset = null;
        }
    }
}
