"""sensor_msgs/Imu from IMU rows: stamps from integer nanoseconds, no
orientation, covariances from a noise model when one is known."""
import re

# The four continuous-time figures kalibr's imu.yaml and a EuRoC
# sensor.yaml share.
NOISE_KEYS = ("gyroscope_noise_density", "accelerometer_noise_density")


def read_noise(path):
    """(gyroscope, accelerometer) noise densities from an imu.yaml or a
    sensor.yaml, or None where the file holds none."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    values = dict(re.findall(r"^(\w+):[ \t]*([-+0-9.eE]+)", text, re.M))
    if not all(key in values for key in NOISE_KEYS):
        return None
    return tuple(float(values[key]) for key in NOISE_KEYS)


def covariances(noise, rate_hz):
    """Each sensor's diagonal covariance of one sample: a density N
    (per sqrt(Hz)) sampled at f has the variance N^2 f. Zeros, which ROS
    reads as "unknown", where no noise is known."""
    if noise is None or rate_hz <= 0:
        return [0.0] * 9, [0.0] * 9
    result = []
    for density in noise:
        variance = density * density * rate_hz
        result.append([variance, 0, 0, 0, variance, 0, 0, 0, variance])
    return result[0], result[1]


class ImuMessages:
    def __init__(self, sensor_msgs, rospy, frame_id, noise=None, rate_hz=0.0):
        self.sensor_msgs = sensor_msgs
        self.rospy = rospy
        self.frame_id = frame_id
        self.noise = noise
        self.set_rate(rate_hz)

    def set_rate(self, rate_hz):
        self.rate_hz = rate_hz
        self.gyroscope_covariance, self.accelerometer_covariance = covariances(self.noise, rate_hz)

    def stamp(self, nanoseconds):
        return self.rospy.Time(nanoseconds // 1000000000, nanoseconds % 1000000000)

    def message(self, stamp, gyroscope, accelerometer, accelerometer_measured=True):
        """One Imu message; an accelerometer that is no measurement is
        marked absent (covariance[0] = -1), as orientation always is."""
        m = self.sensor_msgs.Imu()
        m.header.stamp = stamp
        m.header.frame_id = self.frame_id
        m.orientation_covariance[0] = -1.0
        m.angular_velocity.x, m.angular_velocity.y, m.angular_velocity.z = gyroscope
        m.angular_velocity_covariance = list(self.gyroscope_covariance)
        if accelerometer_measured:
            m.linear_acceleration.x, m.linear_acceleration.y, m.linear_acceleration.z = \
                accelerometer
            m.linear_acceleration_covariance = list(self.accelerometer_covariance)
        else:
            m.linear_acceleration_covariance[0] = -1.0
        return m
