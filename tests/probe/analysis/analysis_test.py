#!/usr/bin/env python3
"""--analyze as a user runs it, against known truth: the stepped simulated
headset at rest, with noise densities set here, recorded through the
library's measured stream and analysed; N must come back within 5% and K
within 25% on every axis, Q and R "not seen", and the kalibr file and the
chart hold them. Quantization and a rate ramp set in the simulator come
back within 25%; a poll at twice the source's rate analyses to the truth
with its repeats left out; the advice for the random walk is one rung for
three lengths of one recording, and a recording too short for it gets no
kalibr file. A moving recording and one in g get their warnings, and each
recording that can't be analysed is refused in one line naming its reason.

    analysis_test.py PROBE RUNTIME WORK [--emulator wine]
"""
import json
import os
import re
import sys

import csv

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import probe_runner  # noqa: E402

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
    probe_runner.fail("analysis_test.py", message)


class Probe(probe_runner.Probe):
    def __init__(self, arguments):
        super().__init__(arguments.probe, arguments.runtime, arguments.work, arguments.emulator,
                         "analysis_test.py")
        self.arguments = arguments

    def analyse(self, path, *options, exit_code=0):
        result = self.run("--analyze", path, "--format", "json", *options)
        if result.returncode != exit_code:
            fail(f"--analyze {path} {options}: exit {result.returncode}:\n{result.stderr}")
        return [json.loads(line) for line in result.stdout.splitlines()], result.stderr


def near(value, truth, tolerance):
    return value is not None and abs(value / truth - 1) <= tolerance


# The simulated headset's default noise (N, K) of each sensor.
DEFAULTS = {"gyroscope": (1.2e-4, 2e-5), "accelerometer": (8e-4, 3e-4)}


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
        if not near(o["noise_density"], n, 0.05):
            fail(f"{o['sensor']} {o['axis']}: N {o['noise_density']:.4g}, truth {n}")
        if not near(o["random_walk"], k, 0.25):
            fail(f"{o['sensor']} {o['axis']}: K {o['random_walk']}, truth {k}")
        if o["quantization_noise"] is not None or o["rate_ramp"] is not None or \
                o["flicker_floor_seen"] or not near(o["crossing_tau_s"], 3 ** 0.5 * n / k, 0.3):
            fail(f"a clean recording shows a term it lacks: {o}")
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
    if chart.count('class="allan"') != 6 or chart.count('class="read"') < 18 or \
            chart.count('class="interval"') != 6 or chart.count('class="crossing"') != 6:
        fail("the chart lacks a curve, an interval, a read-off point or a crossing")


def quantization_and_ramp(probe):
    """Q rules the short cluster times and R the long ones of one recording."""
    step, ramp = 0.00035, 0.001
    path = probe.record("quantized.csv", 120000, TAMBERLANE_SIMULATED_HEADSET="steamvr",
                        TAMBERLANE_SIMULATED_MOTION="still",
                        TAMBERLANE_SIMULATED_QUANTIZATION_STEP=str(step),
                        TAMBERLANE_SIMULATED_RATE_RAMP=str(ramp))
    for o in probe.analyse(path)[0]:
        if not near(o["quantization_noise"], step / 12 ** 0.5, 0.25) or \
                not near(o["rate_ramp"], ramp, 0.25):
            fail(f"Q and R of {o['sensor']} {o['axis']}: {o}")


def repeated_rows(probe):
    """The stepped clock moved at twice the source's rate: every other row repeats."""
    path = probe.work("repeated.csv")
    result = probe.run("--count", "20000", "--rate", "10000", "--format", "csv", "--record",
                       probe.native(path), TAMBERLANE_SIMULATED_HEADSET="full",
                       TAMBERLANE_SIMULATED_MOTION="still", TAMBERLANE_SIMULATED_STEP_HZ="2000")
    if result.returncode != 0:
        fail(f"recording repeated.csv failed:\n{result.stderr}")
    objects, _ = probe.analyse(probe.native(path))
    for o in objects:
        if o["repeated_rows"] != 10000 or o["samples"] != 10000 or \
                not near(o["noise_density"], DEFAULTS[o["sensor"]][0], 0.05):
            fail(f"repeated rows taken as samples: {o}")
    table = probe.run("--analyze", probe.native(path)).stdout
    if "10000 samples at 1000.0 Hz over 10 s" not in table or "Left out: 10000 rows" not in table:
        fail(f"the table's header does not say what was used:\n{table}")


