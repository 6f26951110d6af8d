#!/usr/bin/python3
"""tools/ros/tamberlane_ros.py as a ROS user runs it, against Debian's ROS 1:
a 1 kHz stream recording written as a bag and read back with rosbag (every
sample once, in order, its stamp the sample time to the nanosecond, its
values bit for bit, covariances from a noise file), `rosbag info` naming
the topic and the type; a refusal passed on; the words without ROS; and
the live node on a roscore of its own on loopback: `rostopic hz` within 2%
of 1000 Hz over 10 s, `rosbag record` of the same span holding every
sample, a controller's stream by its role, a device that is not there
refused, and the getters' fallback with the pose's nominal gravity marked
absent. Prints the node's CPU per 1000 samples a second.

    ros_test.py TOOL PROBE WORK   (the environment names the simulated runtime)
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

import rosbag

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import probe_runner  # noqa: E402


def fail(message):
    sys.exit(f"ros_test.py: {message}")


class Suite:
    def __init__(self, arguments):
        self.tool = arguments.tool
        self.probe = arguments.probe
        self.work = arguments.work

    def path(self, name):
        return os.path.join(self.work, name)

    def run(self, *command, environment=None, **settings):
        return subprocess.run(list(command), capture_output=True, text=True, check=False,
                              env=dict(environment or os.environ, **settings))

    def record(self, name, count, *options, **settings):
        result = self.run(self.probe, "--count", str(count), "--format", "csv", "--record",
                          self.path(name), *options, TAMBERLANE_SIMULATED_STEP_HZ="1000",
                          **settings)
        if result.returncode != 0:
            fail(f"recording {name} ({result.returncode}):\n{result.stderr}")
        return self.path(name)

    def bag(self, recording, out, *options):
        return self.run(self.tool, "bag", recording, out, "--probe", self.probe, *options)


def bag_round_trip(suite):
    recording = suite.record("stream.csv", 2000, "--source", "stream", "--rate", "1000",
                             TAMBERLANE_SIMULATED_HEADSET="steamvr")
    rows = probe_runner.recording_rows(recording)
    noise = suite.path("imu.yaml")
    with open(noise, "w", encoding="utf-8") as f:
        f.write("gyroscope_noise_density: 2.0e-4\naccelerometer_noise_density: 3.0e-3\n")
    out = suite.path("stream.bag")
    result = suite.bag(recording, out, "--topic", "/headset/imu", "--frame-id", "hmd_imu",
                       "--noise", noise)
    if result.returncode != 0 or "2000 sensor_msgs/Imu messages" not in result.stdout:
        fail(f"bag ({result.returncode}):\n{result.stdout}{result.stderr}")
    gyroscope_variance = 2.0e-4 ** 2 * 1000
    accelerometer_variance = 3.0e-3 ** 2 * 1000
    with rosbag.Bag(out) as bag:
        messages = list(bag.read_messages())
    if len(messages) != len(rows):
        fail(f"{len(messages)} messages for {len(rows)} samples")
    for index, ((topic, m, t), row) in enumerate(zip(messages, rows)):
        values = [float(v) for v in row[2:8]]
        mine = [m.angular_velocity.x, m.angular_velocity.y, m.angular_velocity.z,
                m.linear_acceleration.x, m.linear_acceleration.y, m.linear_acceleration.z]
        if topic != "/headset/imu" or m.header.frame_id != "hmd_imu" or \
                m.header.stamp.to_nsec() != probe_runner.nanoseconds(row[1]) or t != m.header.stamp or \
                mine != values:
            fail(f"message {index + 1}: {topic} {m.header} {mine}, the row {row}")
        if m.orientation_covariance[0] != -1 or \
                abs(m.angular_velocity_covariance[0] / gyroscope_variance - 1) > 1e-12 or \
                abs(m.linear_acceleration_covariance[8] / accelerometer_variance - 1) > 1e-12 or \
                m.linear_acceleration_covariance[1] != 0:
            fail(f"message {index + 1}'s covariances: {m}")
    info = suite.run("rosbag", "info", out)
    if not re.search(r"topics:\s+/headset/imu\s+2000 msgs\s+: sensor_msgs/Imu", info.stdout):
        fail(f"rosbag info:\n{info.stdout}{info.stderr}")


def bag_refusals(suite):
    # No sample times: the probe's refusal, its exit code, no bag.
    polled = suite.record("io-buffers.csv", 20, "--source", "exports",
                          TAMBERLANE_SIMULATED_HEADSET="io-buffers")
    out = suite.path("refused.bag")
    result = suite.bag(polled, out)
    if result.returncode != 5 or "have no sample times" not in result.stderr or \
            os.path.exists(out) or any(name.startswith(".tamberlane-") for name in
                                       os.listdir(suite.work)):
        fail(f"a recording without sample times ({result.returncode}):\n{result.stderr}")
    # Python started without its site packages, as a venv's sees the system: no ROS.
    bare = suite.run(sys.executable, "-S", suite.tool, "bag", polled, out)
    if bare.returncode != 1 or "apt-get install" not in bare.stderr or "python3-rosbag" not in \
            bare.stderr:
        fail(f"without ROS ({bare.returncode}):\n{bare.stderr}")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Ros:
    """A roscore of this suite's own, on loopback."""

    def __init__(self, suite):
        self.suite = suite
        port = free_port()
        home = suite.path("ros-home")
        os.makedirs(home, exist_ok=True)
        self.environment = dict(os.environ, ROS_MASTER_URI=f"http://127.0.0.1:{port}",
                                ROS_IP="127.0.0.1", ROS_HOSTNAME="127.0.0.1", ROS_HOME=home)
        self.environment.pop("TAMBERLANE_SIMULATED_STEP_HZ", None)
        self.core = subprocess.Popen(["roscore", "-p", str(port)], env=self.environment,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        deadline = time.monotonic() + 30
        while self.run("rosparam", "get", "/rosdistro").returncode != 0:
            if time.monotonic() > deadline or self.core.poll() is not None:
                fail("roscore did not start")
            time.sleep(0.2)

    def run(self, *command, timeout=60):
        return subprocess.run(list(command), env=self.environment, capture_output=True,
                              text=True, check=False, timeout=timeout)

    def start(self, *command, **settings):
        return subprocess.Popen(list(command), env=dict(self.environment, **settings),
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                                start_new_session=True)

    def node(self, variant, *options):
        node = self.start(self.suite.tool, "node", *options,
                          TAMBERLANE_SIMULATED_HEADSET=variant)
        try:
            first = self.run("rostopic", "echo", "-n", "1", "/imu0", timeout=30)
        except subprocess.TimeoutExpired:
            first = None
        if first is None or first.returncode != 0 or node.poll() is not None:
            fail(f"the {variant} node published nothing:\n{stop(node)}")
        return node, first.stdout

    def close(self):
        stop(self.core)


def stop(process):
    if process.poll() is None:
        os.killpg(process.pid, signal.SIGINT)
        try:
            process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
    return process.stdout.read() if process.stdout else ""


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat", encoding="utf-8") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def live_stream(ros):
    node, _ = ros.node("steamvr")
    bag = ros.suite.path("live.bag")
    recorder = ros.start("rosbag", "record", "-O", bag, "--duration=10", "/imu0")
    hz = ros.start("rostopic", "hz", "/imu0")
    cpu_before, wall_before = cpu_seconds(node.pid), time.monotonic()
    recorder.wait(timeout=60)
    cpu = (cpu_seconds(node.pid) - cpu_before) / (time.monotonic() - wall_before)
    rates = re.findall(r"average rate: ([0-9.]+)", stop(hz))
    said = stop(node)
    if "publishing the headset's measured IMU stream on /imu0" not in said:
        fail(f"the node did not say its source:\n{said}")
    if not rates or abs(float(rates[-1]) / 1000 - 1) > 0.02:
        fail(f"rostopic hz: {rates[-3:]}")
    with rosbag.Bag(bag) as recorded:
        stamps = [m.header.stamp.to_nsec() for _, m, _ in recorded.read_messages()]
    steps = [b - a for a, b in zip(stamps, stamps[1:])]
    if len(stamps) < 9500 or not all(0 < step <= 1500000 for step in steps):
        fail(f"rosbag record: {len(stamps)} messages, steps from {min(steps)} to {max(steps)} ns")
    print(f"The node's CPU: {100 * cpu:.1f}% of a core at 1000 samples a second, with "
          "rosbag record and rostopic hz subscribed")


def live_device(ros):
    node, first = ros.node("steamvr", "--device", "right")
    said = stop(node)
    if "publishing device 3's (right) measured IMU stream" not in said or \
            "linear_acceleration" not in first:
        fail(f"the right controller's node:\n{first}\n{said}")
    node = ros.start(ros.suite.tool, "node", "--device", "tracker:2",
                     TAMBERLANE_SIMULATED_HEADSET="steamvr")
    try:
        said = node.communicate(timeout=30)[0]
    except subprocess.TimeoutExpired:
        said = stop(node)
    if node.returncode != 2 or "no connected device is tracker:2" not in said:
        fail(f"a device that is not there ({node.returncode}):\n{said}")


def live_getters(ros):
    node, first = ros.node("full", "--rate", "200")
    said = stop(node)
    accelerometer = re.search(r"linear_acceleration:\s+x: (\S+)\s+y: (\S+)", first)
    if "publishing the library's sample getters" not in said or \
            not accelerometer or float(accelerometer.group(2)) < 9:
        fail(f"the getters' node, not +g up:\n{first}\n{said}")
    node, first = ros.node("no-raw-imu")
    said = stop(node)
    if "linear_acceleration_covariance: [-1.0" not in first or "nominal gravity" not in said:
        fail(f"the pose fallback's gravity sent as a measurement:\n{first}\n{said}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("probe")
    parser.add_argument("work")
    arguments = parser.parse_args()
    shutil.rmtree(arguments.work, ignore_errors=True)
    os.makedirs(arguments.work)
    suite = Suite(arguments)
    bag_round_trip(suite)
    bag_refusals(suite)
    ros = Ros(suite)
    try:
        live_stream(ros)
        live_device(ros)
        live_getters(ros)
    finally:
        ros.close()


if __name__ == "__main__":
    main()
