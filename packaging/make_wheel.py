"""Writes the Python wheel of the Tamberlane binding with its native library.

A wheel is a ZIP: the package, then NAME-VERSION.dist-info with METADATA,
WHEEL and a RECORD of every file's hash. It is written with the standard
library alone, so that it builds offline with any Python 3. The entries
are sorted and dated 1980-01-01, so that the same inputs give the same
bytes.

    python3 make_wheel.py --version 0.1.0 --platform linux_x86_64 \\
        --binding bindings/python/tamberlane.py --library libtamberlane.so \\
        [--openvr-api libopenvr_api.so --openvr-api-license LICENSE] \\
        --readme README.md --license LICENSE --out dist
"""

import argparse
import base64
import hashlib
import os
import sys
import zipfile

NAME = "tamberlane"
SUMMARY = "VR headset status and IMU samples from OpenVR, for Python (ctypes)"
PLATFORMS = ("linux_x86_64", "win_amd64")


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
    tag = f"py3-none-{arguments.platform}"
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
        readme = f.read()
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
    except OSError as error:
        sys.exit(f"make_wheel.py: {error}")


if __name__ == "__main__":
    main()
