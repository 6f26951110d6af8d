# Shared by the project's commands: installs what is missing (as root) or
# names it (otherwise), and configures and builds one platform.

TAMBERLANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# What each command needs, as "TOOL:DEBIAN-PACKAGE": TOOL is a command to
# find on PATH, or a file that must exist.
BUILD_TOOLS=(cmake:cmake ninja:ninja-build make:make g++:g++
    /usr/src/googletest/CMakeLists.txt:googletest)
BINDING_TOOLS=(mcs:mono-mcs mono:mono-runtime python3:python3 pkg-config:pkg-config)
WINDOWS_TOOLS=(x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix wine:wine
    /usr/lib/wine/wine64:wine64 llvm-dlltool:llvm lld-link:lld clang:clang)
# ROS 1 for the ROS tool's suite: in the system Python, where Debian puts it.
ROS_TOOLS=(roscore:ros-core rosbag:python3-rosbag rostopic:python3-rostopic
    /usr/lib/python3/dist-packages/rospy/__init__.py:python3-rospy
    /usr/lib/python3/dist-packages/sensor_msgs/__init__.py:python3-sensor-msgs)
CHECK_TOOLS=(valgrind:valgrind clang-format:clang-format tmux:tmux
    /usr/share/i18n/locales/de_DE:locales)
# libFuzzer's runtime is a package of its own, which clang does not pull in
# without its recommendations.
FUZZ_TOOLS=(clang++:clang
    /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a:libclang-rt-14-dev)

# ensure_tools TOOL:PACKAGE...: checks for the tools themselves, not for a
# package database. What is missing is installed with apt-get on a
# Debian-like system when run as root; otherwise it is named, and the
# command stops.
ensure_tools() {
    local missing_tools=() missing_packages=()
    local entry tool
    for entry in "$@"; do
        tool=${entry%%:*}
        if [[ $tool == /* ]]; then
            [ -e "$tool" ] && continue
        elif command -v "$tool" >/dev/null 2>&1; then
            continue
        fi
        missing_tools+=("$tool")
        missing_packages+=("${entry#*:}")
    done
    [ ${#missing_tools[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing: ${missing_tools[*]}" >&2
        echo "On Debian or Ubuntu: sudo apt-get install ${missing_packages[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing_packages[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    local log=/tmp/tamberlane-apt.log
    if ! apt-get install -y --no-install-recommends "${missing_packages[@]}" >"$log" 2>&1; then
        apt-get update >>"$log" 2>&1
        apt-get install -y --no-install-recommends "${missing_packages[@]}" >>"$log" 2>&1 || {
            echo "apt-get failed; see $log" >&2
            tail -n 20 "$log" >&2
            exit 1
        }
    fi
}

# project_version: the version the top CMakeLists.txt declares.
project_version() {
    sed -n 's/^project(Tamberlane VERSION \([0-9.]*\).*/\1/p' "$TAMBERLANE_ROOT/CMakeLists.txt"
}

# project_url: where the project is published, as the top CMakeLists.txt
# declares it; the packages' documentation links start there.
project_url() {
    sed -n 's/.*HOMEPAGE_URL "\([^"]*\)".*/\1/p' "$TAMBERLANE_ROOT/CMakeLists.txt"
}

# ensure_python_venv: the wheel's suite installs it into a fresh venv. A
# Debian system Python has venv and ensurepip only with python3-venv; any
# other python3 first on the PATH brings its own.
ensure_python_venv() {
    if python3 -c 'import ensurepip, venv' >/dev/null 2>&1; then
        return 0
    fi
    ensure_tools "$(python3 -c 'import sys; print("/usr/lib/python%d.%d/ensurepip/__init__.py" % sys.version_info[:2])'):python3-venv"
}

# Wine creates its prefix on first use; keep it quiet and without the
# Mono and Gecko installers, which this project does not need.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# build_tree DIR [CMAKE ARGUMENTS...]: configures and builds DIR, quietly
# unless something fails.
build_tree() {
    local dir=$1
    shift
    mkdir -p "$dir"
    if ! { cmake -S "$TAMBERLANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" &&
        cmake --build "$dir" --parallel; } >"$dir/build.log" 2>&1; then
        tail -n 40 "$dir/build.log" >&2
        if grep -q -e "is different than the directory" -e "does not match the source" "$dir/build.log"; then
            echo "The build folder $dir was made for another checkout (copied along with it?);" \
                "delete it and run again: rm -rf $dir" >&2
            exit 1
        fi
        echo "The build in $dir failed; the whole log is $dir/build.log" >&2
        exit 1
    fi
}

# prepare_wine / release_wine: one Wine server for a tree's suites. The
# prefix is created once (on a machine that never ran Wine, parallel first
# starts race to create it), and the server and Wine's helper processes
# start here, with their output going nowhere: started by the first suite,
# they would hold that suite's output pipe open, and CTest would wait for
# them until the last Wine process of the tree had ended.
prepare_wine() {
    # The server starts in the prefix's folder, which must exist; one that
    # already runs is left as it is.
    mkdir -p "${WINEPREFIX:-$HOME/.wine}"
    wineserver --persistent >/dev/null 2>&1 </dev/null || true
    if ! wineboot --init >/dev/null 2>&1 </dev/null; then
        echo "wineboot --init failed; Wine cannot run the Windows suites" >&2
        exit 1
    fi
    # Right after a new prefix, a program can still fail at once, with no
    # word, while Wine's services start (a fresh machine's first suite did):
    # one program run to its end first.
    local try
    for try in 1 2 3 4 5; do
        if wine cmd /c exit 0 >/dev/null 2>&1 </dev/null; then
            return 0
        fi
        sleep "$try"
    done
    echo "Wine starts no program; it cannot run the Windows suites" >&2
    exit 1
}

release_wine() {
    wineserver --kill >/dev/null 2>&1 || true
    # Until it is gone: the next tree's server must not start beside a
    # dying one, whose clients fail at once.
    wineserver --wait >/dev/null 2>&1 || true
}

