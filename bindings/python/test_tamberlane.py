"""Drives the Python bindings against the library and the scripted runtime."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import tamberlane

RUNTIME = ctypes.CDLL(os.environ["TAMBERLANE_RUNTIME_MODULE"])
SUPPORT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support")


class ImuAnswer(ctypes.Structure):
    _fields_ = [("delivers", ctypes.c_bool), ("x", ctypes.c_float), ("y", ctypes.c_float),
                ("z", ctypes.c_float), ("timestamp_s", ctypes.c_double)]


GYROSCOPE, ACCELEROMETER, TIMESTAMP = 0, 1, 2


def script(operation, x, y, z, t=0.0):
    answers = (ImuAnswer * 1)(ImuAnswer(True, x, y, z, t))
    RUNTIME.TamberlaneRuntime_ScriptRawImu(operation, answers, 1)


class Bindings(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.library = tamberlane.load_library()

    def setUp(self):
        RUNTIME.TamberlaneRuntime_Reset()

    def test_the_measured_stream_of_the_simulated_steamvr_headset(self):
        RUNTIME.TamberlaneRuntime_Simulate.restype = ctypes.c_bool
        self.assertTrue(RUNTIME.TamberlaneRuntime_Simulate(b"steamvr"))
        self.assertEqual(ctypes.sizeof(tamberlane.StreamSample), 64)
        with tamberlane.Headset(self.library) as headset:
            self.assertEqual(headset.stream_status().state_name, "not_tried")
            calibration = headset.stream_calibration()
            self.assertEqual(set(calibration),
                             {"gyro_bias", "gyro_scale", "accel_bias", "accel_scale"})
            transform = headset.stream_transform()
            self.assertEqual(len(transform), 3)
            time.sleep(0.02)
            samples = headset.read_stream()
            self.assertGreater(len(samples), 5)
            steps = [b.timestamp_s - a.timestamp_s for a, b in zip(samples, samples[1:])]
            self.assertTrue(all(abs(step - 0.001) < 1e-9 for step in steps), steps)
            # Raw in the IMU's frame; calibrated and turned into the head's,
            # the level headset reads +g up.
            raw = samples[-1].accelerometer
            calibrated = [(raw[i] - calibration["accel_bias"][i]) * calibration["accel_scale"][i]
                          for i in range(3)]
            up = sum(transform[1][i] * calibrated[i] for i in range(3))
            self.assertAlmostEqual(up, 9.81, delta=0.1)
            status = headset.stream_status()
            self.assertEqual((status.state_name, status.open), ("open", 1))
            self.assertEqual(status.delivered, len(samples))
            self.assertEqual(status.newest_sample_s, samples[-1].timestamp_s)
        self.assertFalse(headset.stream_available)
        with self.assertRaises(tamberlane.TamberlaneError):
            headset.read_stream()

    def test_every_device_of_the_simulated_steamvr_session(self):
        RUNTIME.TamberlaneRuntime_Simulate.restype = ctypes.c_bool
        self.assertTrue(RUNTIME.TamberlaneRuntime_Simulate(b"steamvr"))
        self.assertEqual(ctypes.sizeof(tamberlane.Device), 80)
        with tamberlane.Headset(self.library) as headset:
            devices = headset.list_devices()
            self.assertEqual([(d.device_index, d.class_name, d.role) for d in devices],
                             [(0, "hmd", 0), (2, "controller", 1), (3, "controller", 2),
                              (4, "tracker", 0)])
            self.assertTrue(all(d.serial.startswith("LHR-") for d in devices))
            first = {d.device_index: len(headset.read_stream(device=d.device_index))
                     for d in devices}
            time.sleep(0.1)
            left = headset.read_stream(device=2)
            self.assertGreater(len(left), 20)
            steps = {round(b.timestamp_s - a.timestamp_s, 6) for a, b in zip(left, left[1:])}
            self.assertEqual(steps, {0.002})
            self.assertIsNotNone(headset.stream_calibration(device=3))
            self.assertEqual(headset.stream_status(device=2).delivered, first[2] + len(left))
            with self.assertRaises(tamberlane.TamberlaneError):
                headset.stream_status(device=64)
            self.assertEqual(headset.read_stream(device=64), [])

    def test_threads_take_turns_in_the_library(self):
        """Four threads drain the stream while a fifth opens and closes sessions:
        within a session no sample comes twice, and nothing crashes."""
        RUNTIME.TamberlaneRuntime_Simulate.restype = ctypes.c_bool
        self.assertTrue(RUNTIME.TamberlaneRuntime_Simulate(b"steamvr"))
        times = []

        def drain(headset, until):
            while time.monotonic() < until:
                times.extend(sample.timestamp_s for sample in headset.read_stream(64))

        with tamberlane.Headset(self.library) as headset:
            until = time.monotonic() + 0.3
            threads = [threading.Thread(target=drain, args=(headset, until)) for _ in range(4)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
        self.assertGreater(len(times), 100)
        self.assertEqual(len(times), len(set(times)))

        def raw_drain(until):
            buffer = (tamberlane.StreamSample * 64)()
            count = ctypes.c_uint32()
            while time.monotonic() < until:
                self.library.GetIMUStreamSamples(buffer, 64, ctypes.byref(count))

        def cycle(until):
            while time.monotonic() < until:
                tamberlane.Headset(self.library).open().close()

        until = time.monotonic() + 0.3
        threads = [threading.Thread(target=raw_drain, args=(until,)) for _ in range(3)]
        threads.append(threading.Thread(target=cycle, args=(until,)))
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    def test_a_closed_session_answers_false_and_samples_raise(self):
        headset = tamberlane.Headset(self.library)
        self.assertEqual(headset.tracking_state, tamberlane.TrackingState.NO_SESSION)
        self.assertFalse(headset.connected)
        self.assertFalse(headset.tracking_valid)
        self.assertFalse(headset.raw_imu_available)
        for read in (headset.gyroscope, headset.accelerometer, headset.timestamp,
                     headset.read_sample):
            with self.assertRaisesRegex(tamberlane.TamberlaneError, "no session is open"):
                read()

    def test_two_headsets_share_the_session_which_closes_with_the_last(self):
        first = tamberlane.Headset(self.library).open()
        second = tamberlane.Headset(self.library).open()
        first.close()
        self.assertEqual(second.tracking_state, tamberlane.TrackingState.TRACKED)
        self.assertIsNotNone(second.gyroscope())
        second.close()
        self.assertEqual(second.tracking_state, tamberlane.TrackingState.NO_SESSION)

    def test_samples_from_the_raw_interface(self):
        RUNTIME.TamberlaneRuntime_SetRawImuServed(ctypes.c_bool(True), 0)
        RUNTIME.TamberlaneRuntime_SetHeadset(ctypes.c_bool(True), ctypes.c_bool(False))
        script(GYROSCOPE, 0.5, -0.25, 2.0)
        script(ACCELEROMETER, 0.0, -9.5, 1.0)
        script(TIMESTAMP, 0, 0, 0, 3.25)
        with tamberlane.Headset(self.library) as headset:
            self.assertEqual(headset.driver_name, "tamberlane_scripted")
            self.assertEqual(headset.tracking_state, tamberlane.TrackingState.POSE_INVALID)
            self.assertTrue(headset.connected)
            self.assertFalse(headset.tracking_valid)
            self.assertTrue(headset.raw_imu_available)
            self.assertEqual(headset.read_sample(),
                             tamberlane.ImuSample(3.25, (0.5, -0.25, 2.0), (0.0, -9.5, 1.0), True))
            self.assertEqual(headset.gyroscope(), (0.5, -0.25, 2.0))
            self.assertEqual(headset.accelerometer(), (0.0, -9.5, 1.0))
            self.assertEqual(headset.timestamp(), 3.25)
        self.assertEqual(tamberlane.Headset(self.library).tracking_state,
                         tamberlane.TrackingState.NO_SESSION)

    def test_the_pose_fallback_is_never_complete(self):
        RUNTIME.TamberlaneRuntime_SetHeadset(ctypes.c_bool(True), ctypes.c_bool(True))
        with tamberlane.Headset(self.library) as headset:
            sample = headset.read_sample()
            self.assertFalse(sample.complete)
            self.assertIsNone(sample.timestamp_s)
            self.assertEqual(sample.accel_m_s2, (0.0, ctypes.c_float(-9.81).value, 0.0))
            self.assertIsNone(headset.timestamp())

    def test_a_failed_open_raises(self):
        RUNTIME.TamberlaneRuntime_SetInitError(108)
        with self.assertRaisesRegex(tamberlane.TamberlaneError,
                                    "Failed to initialize OpenVR: <code>\" on standard error") as raised:
            with tamberlane.Headset(self.library):
                pass
        # The binding reads no code, so it claims none.
        self.assertNotRegex(str(raised.exception), r"\b1[01][0-9]\b")

    @unittest.skipUnless(hasattr(os, "mkfifo"), "named pipes are a POSIX matter")
    def test_a_named_pipe_as_the_library_is_refused_at_once(self):
        with tempfile.TemporaryDirectory() as folder:
            pipe = os.path.join(folder, "libtamberlane.so")
            os.mkfifo(pipe)
            with self.assertRaisesRegex(tamberlane.TamberlaneError, "not a regular file"):
                tamberlane.load_library(pipe)

    def test_a_library_for_another_processor_says_so(self):
        with tempfile.TemporaryDirectory() as folder:
            foreign = os.path.join(folder, "libtamberlane.so")
            subprocess.run([sys.executable, os.path.join(SUPPORT, "foreign_library.py"),
                            os.environ["TAMBERLANE_LIBRARY"], foreign], check=True)
            with self.assertRaisesRegex(tamberlane.TamberlaneError,
                                        "it is a Linux library for AArch64 \\(ARM64\\), and this "
                                        "Python runs on x86-64"):
                tamberlane.load_library(foreign)

    def test_the_library_beside_the_module_without_openvr_api_says_what_is_missing(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(tamberlane.__file__, folder)
            shutil.copy(os.environ["TAMBERLANE_LIBRARY"], folder)
            result = self.run_beside(folder, "import tamberlane; tamberlane.load_library()")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("cannot load the Tamberlane library beside this module: ", result.stderr)
            self.assertIn("libtamberlane.so needs libopenvr_api.so beside it", result.stderr)
            self.assertNotIn("cannot find", result.stderr)

    def test_the_version(self):
        self.assertRegex(tamberlane.__version__, r"^\d+\.\d+\.\d+$")

    def test_a_missing_library_raises(self):
        with self.assertRaises(tamberlane.TamberlaneError):
            tamberlane.load_library(os.path.join(os.path.dirname(__file__), "no-such-library"))

    @staticmethod
    def run_beside(folder, code):
        """Runs `code` in `folder`, with no library named and none on the search path."""
        environment = {k: v for k, v in os.environ.items() if k != "TAMBERLANE_LIBRARY"}
        environment["LD_LIBRARY_PATH"] = ""
        return subprocess.run([sys.executable, "-c", code], cwd=folder, env=environment,
                              capture_output=True, text=True, check=False)

    def test_no_library_anywhere_names_the_setting_and_the_folders(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(tamberlane.__file__, folder)
            result = self.run_beside(folder, "import tamberlane; tamberlane.load_library()")
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("cannot find the Tamberlane library libtamberlane.so: looked in "
                          + os.path.realpath(folder), result.stderr)
            self.assertIn("the system's library search path", result.stderr)
            self.assertIn("set TAMBERLANE_LIBRARY to its path", result.stderr)
            self.assertNotIn("a checkout's", result.stderr)
            # The checkout's module, beside its suite, says that it shadows a wheel.
            shutil.copy(__file__, folder)
            result = self.run_beside(folder, "import tamberlane; tamberlane.load_library()")
            self.assertIn("this module is a checkout's", result.stderr)

    def test_the_library_next_to_the_module_is_found_without_the_variable(self):
        with tempfile.TemporaryDirectory() as folder:
            shutil.copy(tamberlane.__file__, folder)
            # As a user lays it out: the library and openvr_api beside the module.
            library = os.environ["TAMBERLANE_LIBRARY"]
            os.symlink(library, os.path.join(folder, "libtamberlane.so"))
            os.symlink(os.path.join(os.path.dirname(library), "libopenvr_api.so"),
                       os.path.join(folder, "libopenvr_api.so"))
            result = self.run_beside(folder,
                                     "import tamberlane; print(tamberlane.load_library()._name)")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.strip(), os.path.join(folder, "libtamberlane.so"))

    def test_the_readme_example_runs(self):
        example = os.path.join(os.path.dirname(os.path.abspath(tamberlane.__file__)), "example.py")
        page = os.path.join(os.path.dirname(example), "..", "..", "docs", "python.md")
        with open(example, encoding="utf-8") as shown, open(page, encoding="utf-8") as guide:
            self.assertIn("```python\n" + shown.read() + "```", guide.read(),
                          "docs/python.md does not show example.py as it is")
        result = subprocess.run([sys.executable, example], capture_output=True, text=True,
                                check=False)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(f"Module: tamberlane {tamberlane.__version__} from "
                      f"{os.path.abspath(tamberlane.__file__)}", result.stdout)
        self.assertIn("Driver: tamberlane_simulator", result.stdout)
        self.assertIn("Complete: True", result.stdout)


if __name__ == "__main__":
    unittest.main()
