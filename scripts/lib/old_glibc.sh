# The Linux wheel's library, built for the Linux machines people have: in a
# Debian 11 root (glibc 2.31, gcc 10), kept in the build folder between
# runs, from the very compile and link commands a Release tree runs (only
# the library: Debian 11's cmake and C++ library are too old for the rest).
# Needs root (debootstrap and chroot) and the tree's sources at their paths.

OLD_GLIBC_SUITE=bullseye
OLD_GLIBC_MIRROR=http://deb.debian.org/debian

# old_glibc_possible: whether this machine can build it; says why not.
old_glibc_possible() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "not root: debootstrap and chroot need root" >&2
        return 1
    fi
    command -v debootstrap >/dev/null && command -v chroot >/dev/null || {
        echo "debootstrap or chroot is missing (Debian's debootstrap holds the first)" >&2
        return 1
    }
}

# old_glibc_root ROOT: makes the Debian 11 root unless it holds a compiler
# already. Mostly a download: scripts/test starts it early, beside the builds.
old_glibc_root() {
    local root=${1:?}
    [ "$root" != / ] || return 1
    [ -x "$root/usr/bin/g++" ] && return 0
    rm -rf "$root"
    mkdir -p "$(dirname "$root")"
    debootstrap --variant=minbase --include=g++ "$OLD_GLIBC_SUITE" "$root" "$OLD_GLIBC_MIRROR" \
        >"$root.log" 2>&1 || {
        tail -n 20 "$root.log" >&2
        echo "debootstrap of $OLD_GLIBC_SUITE into $root failed; its log is $root.log" >&2
        return 1
    }
}

# old_glibc_library TREE ROOT SDK OUT: builds TREE's libtamberlane.so in ROOT
# (made first when it holds no compiler) and copies it to OUT.
old_glibc_library() {
    local tree=$1 root=${2:?} sdk=$3 out=$4
    old_glibc_root "$root" || return 1
    # The commands name the sources, the SDK's headers and the tree by their
    # absolute paths: the root gets copies at the same paths.
    local copy=$root$tree
    rm -rf "$root$TAMBERLANE_ROOT" "$root$sdk" "$copy"
    mkdir -p "$root$TAMBERLANE_ROOT" "$root$sdk" "$copy"
    cp -r "$TAMBERLANE_ROOT/include" "$TAMBERLANE_ROOT/src" "$TAMBERLANE_ROOT/openvr_extension" \
        "$root$TAMBERLANE_ROOT/"
    cp -r "$sdk/headers" "$root$sdk/"
    cp -r "$tree/exports" "$tree/stand-in-openvr-api" "$copy/"
    (cd "$tree" && ninja -t commands tamberlane) |
        grep -E 'src/CMakeFiles/tamberlane\.dir/.* -c |-o bin/libtamberlane\.so ' >"$copy/commands.sh"
    [ -s "$copy/commands.sh" ] || {
        echo "no commands for the library in $tree" >&2
        return 1
    }
    (cd "$tree" && find src -type d) | (cd "$copy" && xargs mkdir -p)
    mkdir -p "$copy/bin"
    chroot "$root" /bin/sh -c "cd '$tree' && set -e && . ./commands.sh" >"$copy.log" 2>&1 || {
        tail -n 20 "$copy.log" >&2
        echo "building the library in $root failed; its log is $copy.log" >&2
        return 1
    }
    mkdir -p "$(dirname "$out")"
    cp "$copy/bin/libtamberlane.so" "$out"
}
