"""The guide's Python example: open a session, show the status and a sample."""

import tamberlane

# From a checkout, the module beside this file comes before an installed wheel.
print(f"Module: tamberlane {tamberlane.__version__} from {tamberlane.__file__}")
with tamberlane.Headset() as headset:
    print("Driver:", headset.driver_name)
    print("Tracking:", headset.tracking_state.name)
    sample = headset.read_sample()
    print("Gyroscope (rad/s):", sample.gyro_rad_s)
    print("Accelerometer (m/s^2):", sample.accel_m_s2)
    print("Complete:", sample.complete)
