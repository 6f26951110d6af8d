#!/usr/bin/env python3
"""--export-euroc as a user runs it: a 1 kHz stream recording at rest and a
polled one written out as a EuRoC folder and kalibr_bagcreater's rows, read
back row by row (every sample once, its time the recording's rounded once
to the nanosecond, its values the recording's doubles; the getters'
accelerometer negated and said); sensor.yaml's noise figures those
--analyze finds, its T_BS the published transform; and the recordings it
must refuse, each in one line with its reason, writing nothing.

    export_test.py PROBE RUNTIME WORK [--emulator wine]
"""
import os
import re
import shutil
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import probe_runner  # noqa: E402

EUROC_HEADER = ("#timestamp [ns],w_RS_S_x [rad s^-1],w_RS_S_y [rad s^-1],w_RS_S_z [rad s^-1],"
                "a_RS_S_x [m s^-2],a_RS_S_y [m s^-2],a_RS_S_z [m s^-2]")
BAGCREATER_HEADER = "timestamp,omega_x,omega_y,omega_z,alpha_x,alpha_y,alpha_z"
# Noise whose white and random-walk lines both show in 100 s at rest.
REST = {"TAMBERLANE_SIMULATED_HEADSET": "steamvr", "TAMBERLANE_SIMULATED_MOTION": "still",
        "TAMBERLANE_SIMULATED_GYROSCOPE_NOISE_DENSITY": "0.0001",
        "TAMBERLANE_SIMULATED_GYROSCOPE_RANDOM_WALK": "0.001",
        "TAMBERLANE_SIMULATED_ACCELEROMETER_NOISE_DENSITY": "0.001",
        "TAMBERLANE_SIMULATED_ACCELEROMETER_RANDOM_WALK": "0.01"}


def fail(message):
    probe_runner.fail("export_test.py", message)


