#!/usr/bin/env python3
"""Runs the commands the pages show, as pasted, from the top folder, and
checks what a user would see: the recording command of the record-and-replay
page writes its recording, `scripts/demo --analyze` analyses a recording
with the probe alone, the Python page's example runs against the demo's
build, the sensor fusion page's export and bag write what it says, `scripts/demo --help` claims no plot, and none of them
leaves a file in the checkout's top folder.

    page_commands_test.py ROOT
"""
import os
import subprocess
import sys


def indented_command(page, start):
    """The indented block on `page` whose first line starts with `start`,
    its continuation lines joined."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("    " + start):
            command = []
            for part in lines[i:]:
                command.append(part.strip().rstrip("\\").strip())
                if not part.endswith("\\"):
                    return " ".join(command)
    raise SystemExit(f"{page} shows no command starting with {start!r}")


def run(root, command):
    # As a user pastes it: the demo builds where the pages say, in build/.
    environment = {k: v for k, v in os.environ.items() if k != "TAMBERLANE_BUILD_DIR"}
    result = subprocess.run(["bash", "-c", command], cwd=root, capture_output=True, text=True,
                            check=False, env=environment)
    if result.returncode != 0:
        raise SystemExit(f"`{command}` failed ({result.returncode}):\n{result.stderr[-3000:]}")
    return result


def main():
    root = os.path.abspath(sys.argv[1])
    top_before = set(os.listdir(root))
    record = indented_command(os.path.join(root, "docs", "record-and-replay.md"),
                              "scripts/demo --record")
    recording = os.path.join(root, record.split("--record ")[1].split()[0])
    if os.path.exists(recording):
        raise SystemExit(f"{recording} is there already; the check would destroy it")
    try:
        run(root, record)
        with open(recording, encoding="utf-8") as f:
            rows = f.read().splitlines()
        count = int(record.split("--count ")[1].split()[0])
        if len(rows) != count + 1 or not rows[0].startswith("elapsed_s,"):
            raise SystemExit(f"`{record}` wrote {len(rows)} lines, starting {rows[:1]}")
    finally:
        if os.path.exists(recording):
            os.remove(recording)
    analysed = run(root, "scripts/demo --analyze tests/data/imu-recording-20s.csv --format json")
    if len(analysed.stdout.splitlines()) != 6 or "Plot of the samples" in analysed.stderr:
        raise SystemExit(f"scripts/demo --analyze printed:\n{analysed.stdout}\n{analysed.stderr}")
    example = run(root, indented_command(os.path.join(root, "docs", "python.md"), "VR_OVERRIDE="))
    if "Driver: tamberlane_simulator" not in example.stdout:
        raise SystemExit(f"the Python page's example printed:\n{example.stdout}\n{example.stderr}")
    fusion = os.path.join(root, "docs", "sensor-fusion.md")
    exported = run(root, indented_command(fusion, "scripts/demo --export-euroc"))
    with open(os.path.join(root, "build", "euroc", "mav0", "imu0", "data.csv"),
              encoding="utf-8") as f:
        rows = f.read().splitlines()
    if "Wrote build/euroc: 2001 samples" not in exported.stdout or len(rows) != 2002 or \
            not rows[1].startswith("1000000000,"):
        raise SystemExit(f"the EuRoC export wrote {len(rows)} lines:\n{exported.stdout}")
    # The bag needs ROS 1 in the system Python, which scripts/test installs.
    if subprocess.run(["/usr/bin/python3", "-c", "import rosbag"], capture_output=True,
                      check=False).returncode == 0:
        bagged = run(root, indented_command(fusion, "tools/ros/tamberlane_ros.py bag tests/"))
        info = run(root, "rosbag info build/imu.bag")
        if "2001 sensor_msgs/Imu messages on /imu0" not in bagged.stdout or \
                "/imu0" not in info.stdout or "sensor_msgs/Imu" not in info.stdout:
            raise SystemExit(f"the page's bag:\n{bagged.stdout}{bagged.stderr}\n{info.stdout}")
    helped = run(root, "scripts/demo --help")
    if "Usage: tamberlane-probe" not in helped.stdout or "Plot of the samples" in helped.stderr:
        raise SystemExit(f"scripts/demo --help printed:\n{helped.stdout}\n{helped.stderr}")
    left = sorted(set(os.listdir(root)) - top_before - {"build"})
    if left:
        raise SystemExit(f"the pages' commands left {left} in the checkout's top folder")
    print(f"the pages' commands: `{record}` and `scripts/demo --help` do as the pages say")


if __name__ == "__main__":
    main()
