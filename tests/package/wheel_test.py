"""Checks the Python wheel as PyPI, pip and a user meet it.

Every wheel: its name's tags (a platform of its own, never "any"), a RECORD
whose hashes and sizes match every file, the metadata (the Python page as
its description), and exactly the package, the library and, built against
the SDK, the official openvr_api with its licence. A Linux wheel's tag is
manylinux_2_N_x86_64, N read here with objdump as the newest glibc symbol
version its two libraries need, and the library needs no shared library
but glibc's and openvr_api. It is then installed with pip from no index
into a fresh venv and runs the binding's example from another folder
against the simulated runtime, with no setting but the runtime's three
variables. No Windows Python runs here: the Windows wheel is checked by its
tags and contents.

    python3 wheel_test.py WHEEL|FOLDER --platform linux|win_amd64 [--sdk]
        --example example.py --runtime DIR --work DIR
"""

import argparse
import base64
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

GLIBC_LIBRARIES = {"libc.so.6", "libm.so.6", "libdl.so.2", "librt.so.1", "libpthread.so.0",
                   "ld-linux-x86-64.so.2"}


def fail(message):
    sys.exit(f"wheel_test.py: {message}")


def objdump(option, path):
    result = subprocess.run(["objdump", option, path], capture_output=True, text=True)
    if result.returncode != 0:
        fail(f"objdump {option} {path} failed:\n{result.stderr}")
    return result.stdout


def manylinux_tag(archive, library, openvr_api):
    """The tag the wheel's two libraries call for, read from the files."""
    with tempfile.TemporaryDirectory() as folder:
        newest = 17
        for name in (library, openvr_api):
            path = archive.extract(f"tamberlane/{name}", folder)
            versions = re.findall(r"\(GLIBC_2\.(\d+)", objdump("-T", path))
            newest = max([newest] + [int(v) for v in versions])
            if name == library:
                needed = set(re.findall(r"NEEDED\s+(\S+)", objdump("-p", path)))
                if needed - GLIBC_LIBRARIES - {openvr_api}:
                    fail(f"{library} needs {sorted(needed - GLIBC_LIBRARIES - {openvr_api})}, "
                         "which a manylinux wheel may not rely on")
    return f"manylinux_2_{newest}_x86_64"


def check_archive(path, platform, sdk):
    name = os.path.basename(path)
    parts = name[:-len(".whl")].split("-")
    library, openvr_api = {
        "linux": ("libtamberlane.so", "libopenvr_api.so"),
        "win_amd64": ("tamberlane.dll", "openvr_api.dll"),
    }[platform]
    if platform == "linux":
        if not sdk:
            fail(f"{name}: a Linux wheel without openvr_api cannot load; none should be written")
        with zipfile.ZipFile(path) as archive:
            platform = manylinux_tag(archive, library, openvr_api)
    if len(parts) != 5 or parts[2:] != ["py3", "none", platform]:
        fail(f"{name}: tags are {parts[2:]}, not py3-none-{platform}")
    version = parts[1]
    dist_info = f"tamberlane-{version}.dist-info"
    expected = {"tamberlane/__init__.py", f"tamberlane/{library}", f"{dist_info}/LICENSE",
                f"{dist_info}/METADATA", f"{dist_info}/WHEEL", f"{dist_info}/RECORD"}
    if sdk:
        expected |= {f"tamberlane/{openvr_api}", "tamberlane/OPENVR_API-LICENSE.txt"}
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        if names != expected:
            fail(f"{name} holds {sorted(names)}, expected {sorted(expected)}")
        record = archive.read(f"{dist_info}/RECORD").decode().splitlines()
        listed = {}
        for line in record:
            file, digest, size = line.rsplit(",", 2)
            listed[file] = (digest, size)
        for file in names - {f"{dist_info}/RECORD"}:
            data = archive.read(file)
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=")
            if listed.get(file) != ("sha256=" + digest.decode(), str(len(data))):
                fail(f"RECORD of {name} does not match {file}")
        wheel = archive.read(f"{dist_info}/WHEEL").decode()
        if "Root-Is-Purelib: false" not in wheel or f"Tag: py3-none-{platform}" not in wheel:
            fail(f"WHEEL of {name}:\n{wheel}")
        metadata = archive.read(f"{dist_info}/METADATA").decode()
        for field in ("Metadata-Version: 2.1", "Name: tamberlane", f"Version: {version}",
                      "Summary: ", "License: BSD-3-Clause", "Requires-Python: >=3.7",
                      "Description-Content-Type: text/markdown", "\n\n# Python\n"):
            if field not in metadata:
                fail(f"METADATA of {name} lacks {field!r}")
        # Relative links would not resolve on an index.
        if re.search(r"\]\((?![a-z]+:)", metadata):
            fail(f"METADATA of {name} holds relative links:\n{metadata}")


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    if result.returncode != 0:
        fail(f"{' '.join(command)} failed ({result.returncode}):\n{result.stdout}\n{result.stderr}")
    return result.stdout


def check_installed(path, arguments):
    work = arguments.work
    shutil.rmtree(work, ignore_errors=True)
    venv = os.path.join(work, "venv")
    run([sys.executable, "-m", "venv", venv])
    python = os.path.join(venv, "bin", "python")
    run([python, "-m", "pip", "install", "--no-index", "--quiet", path])
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)
    shutil.copy(arguments.example, elsewhere)
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("PYTHONPATH", "TAMBERLANE_LIBRARY", "LD_LIBRARY_PATH")}
    environment["VR_OVERRIDE"] = arguments.runtime
    for variable in ("VR_CONFIG_PATH", "VR_LOG_PATH"):
        folder = os.path.join(work, variable.lower())
        os.makedirs(folder)
        environment[variable] = folder
    output = run([python, os.path.basename(arguments.example)], cwd=elsewhere, env=environment)
    if "Driver: tamberlane_simulator" not in output or "Complete: True" not in output:
        fail(f"the installed wheel's example printed:\n{output}")
    imported = run([python, "-c", "import tamberlane; print(tamberlane.__file__)"],
                   cwd=elsewhere, env=environment)
    if not imported.strip().startswith(venv):
        fail(f"the example imported tamberlane from {imported.strip()}, not from the venv")
    # TAMBERLANE_LIBRARY still wins over the bundled library.
    environment["TAMBERLANE_LIBRARY"] = os.path.join(work, "no-such-library.so")
    result = subprocess.run([python, os.path.basename(arguments.example)], cwd=elsewhere,
                            env=environment, capture_output=True, text=True)
    if result.returncode == 0 or "no-such-library.so" not in result.stderr:
        fail(f"TAMBERLANE_LIBRARY did not override the bundled library:\n{result.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("wheel")
    parser.add_argument("--platform", required=True)
    parser.add_argument("--sdk", action="store_true")
    parser.add_argument("--example")
    parser.add_argument("--runtime")
    parser.add_argument("--work")
    arguments = parser.parse_args()
    wheel = arguments.wheel
    if os.path.isdir(wheel):
        found = glob.glob(os.path.join(wheel, "*.whl"))
        if len(found) != 1:
            fail(f"{wheel} holds {found}, not one wheel")
        wheel = found[0]
    check_archive(wheel, arguments.platform, arguments.sdk)
    if arguments.platform == "linux":
        check_installed(wheel, arguments)
    print(f"{os.path.basename(wheel)}: passed")


if __name__ == "__main__":
    main()
