#!/usr/bin/env python3
"""The probe in flat memory. Its chart: an hour at 1 kHz through the probe
(a stream recording of the stepped simulated headset, played back as a
step replay, which runs as fast as it is read), with and without --plot,
and the chart of ten seconds beside the chart of the hour. Its run:
100,000, a million and ten million samples of the live stepped stream,
the peak the same for each.

    probe_memory.py BIN WORK    (BIN: a build's bin folder)
"""
import os
import subprocess
import sys


def peak_kib(command, environment):
    """The peak resident memory of `command`, run in a process of its own."""
    measure = ("import resource, subprocess, sys\n"
               "code = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL,"
               " stderr=subprocess.DEVNULL).returncode\n"
               "print(code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)\n")
    result = subprocess.run([sys.executable, "-c", measure, *command], env=environment,
                            capture_output=True, text=True, check=True)
    code, kib = result.stdout.split()
    if code != "0":
        sys.exit(f"probe_memory.py: {' '.join(command)} failed ({code})")
    return int(kib)


def main():
    bin_folder, work = (os.path.abspath(path) for path in sys.argv[1:3])
    os.makedirs(work, exist_ok=True)
    probe = os.path.join(bin_folder, "tamberlane-probe")
    runtime = os.path.join(bin_folder, "runtime")
    environment = dict(os.environ, VR_OVERRIDE=runtime, VR_CONFIG_PATH=work, VR_LOG_PATH=work)
    rows = {}
    for name, samples in (("ten seconds", 10000), ("an hour", 3600000)):
        recording = os.path.join(work, f"memory-{samples}.csv")
        subprocess.run([probe, "--source", "stream", "--count", str(samples), "--rate", "1000",
                        "--format", "csv", "--record", recording],
                       env=dict(environment, TAMBERLANE_SIMULATED_HEADSET="steamvr",
                                TAMBERLANE_SIMULATED_STEP_HZ="1000"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        replay = dict(environment, TAMBERLANE_SIMULATED_HEADSET="replay-step:" + recording)
        run = [probe, "--source", "stream", "--count", str(samples), "--rate", "10000",
               "--format", "csv"]
        chart = os.path.join(work, f"memory-{samples}.svg")
        without = peak_kib(run, replay)
        with_plot = peak_kib(run + ["--plot", chart], replay)
        rows[name] = (without, with_plot, os.path.getsize(chart))
        os.remove(recording)
    live = dict(environment, TAMBERLANE_SIMULATED_HEADSET="steamvr",
                TAMBERLANE_SIMULATED_STEP_HZ="1000")
    peaks = {samples: peak_kib([probe, "--source", "stream", "--count", str(samples), "--rate",
                                "10000", "--format", "csv"], live)
             for samples in (100000, 1000000, 10000000)}
    print("\n| Samples of the live stream | peak |")
    print("|---:|---:|")
    for samples, kib in peaks.items():
        print(f"| {samples:,} | {kib / 1024:.1f} MB |")
    print("\n| Run | peak without --plot | with --plot | the plot adds | SVG |")
    print("|---|---:|---:|---:|---:|")
    for name, (without, with_plot, size) in rows.items():
        # Peaks a few pages apart are the same: never "-0.0 MB".
        adds = max(with_plot - without, 0)
        print(f"| {name} at 1 kHz | {without / 1024:.1f} MB | {with_plot / 1024:.1f} MB | "
              f"{adds / 1024:.1f} MB | {size / 1024:.1f} KB |")


if __name__ == "__main__":
    main()
