"""A seeded run of tamberlane-probe over thousands of command lines: random
options, values good and bad, outputs onto files, pipes and devices, each
simulated variant. Every run must end on its own with one of the probe's
documented exit codes, and leave no temporary file behind.

    python3 probe_argv.py BUILD_BIN WORK [--runs N] [--seed S]
"""

import argparse
import concurrent.futures
import os
import random
import shutil
import subprocess
import sys

DOCUMENTED = {0, 2, 3, 4, 5, 6, 7}
VARIANTS = ["full", "no-raw-imu", "io-buffers", "steamvr", "poses", "disconnected",
            "pose-invalid", "replay-step:{work}/r.csv", "replay:{work}/missing.csv", "no-such"]


def values(work, binary):
    library = os.path.join(binary, "libtamberlane.so")
    return {
        "--library": [library, os.path.join(binary, "libopenvr_api.so"), f"{work}/missing.so",
                      f"{work}/fifo", work, "", "libtamberlane.so"],
        "--rate": ["1000", "5000", "0", "-1", "1e3", "10001", "0.001x", "", "nan"],
        "--count": ["1", "3", "0", "-2", "99999999999", "x", ""],
        "--source": ["auto", "stream", "exports", "both", ""],
        "--format": ["table", "csv", "json", "xml", ""],
        "--plot": [f"{work}/p.svg", f"{work}/p.txt", "/dev/null", f"{work}/fifo",
                   f"{work}/no-folder/p.svg", f"{work}/r.csv", "-", "", "/dev/full"],
        "--record": [f"{work}/r.csv", f"{work}/r2.csv", "/dev/null", "/dev/full", f"{work}/fifo",
                     f"{work}/read-only.csv", f"{work}/no-folder/r.csv", library, "-", ""],
    }


def command_line(rng, work, binary, probe):
    table = values(work, binary)
    argv = [probe]
    for _ in range(rng.randint(0, 6)):
        roll = rng.random()
        if roll < 0.06:
            argv.append(rng.choice(["--live", "--help", "-h", "--bogus", "--", "-x", "--count="]))
            continue
        option = rng.choice(list(table))
        value = rng.choice(table[option])
        if option in ("--count", "--rate") and rng.random() < 0.7:
            value = "2" if option == "--count" else "2000"
        if rng.random() < 0.3:
            argv.append(f"{option}={value}")
        else:
            argv += [option, value]
    if rng.random() < 0.05:
        argv.append("\x1b[31m\n" + "x" * rng.randint(1, 300))
    return argv


def run_one(job):
    argv, variant, env, work = job
    env = dict(env, TAMBERLANE_SIMULATED_HEADSET=variant)
    try:
        done = subprocess.run(argv, env=env, cwd=work, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=30)
    except subprocess.TimeoutExpired:
        return f"did not end within 30 s: {argv!r} with {variant}"
    if done.returncode not in DOCUMENTED:
        tail = done.stderr.decode(errors="replace")[-400:]
        return f"exit {done.returncode}: {argv!r} with {variant}\n{tail}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("work")
    parser.add_argument("--runs", type=int, default=3000)
    parser.add_argument("--seed", type=int, default=1)
    options = parser.parse_args()
    binary = os.path.abspath(options.binary)
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.mkfifo(os.path.join(work, "fifo"))
    with open(os.path.join(work, "read-only.csv"), "w") as file:
        file.write("keep\n")
    os.chmod(os.path.join(work, "read-only.csv"), 0o444)
    subprocess.run([os.path.join(binary, "tamberlane-probe"), "--count", "5", "--rate", "2000",
                    "--record", os.path.join(work, "r.csv")], check=True, cwd=work,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, VR_OVERRIDE=f"{binary}/runtime",
                            VR_CONFIG_PATH=f"{binary}/runtime", VR_LOG_PATH=f"{binary}/runtime"))
    env = dict(os.environ, VR_OVERRIDE=f"{binary}/runtime", VR_CONFIG_PATH=f"{binary}/runtime",
               VR_LOG_PATH=f"{binary}/runtime", TMPDIR=work)
    rng = random.Random(options.seed)
    probe = os.path.join(binary, "tamberlane-probe")
    jobs = [(command_line(rng, work, binary, probe), rng.choice(VARIANTS).format(work=work), env,
             work) for _ in range(options.runs)]
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for failure in pool.map(run_one, jobs):
            if failure:
                failures.append(failure)
    left = [name for name in os.listdir(work) if name.endswith(".tmp")]
    if left:
        failures.append(f"temporary files left: {left}")
    for failure in failures[:20]:
        print("FAILED:", failure, file=sys.stderr)
    print(f"{options.runs} command lines from seed {options.seed}: "
          f"{'all ended with a documented exit code' if not failures else f'{len(failures)} failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