def advice_and_kalibr(probe):
    """The random walk's advice is one rung for three lengths of one recording; a
    recording too short for it gets no kalibr file, the table all the same."""
    path = probe.record("six-minutes.csv", 360000, TAMBERLANE_SIMULATED_HEADSET="steamvr",
                        TAMBERLANE_SIMULATED_MOTION="still")
    with open(probe.work("six-minutes.csv"), encoding="utf-8") as f:
        lines = f.readlines()
    rungs = set()
    for minutes in (5, 5.5, 6):
        cut = probe.work(f"cut-{minutes}.csv")
        with open(cut, "w", encoding="utf-8") as f:
            f.writelines(lines[:probe_runner.header_lines(lines) + int(minutes * 60000)])
        needs = [o["random_walk_needs_s"] for o in probe.analyse(probe.native(cut))[0]
                 if o["random_walk"] is None]
        if not needs:
            fail(f"{minutes} min reached every random walk; the case shows no advice")
        rungs.update(needs)
    if rungs != {600}:
        fail(f"the advice differs between lengths of one source: {sorted(rungs)} s")
    imu = probe.work("short.yaml")
    result = probe.run("--analyze", path, "--kalibr", probe.native(imu))
    if result.returncode != 5 or os.path.exists(imu) or "Noise of " not in result.stdout or \
            "no kalibr model written: the gyroscope's random walk is not reached" not in \
            result.stderr or "record at least 10 min" not in result.stderr:
        fail(f"a kalibr file without its random walk ({result.returncode}):\n{result.stderr}")
    return lines


def in_g(probe, lines):
    """The same rest converted to g: analysed, with a word about the units."""
    head = probe_runner.header_lines(lines)
    rows = list(csv.reader(lines[head:head + 60000]))
    path = probe.work("in-g.csv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.writelines(lines[:head])
        out = csv.writer(f, lineterminator="\n")
        for row in rows:
            out.writerow(row[:5] + [repr(float(v) / 9.80665) for v in row[5:8]] + row[8:])
    _, err = probe.analyse(probe.native(path))
    if "the units may not be m/s^2" not in err:
        fail(f"a recording in g analysed without a word:\n{err}")


def moving_and_refused(probe, lines):
    moving = probe.record("moving.csv", 20000, TAMBERLANE_SIMULATED_HEADSET="steamvr")
    result = probe.run("--analyze", moving)
    if result.returncode != 0 or "Warning: the headset moved: in " not in result.stderr:
        fail(f"a moving recording ({result.returncode}):\n{result.stderr}")

    def polled(variant):
        path = probe.work(f"{variant}.csv")
        recorded = probe.run("--count", "200", "--rate", "1000", "--format", "csv", "--record",
                             probe.native(path), TAMBERLANE_SIMULATED_HEADSET=variant)
        if recorded.returncode != 0:
            fail(f"recording {variant}.csv failed:\n{recorded.stderr}")
        return path

    def written(name, text):
        with open(probe.work(name), "w", encoding="utf-8") as f:
            f.write(text)
        return probe.work(name)

    head = probe_runner.header_lines(lines)
    stream_head = "".join(lines[:head])
    full = polled("full")
    with open(full, encoding="utf-8") as f:
        full_lines = f.readlines()
    cases = [
        (polled("io-buffers"), "its rows have no sample times", "nominal gravity"),
        (polled("no-raw-imu"), "no sample times", None),
        (polled("no-raw-imu"), "nominal gravity (0, -9.81, 0) in every row", None),
        (written("incomplete.csv", "".join(
            [full_lines[0]] + [line.rsplit(",", 1)[0] + ",false\n" for line in full_lines[1:]])),
         "no row is complete", None),
        (written("short.csv", "".join(lines[:head + 50])), "it holds 50 samples", None),
        (written("still-times.csv", stream_head + "".join(
            f"0.{i:03},5,{line.split(',', 2)[2]}" for i, line in enumerate(lines[head:head + 100]))),
         "its sample times never rise", None),
        (written("stalled.csv", stream_head + "".join(
            f"0.{i:03},{i / 1000},{lines[head].split(',', 2)[2]}" for i in range(100))),
         "never changes (a stalled stream", None),
    ]
    for path, reason, not_said in cases:
        result = probe.run("--analyze", probe.native(path))
        said = result.stderr.splitlines()
        if result.returncode != 5 or len(said) != 1 or "cannot analyse" not in said[0] or \
                reason not in said[0] or (not_said and not_said in said[0]):
            fail(f"{os.path.basename(path)}: want one line with {reason!r} and exit 5, "
                 f"got {result.returncode}:\n{result.stderr}")


def main():
    probe = Probe(probe_runner.suite_arguments())
    known_truth(probe)
    quantization_and_ramp(probe)
    repeated_rows(probe)
    lines = advice_and_kalibr(probe)
    in_g(probe, lines)
    moving_and_refused(probe, lines)
    print("--analyze: known truth recovered (N, K, Q, R), repeats left out, one rung of advice, "
          "no kalibr guess, units and motion warned of, each refusal with its reason")


if __name__ == "__main__":
    main()
