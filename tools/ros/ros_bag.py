"""A recording as a ROS 1 bag of sensor_msgs/Imu: the probe's EuRoC export
does the reading (its times, signs and refusals), and every row it writes
becomes one message, in order."""
import os
import re
import subprocess
import sys
import tempfile

import imu_messages
from ros_setup import SetupError, find_probe


def euroc_rows(probe, recording, folder, time_offset):
    """The export's rows [(ns, gyroscope, accelerometer)] and its sensor.yaml's path."""
    command = [probe, "--export-euroc", folder, "--from", recording]
    if time_offset:
        command += ["--time-offset", str(time_offset)]
    try:
        done = subprocess.run(command, capture_output=True, text=True, check=False)
    except OSError as error:
        raise SetupError(f"cannot run the probe {probe}: {error.strerror}; give --probe PATH "
                         "to a tamberlane-probe") from error
    sys.stderr.write(done.stderr)
    if done.returncode != 0:
        raise SystemExit(done.returncode)
    rows = []
    with open(os.path.join(folder, "mav0", "imu0", "data.csv"), encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.rstrip("\n").split(",")
            values = [float(v) for v in fields[1:7]]
            rows.append((int(fields[0]), values[:3], values[3:]))
    return rows, os.path.join(folder, "mav0", "imu0", "sensor.yaml")


def rate_of(sensor_yaml):
    with open(sensor_yaml, encoding="utf-8") as f:
        found = re.search(r"^rate_hz: ([0-9.eE+-]+)", f.read(), re.M)
    return float(found.group(1)) if found else 0.0


def same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def write_bag(arguments, rosbag, rospy, sensor_msgs):
    if same_file(arguments.out, arguments.recording):
        raise SetupError(f"{arguments.out} is the recording it would be written from; choose "
                         "another file")
    probe = find_probe(arguments.probe)
    folder = os.path.dirname(os.path.abspath(arguments.out))
    with tempfile.TemporaryDirectory() as work:
        rows, sensor_yaml = euroc_rows(probe, arguments.recording, os.path.join(work, "euroc"),
                                       arguments.time_offset)
        noise_file = arguments.noise or sensor_yaml
        noise = imu_messages.read_noise(noise_file)
        said = (f"covariances from the noise in {noise_file}" if noise else
                "covariances 0 (unknown): the recording measures no noise; --noise imu.yaml "
                "(from tamberlane-probe --analyze REST.csv --kalibr imu.yaml) sets them")
        messages = imu_messages.ImuMessages(sensor_msgs, rospy, arguments.frame_id, noise,
                                            rate_of(sensor_yaml))
        # Written beside the target and moved into place whole: a failed
        # run leaves the target as it was.
        try:
            handle, temporary = tempfile.mkstemp(prefix=".tamberlane-", suffix=".bag",
                                                 dir=folder)
        except OSError as error:
            raise SetupError(f"cannot write {arguments.out}: {error.strerror} (in {folder})") \
                from error
        os.close(handle)
        try:
            with rosbag.Bag(temporary, "w") as bag:
                for ns, gyroscope, accelerometer in rows:
                    stamp = messages.stamp(ns)
                    bag.write(arguments.topic, messages.message(stamp, gyroscope, accelerometer),
                              t=stamp)
            os.replace(temporary, arguments.out)
        finally:
            if os.path.exists(temporary):
                os.remove(temporary)
    print(f"Wrote {arguments.out}: {len(rows)} sensor_msgs/Imu messages on {arguments.topic} "
          f"(frame {arguments.frame_id}), stamped with the sample times; {said}")
