# Shared by the project's commands: installs what is missing (as root) or
# names it (otherwise), and configures and builds one platform.

TAMBERLANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# ensure_packages PACKAGE...: installs the Debian packages that are missing.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages: ${missing[*]}" >&2
        echo "Install them first: sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/tamberlane-apt.log 2>&1; then
        apt-get update >>/tmp/tamberlane-apt.log 2>&1
        apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/tamberlane-apt.log 2>&1 || {
            echo "apt-get failed; see /tmp/tamberlane-apt.log" >&2
            tail -n 20 /tmp/tamberlane-apt.log >&2
            exit 1
        }
    fi
}

BUILD_PACKAGES=(cmake ninja-build g++ googletest)
BINDING_PACKAGES=(mono-mcs mono-runtime python3 pkg-config)
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine wine64)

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
        echo "The build in $dir failed; the whole log is $dir/build.log" >&2
        exit 1
    fi
}
