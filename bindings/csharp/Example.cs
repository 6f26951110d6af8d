// The guide's C# example: open a session, show the status and one sample.
using System;
using Tamberlane;

public static class Example
{
    public static int Main()
    {
        using (Headset headset = Headset.Open())
        {
            Console.WriteLine("Driver: " + headset.DriverName);
            Console.WriteLine("Tracking: " + headset.TrackingState);
            ImuSample s = headset.ReadSample();
            Console.WriteLine("Gyroscope (rad/s): {0} {1} {2}", s.GyroX, s.GyroY, s.GyroZ);
            Console.WriteLine("Accelerometer (m/s^2): {0} {1} {2}", s.AccelX, s.AccelY, s.AccelZ);
            Console.WriteLine("Complete: " + s.Complete);
        }
        return 0;
    }
}
