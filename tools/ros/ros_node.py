"""A ROS node that publishes the headset's IMU as sensor_msgs/Imu: every
sample of the measured stream, stamped on the host's clock through the
library's clock estimate, else the sample getters at a steady rate."""
import math
import struct
import time

import imu_messages

# The getters' accelerometer reads gravity ((0, -9.81, 0) at rest); ROS
# wants the specific force. The pose fallback's nominal value is no
# measurement at all.
NOMINAL_GRAVITY = (0.0, struct.unpack("f", struct.pack("f", -9.81))[0], 0.0)


class WallClock:
    """Wall-clock time (what ROS stamps carry) minus the monotonic clock
    (what the library's clock estimate maps to), from the closest of a few
    readings of both; read again every second, so that a stepped wall clock
    is followed."""

    def __init__(self):
        self.offset = self._read()
        self.read_at = time.monotonic()

    @staticmethod
    def _read():
        best = None
        for _ in range(5):
            before = time.monotonic()
            wall = time.time()
            after = time.monotonic()
            if best is None or after - before < best[0]:
                best = (after - before, wall - (before + after) / 2)
        return best[1]

    def monotonic_to_wall(self, seconds):
        now = time.monotonic()
        if now - self.read_at >= 1.0:
            self.offset, self.read_at = self._read(), now
        return seconds + self.offset


class SteadyOffset:
    """Sample time to wall-clock time as one offset that moves slowly: the
    library's estimate (the least delay over the last second of drains)
    wanders by a fraction of a millisecond as its window moves, and stamps
    that followed it would jitter by as much. A change of more than 5 ms
    (a stepped wall clock, a new stream) is taken at once."""

    def __init__(self, time_constant_s=10.0, step_s=0.005):
        self.time_constant_s = time_constant_s
        self.step_s = step_s
        self.offset = None
        self.updated_at = None

    def follow(self, estimate, now):
        if self.offset is None or abs(estimate - self.offset) > self.step_s:
            self.offset = estimate
        else:
            weight = min(1.0, (now - self.updated_at) / self.time_constant_s)
            self.offset += (estimate - self.offset) * weight
        self.updated_at = now
        return self.offset


class Parameters:
    """The command line's values, each overridden by the node's private ROS
    parameter of the same name (~topic, ~frame_id, ~device, ~drain_period_s,
    ~rate_hz)."""

    def __init__(self, rospy, arguments):
        self.topic = rospy.get_param("~topic", arguments.topic)
        self.frame_id = rospy.get_param("~frame_id", arguments.frame_id)
        self.device = str(rospy.get_param("~device", arguments.device))
        self.drain_period_s = float(rospy.get_param("~drain_period_s", arguments.drain_period))
        self.rate_hz = float(rospy.get_param("~rate_hz", arguments.rate))


def pick_device(headset, tamberlane, choice):
    """The tracked-device index `choice` names (hmd, left, right, tracker,
    tracker:N, an index or a serial), or None with no such device now."""
    if choice in ("hmd", "0"):
        return 0
    try:
        devices = headset.list_devices()
    except tamberlane.TamberlaneError:
        return None
    trackers = [d for d in devices if d.class_name == "tracker"]
    if choice in ("left", "right"):
        role = 1 if choice == "left" else 2
        return next((d.device_index for d in devices if d.role == role), None)
    if choice == "tracker" or choice.startswith("tracker:"):
        place = int(choice[8:]) if choice[8:].isdigit() else 1
        return trackers[place - 1].device_index if 0 < place <= len(trackers) else None
    if choice.isdigit():
        return int(choice) if any(d.device_index == int(choice) for d in devices) else None
    return next((d.device_index for d in devices if d.serial == choice), None)