def single(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def exported(folder):
    """The folder's two row files, checked to hold the same rows under their
    headers: [(ns, six doubles)]."""
    tables = []
    for name, header in (("mav0/imu0/data.csv", EUROC_HEADER), ("imu0.csv", BAGCREATER_HEADER)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            lines = f.read().splitlines()
        if lines[0] != header:
            fail(f"{name}'s header is {lines[0]!r}")
        tables.append(lines[1:])
    if tables[0] != tables[1]:
        fail("data.csv and imu0.csv hold different rows")
    return [(int(fields[0]), [float(v) for v in fields[1:]])
            for fields in (line.split(",") for line in tables[0])]


def sensor_yaml(folder):
    with open(os.path.join(folder, "mav0/imu0/sensor.yaml"), encoding="utf-8") as f:
        text = f.read()
    data = re.search(r"data: \[([^\]]*)\]", text).group(1)
    return text, dict(re.findall(r"^(\w+): (\S+)", text, re.M)), [float(v) for v in data.split(",")]


def same_rows(recording, folder, offset_ns=0, accelerometer_sign=1.0, floats=False):
    """Every distinct recorded sample once, in order, exactly (the getters'
    values as the floats they are)."""
    want = []
    for row in probe_runner.recording_rows(recording):
        values = [(single if floats else float)(float(v)) for v in row[2:8]]
        ns = probe_runner.nanoseconds(row[1]) + offset_ns
        if want and want[-1][0] == ns:
            continue
        want.append((ns, values[:3] + [accelerometer_sign * v for v in values[3:]]))
    got = exported(folder)
    if len(got) != len(want):
        fail(f"{folder}: {len(got)} rows for {len(want)} samples")
    for index, (mine, theirs) in enumerate(zip(got, want)):
        if mine != theirs:
            fail(f"{folder}: row {index + 1} is {mine}, the recording's {theirs}")
    return got


def stream_at_rest(probe):
    recording = probe.record("rest.csv", 100000, **REST)
    folder = probe.work("rest-euroc")
    result = probe.run("--export-euroc", probe.native(folder), "--from", recording)
    if result.returncode != 0 or result.stderr or "with the noise figures measured" not in \
            result.stdout:
        fail(f"a stream at rest ({result.returncode}):\n{result.stdout}{result.stderr}")
    rows = same_rows(probe.work("rest.csv"), folder)
    if {b[0] - a[0] for a, b in zip(rows, rows[1:])} != {1000000}:
        fail("a stream at 1 kHz exported with steps other than 1 ms")
    text, keys, t_bs = sensor_yaml(folder)
    if keys.get("sensor_type") != "imu" or keys.get("rate_hz") != "1000":
        fail(f"sensor.yaml:\n{text}")
    # The model's published transform (floats, as OpenVR's properties are),
    # rotation and offset.
    if t_bs != [0, 1, 0, 0, 1, 0, 0, single(0.012), 0, 0, -1, single(-0.045), 0, 0, 0, 1]:
        fail(f"T_BS is not the published transform: {t_bs}")
    kalibr = probe.work("imu.yaml")
    analysed = probe.run("--analyze", recording, "--kalibr", probe.native(kalibr))
    if analysed.returncode != 0:
        fail(f"--analyze of the rest recording:\n{analysed.stderr}")
    with open(kalibr, encoding="utf-8") as f:
        figures = dict(re.findall(r"^(\w+_(?:noise_density|random_walk)): (\S+)", f.read(), re.M))
    if len(figures) != 4 or any(keys.get(name) != value for name, value in figures.items()):
        fail(f"sensor.yaml's figures differ from the analysis's {figures}:\n{text}")


def polled(probe):
    """The getters' rows of a 1 kHz source, the clock stepped at twice
    that: every sample once, on times shifted a whole second, the
    accelerometer negated."""
    recording = probe.record("polled.csv", 400, "--source", "exports", "--rate", "10000",
                             TAMBERLANE_SIMULATED_HEADSET="full",
                             TAMBERLANE_SIMULATED_STEP_HZ="2000")
    folder = probe.work("polled-euroc")
    refused = probe.run("--export-euroc", probe.native(folder), "--from", recording)
    if refused.returncode != 5 or "under 1 s" not in refused.stderr or \
            "--time-offset 1" not in refused.stderr or os.path.exists(folder):
        fail(f"times under 1 s ({refused.returncode}):\n{refused.stderr}")
    result = probe.run("--export-euroc", probe.native(folder), "--from", recording,
                       "--time-offset", "1")
    if result.returncode != 0 or "written negated" not in result.stderr or \
            "rows whose sample time equals" not in result.stderr:
        fail(f"the polled recording ({result.returncode}):\n{result.stderr}")
    rows = same_rows(probe.work("polled.csv"), folder, 10 ** 9, -1.0, floats=True)
    if not 190 <= len(rows) <= 210 or not all(row[1][4] > 9 for row in rows):
        fail(f"{len(rows)} polled samples, or an accelerometer not +g up: {rows[:2]}")
    text, keys, _ = sensor_yaml(folder)
    if "No noise figures: the gyroscope's random walk is not reached" not in text or \
            "noise_density:" in text or \
            "The recording holds no IMU-to-head transform" not in text:
        fail(f"a short polled recording's sensor.yaml:\n{text}")


def refused(probe):
    """Each refusal is one line with its reason and leaves no folder."""
    def written(name, text):
        with open(probe.work(name), "w", encoding="utf-8") as f:
            f.write(text)
        return probe.native(probe.work(name))

    def recording(name, count, variant):
        return probe.record(name, count, "--source", "exports",
                            TAMBERLANE_SIMULATED_HEADSET=variant)

    with open(probe.work("rest.csv"), encoding="utf-8") as f:
        stream = f.readlines()[:60]
    with open(probe.work("polled.csv"), encoding="utf-8") as f:
        polled_lines = f.readlines()
    fields = polled_lines[3].split(",")
    nominal = ",".join(fields[:5] + ["0", "-9.81", "0"] + fields[8:])
    head = probe_runner.header_lines(stream)
    backwards = stream[:head] + [stream[head + 1], stream[head]] + stream[head + 2:]
    cases = [
        (recording("io-buffers.csv", 20, "io-buffers"), "have no sample times"),
        (written("nominal.csv", "".join(polled_lines[:3]) + nominal + "".join(polled_lines[4:])),
         "the accelerometer of sample 3 is the pose fallback's nominal gravity (0, -9.81, 0)"),
        (written("backwards.csv", "".join(backwards)), "the sample time goes back at sample 2"),
        (written("negative.csv", "".join(stream[:head]) + "0.1,-2," + stream[head].split(",", 2)[2]),
         "no time of nanoseconds"),
        (written("not-csv.csv", "hello\n"), "cannot export"),
    ]
    for index, (path, reason) in enumerate(cases):
        folder = probe.work(f"refused-{index}")
        result = probe.run("--export-euroc", probe.native(folder), "--from", path,
                           "--time-offset", "5")
        said = result.stderr.splitlines()
        if result.returncode != 5 or len(said) != 1 or "cannot export" not in said[0] or \
                reason not in said[0] or os.path.exists(folder):
            fail(f"{path}: want one line with {reason!r}, exit 5 and no folder, got "
                 f"{result.returncode}:\n{result.stderr}")
    # The recording inside the folder it would be written to.
    inside = probe.work("inside")
    os.makedirs(inside)
    shutil.copy(probe.work("polled.csv"), os.path.join(inside, "imu0.csv"))
    result = probe.run("--export-euroc", probe.native(inside), "--from",
                       probe.native(os.path.join(inside, "imu0.csv")), "--time-offset", "1")
    if result.returncode != 6 or "is the recording --from reads" not in result.stderr:
        fail(f"an export over its own recording ({result.returncode}):\n{result.stderr}")


def main():
    arguments = probe_runner.suite_arguments()
    probe = probe_runner.Probe(arguments.probe, arguments.runtime, arguments.work,
                               arguments.emulator, "export_test.py")
    stream_at_rest(probe)
    polled(probe)
    refused(probe)


if __name__ == "__main__":
    main()
