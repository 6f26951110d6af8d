"""What the ROS tool finds before it works: ROS 1's Python packages in the
system Python, the Tamberlane binding, the probe and the library."""
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# In the Linux archive this folder is PREFIX/share/doc/Tamberlane/tools/ros,
# beside the bindings folder and five levels under the prefix; in a
# checkout it is tools/ros, the bindings two levels up too.
BINDING_FOLDER = os.path.join(HERE, "..", "..", "bindings", "python")
ARCHIVE_PREFIX = os.path.join(HERE, *[".."] * 5)

ROS_PACKAGES = "ros-core python3-rosbag python3-rospy python3-sensor-msgs"


class SetupError(RuntimeError):
    """Something the tool needs is missing; the message says what to do."""


def import_ros():
    """rosbag, rospy and sensor_msgs.msg, or a SetupError naming the install."""
    try:
        import rosbag
        import rospy
        import sensor_msgs.msg
    except ImportError as error:
        python = os.path.realpath(sys.executable)
        advice = ("" if python.startswith("/usr/bin/") else
                  f"; this is {sys.executable}, not the system Python that Debian's ROS packages "
                  "live in: run it with /usr/bin/python3 (a virtual environment's or pyenv's "
                  "Python does not see them, and pip cannot install them)")
        raise SetupError(f"ROS 1's Python packages are not importable ({error}): on Debian 12, "
                         f"as root, apt-get install {ROS_PACKAGES}{advice}") from error
    return rosbag, rospy, sensor_msgs.msg


def import_binding():
    """The tamberlane module: beside this tool in the archive or the
    checkout, else wherever Python finds it (an installed wheel)."""
    if os.path.exists(os.path.join(BINDING_FOLDER, "tamberlane.py")):
        sys.path.insert(0, os.path.abspath(BINDING_FOLDER))
    try:
        import tamberlane
    except ImportError as error:
        raise SetupError(f"cannot import the Tamberlane binding ({error}): it is looked for in "
                         f"{os.path.abspath(BINDING_FOLDER)}, then on Python's path; run the tool "
                         "from the Linux archive, or set PYTHONPATH to the folder that holds "
                         "tamberlane.py") from error
    return tamberlane


def find_probe(given):
    """The tamberlane-probe to run: `given`, the archive's, or the PATH's."""
    if given:
        return given
    archived = os.path.join(ARCHIVE_PREFIX, "bin", "tamberlane-probe")
    if os.path.exists(archived):
        return os.path.abspath(archived)
    found = shutil.which("tamberlane-probe")
    if found:
        return found
    raise SetupError("cannot find tamberlane-probe: not in the archive beside this tool "
                     f"({os.path.abspath(archived)}) nor on PATH; give --probe PATH")


def find_library(given):
    """The library's path, or None for the binding's own search."""
    if given:
        return given
    archived = os.path.join(ARCHIVE_PREFIX, "lib", "libtamberlane.so")
    if not os.environ.get("TAMBERLANE_LIBRARY") and os.path.exists(archived):
        return os.path.abspath(archived)
    return None
