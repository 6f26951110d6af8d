"""Checks the Python wheel as pip and a user meet it.

Every wheel: its name's tags (a platform of its own, never "any" nor a
manylinux claim: the library needs the system's libstdc++), a RECORD whose
hashes and sizes match every file, the metadata, and exactly the package,
the library and, built against the SDK, the official openvr_api with its
licence. The Linux wheel is then installed with pip from no index into a
fresh venv and runs the binding's example from another folder against the
simulated runtime, with no setting but the runtime's three variables
(a tree built without the SDK adds its stand-in openvr_api's folder to the
loader's path, since the wheel ships none). No Windows Python runs here:
the Windows wheel is checked by its tags and contents.

    python3 wheel_test.py WHEEL --platform linux_x86_64|win_amd64 [--sdk]
        --example example.py --runtime DIR --work DIR [--stand-in DIR]
"""

import argparse
import base64
import hashlib
import os
import shutil
import subprocess
import sys
import zipfile


def fail(message):
    sys.exit(f"wheel_test.py: {message}")


def check_archive(path, platform, sdk):
    name = os.path.basename(path)
    parts = name[:-len(".whl")].split("-")
    if len(parts) != 5 or parts[2:] != ["py3", "none", platform]:
        fail(f"{name}: tags are {parts[2:]}, not py3-none-{platform}")
    version = parts[1]
    dist_info = f"tamberlane-{version}.dist-info"
    library, openvr_api = {
        "linux_x86_64": ("libtamberlane.so", "libopenvr_api.so"),
        "win_amd64": ("tamberlane.dll", "openvr_api.dll"),
    }[platform]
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
                      "Description-Content-Type: text/markdown", "\n\n# Tamberlane"):
            if field not in metadata:
                fail(f"METADATA of {name} lacks {field!r}")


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
    if arguments.stand_in:
        environment["LD_LIBRARY_PATH"] = arguments.stand_in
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
    parser.add_argument("--stand-in")
    arguments = parser.parse_args()
    check_archive(arguments.wheel, arguments.platform, arguments.sdk)
    if arguments.platform == "linux_x86_64":
        check_installed(arguments.wheel, arguments)
    print(f"{os.path.basename(arguments.wheel)}: passed")


if __name__ == "__main__":
    main()