def publish_stream(rospy, headset, publisher, messages, drain_period_s, device):
    clock = WallClock()
    steady = SteadyOffset()
    sleep = rospy.Rate(1.0 / drain_period_s)
    while not rospy.is_shutdown():
        samples = headset.read_stream(1024, device=device)
        if samples:
            status = headset.stream_status(device=device)
            if status.nominal_period_s > 0 and messages.rate_hz == 0:
                messages.set_rate(1.0 / status.nominal_period_s)
            now = time.monotonic()
            # Until the library knows its offset, this drain's: its newest
            # sample taken as just measured.
            estimate = status.clock_offset_s
            if math.isnan(estimate):
                estimate = now - samples[-1].timestamp_s
            offset = steady.follow(clock.monotonic_to_wall(now + estimate) - now, now)
            for s in samples:
                stamp = rospy.Time.from_sec(s.timestamp_s + offset)
                publisher.publish(messages.message(stamp, tuple(s.gyroscope),
                                                   tuple(s.accelerometer)))
        sleep.sleep()


def publish_getters(rospy, headset, publisher, messages, rate_hz):
    sleep = rospy.Rate(rate_hz)
    previous = None
    said_nominal = False
    while not rospy.is_shutdown():
        sample = headset.read_sample()
        # A sample read again (a rate above the source's) is sent once.
        if sample.timestamp_s is None or sample.timestamp_s != previous:
            previous = sample.timestamp_s
            measured = tuple(sample.accel_m_s2) != NOMINAL_GRAVITY
            if not measured and not said_nominal:
                rospy.logwarn("the accelerometer is the pose fallback's nominal gravity, not a "
                              "measurement: sent as absent (linear_acceleration_covariance[0] "
                              "= -1)")
                said_nominal = True
            publisher.publish(messages.message(rospy.Time.now(), sample.gyro_rad_s,
                                               tuple(-v for v in sample.accel_m_s2), measured))
        sleep.sleep()


def run_node(arguments, rospy, sensor_msgs, tamberlane, library):
    rospy.init_node("tamberlane_imu", argv=arguments.ros_arguments, disable_signals=False)
    p = Parameters(rospy, arguments)
    if not p.drain_period_s > 0 or not p.rate_hz > 0:
        rospy.logfatal("drain_period_s and rate_hz must be above 0")
        return 2
    noise = imu_messages.read_noise(arguments.noise) if arguments.noise else None
    with tamberlane.Headset(tamberlane.load_library(library)) as headset:
        device = pick_device(headset, tamberlane, p.device)
        if device is None:
            rospy.logfatal(f"no connected device is {p.device} (tamberlane-probe --list-devices "
                           "lists them; a library older than the list has the headset, hmd, "
                           "alone)")
            return 2
        try:
            # A read of nothing opens a device's stream, taking no sample.
            stream = (headset.stream_available if device == 0 else
                      headset.read_stream(0, device=device) == [] and
                      headset.stream_status(device=device).open == 1)
        except tamberlane.TamberlaneError as error:
            rospy.logwarn(str(error))
            stream = False
        if device != 0 and not stream:
            rospy.logfatal(f"device {device} ({p.device}) publishes no measured IMU stream")
            return 2
        # The stream's rate is known once the library has measured its period.
        messages = imu_messages.ImuMessages(sensor_msgs, rospy, p.frame_id, noise,
                                            0.0 if stream else p.rate_hz)
        publisher = rospy.Publisher(p.topic, sensor_msgs.Imu, queue_size=4096)
        if stream:
            whose = "the headset's" if device == 0 else f"device {device}'s ({p.device})"
            rospy.loginfo(f"publishing {whose} measured IMU stream on {p.topic} (frame "
                          f"{p.frame_id}), drained every {p.drain_period_s * 1000:g} ms, stamped "
                          "on the host's clock through the library's clock estimate")
            publish_stream(rospy, headset, publisher, messages, p.drain_period_s, device)
        else:
            rospy.loginfo(f"no measured IMU stream: publishing the library's sample getters on "
                          f"{p.topic} (frame {p.frame_id}) at {p.rate_hz:g} Hz, stamped when "
                          "read, the accelerometer negated to the specific force")
            publish_getters(rospy, headset, publisher, messages, p.rate_hz)
    return 0
