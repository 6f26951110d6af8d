#!/usr/bin/env python3
"""--analyze as a user runs it, against known truth: the stepped simulated
headset at rest, with noise densities set here, recorded through the
library's measured stream and analysed; N must come back within 5% and K
within 25% on every axis, and the kalibr file and the chart hold them. A
moving recording gets the warning, and one that measured nothing is refused
in one line with exit 5.

    analysis_test.py PROBE RUNTIME WORK [--emulator wine]
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

# White noise and a bias walk whose lines cross at 0.3 s, so that an
# affordable recording shows both.
TRUTH = {"gyroscope": (1e-4, 1e-3), "accelerometer": (1e-3, 1e-2)}
SETTINGS = {
    "TAMBERLANE_SIMULATED_GYROSCOPE_NOISE_DENSITY": "0.0001",
    "TAMBERLANE_SIMULATED_GYROSCOPE_RANDOM_WALK": "0.001",
    "TAMBERLANE_SIMULATED_ACCELEROMETER_NOISE_DENSITY": "0.001",
    "TAMBERLANE_SIMULATED_ACCELEROMETER_RANDOM_WALK": "0.01",
}


def fail(message):
    sys.exit(f"analysis_test.py: {message}")


class Probe:
    def __init__(self, arguments):
        self.arguments = arguments
        self.emulator = [arguments.emulator] if arguments.emulator else []
        runtime = self.native(arguments.runtime)
        self.environment = dict(os.environ, VR_OVERRIDE=runtime, VR_CONFIG_PATH=runtime,
                                VR_LOG_PATH=runtime, TAMBERLANE_SIMULATED_STEP_HZ="1000")

    def native(self, path):
        return "Z:" + path.replace("/", "\\") if self.emulator else path

    def run(self, *options, **settings):
        environment = dict(self.environment, **settings)
        return subprocess.run(self.emulator + [self.arguments.probe, *options], env=environment,
                              capture_output=True, text=True, check=False)

    def record(self, name, count, **settings):
        path = os.path.join(self.arguments.work, name)
        result = self.run("--source", "stream", "--count", str(count), "--rate", "1000",
                          "--format", "csv", "--record", self.native(path), **settings)
        if result.returncode != 0:
            fail(f"recording {name} failed ({result.returncode}):\n{result.stderr}")
        return self.native(path)


def known_truth(probe):
    still = probe.record("still.csv", 300000, TAMBERLANE_SIMULATED_HEADSET="steamvr",
                         TAMBERLANE_SIMULATED_MOTION="still", **SETTINGS)
    work = probe.arguments.work
    result = probe.run("--analyze", still, "--format", "json",
                       "--kalibr", probe.native(os.path.join(work, "imu.yaml")),
                       "--plot", probe.native(os.path.join(work, "allan.svg")))
    if result.returncode != 0 or result.stderr:
        fail(f"--analyze of a still recording ({result.returncode}):\n{result.stderr}")
    objects = [json.loads(line) for line in result.stdout.splitlines()]
    if [(o["sensor"], o["axis"]) for o in objects] != [
            (sensor, axis) for sensor in TRUTH for axis in "xyz"]:
        fail(f"not one object per axis:\n{result.stdout}")
    for o in objects:
        n, k = TRUTH[o["sensor"]]
        if abs(o["noise_density"] / n - 1) > 0.05:
            fail(f"{o['sensor']} {o['axis']}: N {o['noise_density']:.4g}, truth {n}")
        if o["random_walk"] is None or abs(o["random_walk"] / k - 1) > 0.25:
            fail(f"{o['sensor']} {o['axis']}: K {o['random_walk']}, truth {k}")
    with open(os.path.join(work, "imu.yaml"), encoding="utf-8") as f:
        yaml = dict(re.findall(r"^(\w+): (\S+)", f.read(), re.M))
    for sensor in TRUTH:
        n, k = TRUTH[sensor]
        if abs(float(yaml[f"{sensor}_noise_density"]) / n - 1) > 0.05 or \
                abs(float(yaml[f"{sensor}_random_walk"]) / k - 1) > 0.25:
            fail(f"imu.yaml's {sensor}: {yaml}")
    if yaml.get("update_rate") != "1000.0" or "rostopic" not in yaml:
        fail(f"imu.yaml: {yaml}")
    with open(os.path.join(work, "allan.svg"), encoding="utf-8") as f:
        chart = f.read()
    if chart.count('class="allan"') != 6 or chart.count('class="read"') < 18:
        fail("the chart lacks a curve or a read-off point")


def moving_and_unmeasured(probe):
    moving = probe.record("moving.csv", 20000, TAMBERLANE_SIMULATED_HEADSET="steamvr")
    result = probe.run("--analyze", moving)
    if result.returncode != 0 or "Warning: the headset moved: in " not in result.stderr:
        fail(f"a moving recording ({result.returncode}):\n{result.stderr}")
    poses = os.path.join(probe.arguments.work, "poses.csv")
    recorded = probe.run("--count", "200", "--rate", "1000", "--format", "csv", "--record",
                         probe.native(poses), TAMBERLANE_SIMULATED_HEADSET="poses")
    if recorded.returncode != 0:
        fail(f"recording poses.csv failed:\n{recorded.stderr}")
    result = probe.run("--analyze", probe.native(poses))
    lines = result.stderr.splitlines()
    if result.returncode != 5 or len(lines) != 1 or "cannot analyse" not in lines[0]:
        fail(f"a recording that measured nothing ({result.returncode}):\n{result.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("runtime")
    parser.add_argument("work")
    parser.add_argument("--emulator")
    arguments = parser.parse_args()
    shutil.rmtree(arguments.work, ignore_errors=True)
    os.makedirs(arguments.work)
    probe = Probe(arguments)
    known_truth(probe)
    moving_and_unmeasured(probe)
    print("--analyze: known truth recovered, motion warned of, an unmeasured recording refused")


if __name__ == "__main__":
    main()
