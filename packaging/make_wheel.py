"""Writes the Python wheel of the Tamberlane binding with its native library.

A wheel is a ZIP: the package, then NAME-VERSION.dist-info with METADATA,
WHEEL and a RECORD of every file's hash. It is written with the standard
library (and, for Linux, binutils' objdump), so that it builds offline
with any Python 3. The entries are sorted and dated 1980-01-01, so that
the same inputs give the same bytes. The description is the Python page,
its relative links made text (they would not resolve on an index).

A Linux wheel is tagged manylinux_2_N_x86_64, N being the newest glibc
symbol version the library and the bundled openvr_api need; it is refused
when the library needs a shared library other than glibc's and
libopenvr_api.so, or when no openvr_api is given, since the library cannot
load without it.

    python3 make_wheel.py --version 0.1.0 --platform linux|win_amd64 \\
        --binding bindings/python/tamberlane.py --library libtamberlane.so \\
        [--openvr-api libopenvr_api.so --openvr-api-license LICENSE] \\
        --readme docs/python.md --license LICENSE --out dist
"""

import argparse
import base64
import hashlib
import os
import re
import subprocess
import sys
import zipfile

NAME = "tamberlane"
SUMMARY = "VR headset status and IMU samples from OpenVR, for Python (ctypes)"
PLATFORMS = ("linux", "win_amd64")
# What a manylinux wheel's libraries may need besides what they bring.
GLIBC_LIBRARIES = {"libc.so.6", "libm.so.6", "libdl.so.2", "librt.so.1", "libpthread.so.0",
                   "ld-linux-x86-64.so.2"}


class Refused(Exception):
    """The wheel would not be one a user could install and load."""


def objdump(option, path):
    result = subprocess.run(["objdump", option, path], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        raise Refused(f"objdump {option} {path} failed: {result.stderr.strip()}")
    return result.stdout


def newest_glibc(path):
    """The highest N of the GLIBC_2.N versions `path` needs."""
    versions = [int(minor) for minor in re.findall(r"\(GLIBC_2\.(\d+)", objdump("-T", path))]
    return max(versions, default=17)


def linux_platform(library, openvr_api):
    if not openvr_api:
        raise Refused(f"{os.path.basename(library)} cannot load without libopenvr_api.so "
                      "beside it, and no openvr_api was given: build against the OpenVR SDK "
                      "(TAMBERLANE_OPENVR_SDK_DIR) for a Linux wheel")
    needed = set(re.findall(r"NEEDED\s+(\S+)", objdump("-p", library)))
    foreign = needed - GLIBC_LIBRARIES - {os.path.basename(openvr_api)}
    if foreign:
        raise Refused(f"{os.path.basename(library)} needs {', '.join(sorted(foreign))}, which a "
                      "manylinux wheel may not rely on: link the C++ runtime statically")
    return f"manylinux_2_{max(newest_glibc(library), newest_glibc(openvr_api))}_x86_64"


def description(page):
    """The page with its relative links made text: [label](path) -> label."""
    return re.sub(r"(?<!!)\[([^\]]*)\]\((?![a-z]+:)[^)\n]*\)", r"\1", page)


def record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}"


def metadata(version, readme):
    return (
        "Metadata-Version: 2.1\n"
        f"Name: {NAME}\n"
        f"Version: {version}\n"
        f"Summary: {SUMMARY}\n"
        "License: BSD-3-Clause\n"
        "Requires-Python: >=3.7\n"
        "Classifier: License :: OSI Approved :: BSD License\n"
        "Classifier: Programming Language :: Python :: 3\n"
        "Description-Content-Type: text/markdown\n"
        "\n" + readme)


def wheel_file(tag):
    return ("Wheel-Version: 1.0\n"
            "Generator: tamberlane make_wheel.py\n"
            # Native files inside: the package belongs in platlib.
            "Root-Is-Purelib: false\n"
            f"Tag: {tag}\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def build(arguments):
    platform = (linux_platform(arguments.library, arguments.openvr_api)
                if arguments.platform == "linux" else arguments.platform)
    tag = f"py3-none-{platform}"
    dist_info = f"{NAME}-{arguments.version}.dist-info"
    # (path in the wheel, bytes, executable)
    files = [(f"{NAME}/__init__.py", read(arguments.binding), False),
             (f"{NAME}/{os.path.basename(arguments.library)}", read(arguments.library), True)]
    if arguments.openvr_api:
        files.append((f"{NAME}/{os.path.basename(arguments.openvr_api)}",
                      read(arguments.openvr_api), True))
        files.append((f"{NAME}/OPENVR_API-LICENSE.txt", read(arguments.openvr_api_license), False))
    files.sort()
    with open(arguments.readme, encoding="utf-8") as f:
        readme = description(f.read())
    files += [(f"{dist_info}/LICENSE", read(arguments.license), False),
              (f"{dist_info}/METADATA", metadata(arguments.version, readme).encode(), False),
              (f"{dist_info}/WHEEL", wheel_file(tag).encode(), False)]
    record_path = f"{dist_info}/RECORD"
    record = "\n".join([record_line(path, data) for path, data, _ in files] +
                       [f"{record_path},,"]) + "\n"
    files.append((record_path, record.encode(), False))

    os.makedirs(arguments.out, exist_ok=True)
    target = os.path.join(arguments.out, f"{NAME}-{arguments.version}-{tag}.whl")
    temporary = target + ".part"
    with zipfile.ZipFile(temporary, "w", zipfile.ZIP_DEFLATED) as archive:
        for path, data, executable in files:
            entry = zipfile.ZipInfo(path, date_time=(1980, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.external_attr = (0o100755 if executable else 0o100644) << 16
            archive.writestr(entry, data)
    os.replace(temporary, target)
    return target


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--version", required=True)
    parser.add_argument("--platform", required=True, choices=PLATFORMS)
    parser.add_argument("--binding", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--openvr-api")
    parser.add_argument("--openvr-api-license")
    parser.add_argument("--readme", required=True)
    parser.add_argument("--license", required=True)
    parser.add_argument("--out", required=True)
    arguments = parser.parse_args()
    if bool(arguments.openvr_api) != bool(arguments.openvr_api_license):
        parser.error("--openvr-api and --openvr-api-license go together")
    try:
        print(build(arguments))
    except (OSError, Refused) as error:
        sys.exit(f"make_wheel.py: no wheel written: {error}")


if __name__ == "__main__":
    main()
