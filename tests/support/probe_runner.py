"""The probe as the Python suites run it: natively or under Wine, against
the simulated runtime of a build tree, its clock stepped at 1 kHz, each run
with settings of its own."""
import os
import subprocess
import sys


def fail(suite, message):
    sys.exit(f"{suite}: {message}")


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
