"""The probe as the Python suites run it: natively or under Wine, against
the simulated runtime of a build tree, its clock stepped at 1 kHz, each run
with settings of its own; and what they read back of its recordings."""
import argparse
import csv
import os
import shutil
import subprocess
import sys
from fractions import Fraction


def fail(suite, message):
    sys.exit(f"{suite}: {message}")


def suite_arguments():
    """`PROBE RUNTIME WORK [--emulator wine]`, WORK emptied."""
    parser = argparse.ArgumentParser()
    parser.add_argument("probe")
    parser.add_argument("runtime")
    parser.add_argument("work")
    parser.add_argument("--emulator")
    arguments = parser.parse_args()
    shutil.rmtree(arguments.work, ignore_errors=True)
    os.makedirs(arguments.work)
    return arguments


def nanoseconds(text):
    """A sample time's double in nanoseconds, rounded once, ties to even."""
    return round(Fraction(float(text)) * 10 ** 9)


def header_lines(lines):
    """How many lines a stream recording has before its first sample: the
    mark, what the headset said of itself, the column header."""
    return next(i for i, line in enumerate(lines) if line.startswith("elapsed_s,")) + 1


def recording_rows(path):
    """The fields of every sample row of a probe recording."""
    with open(path, encoding="utf-8") as f:
        return list(csv.reader(line for line in f if not line.startswith("#")))[1:]


class Probe:
    def __init__(self, probe, runtime, work, emulator=None, suite="probe suite"):
        self.probe = probe
        self.work_folder = work
        self.suite = suite
        self.emulator = [emulator] if emulator else []
        native = self.native(runtime)
        self.environment = dict(os.environ, VR_OVERRIDE=native, VR_CONFIG_PATH=native,
                                VR_LOG_PATH=native, TAMBERLANE_SIMULATED_STEP_HZ="1000")

    def native(self, path):
        return "Z:" + path.replace("/", "\\") if self.emulator else path

    def run(self, *options, **settings):
        environment = dict(self.environment, **settings)
        return subprocess.run(self.emulator + [self.probe, *options], env=environment,
                              capture_output=True, text=True, check=False)

    def record(self, name, count, *options, **settings):
        """A recording of `count` samples of the stream at 1 kHz; `options`
        may name another --source or --rate."""
        path = self.work(name)
        defaults = {"--source": "stream", "--rate": "1000"}
        chosen = [word for option, value in defaults.items() if option not in options
                  for word in (option, value)]
        result = self.run(*chosen, "--count", str(count), "--format", "csv", "--record",
                          self.native(path), *options, **settings)
        if result.returncode != 0:
            fail(self.suite, f"recording {name} failed ({result.returncode}):\n{result.stderr}")
        return self.native(path)

    def work(self, name):
        return os.path.join(self.work_folder, name)
