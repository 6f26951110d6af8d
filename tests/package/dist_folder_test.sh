#!/bin/sh
# scripts/package writes only into a folder of its own files: one holding
# anything else, even a file named as its own are or a name with two
# leading dots, is refused before anything is built, and nothing in it is
# touched.
#   dist_folder_test.sh WORK PACKAGE
set -u
work=$1
package=$2
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
for name in keep-me.txt tamberlane-mine-0.0.1-py3-none-any.whl ..keep .hidden; do
    rm -rf "$work" && mkdir -p "$work/dist" || exit 1
    echo keep >"$work/dist/$name"
    if TAMBERLANE_DIST_DIR="$work/dist" "$package" 2>"$work/err"; then
        fail "a folder holding $name was written into"
    fi
    grep -q "holds $name, which this command did not write" "$work/err" ||
        fail "$name: $(cat "$work/err")"
    [ "$(cat "$work/dist/$name")" = keep ] || fail "$name was touched"
    [ "$(ls -A "$work/dist")" = "$name" ] || fail "the folder changed: $(ls -A "$work/dist")"
done
# A file SHA256SUMS lists but whose bytes changed is no longer the command's.
rm -rf "$work" && mkdir -p "$work/dist" || exit 1
echo one >"$work/dist/tamberlane-0.1.0-linux64.tar.gz"
(cd "$work/dist" && sha256sum -- tamberlane-0.1.0-linux64.tar.gz >SHA256SUMS)
echo changed >"$work/dist/tamberlane-0.1.0-linux64.tar.gz"
if TAMBERLANE_DIST_DIR="$work/dist" "$package" 2>"$work/err"; then
    fail "a changed release file was replaced"
fi
grep -q "holds tamberlane-0.1.0-linux64.tar.gz, which this command did not write" "$work/err" ||
    fail "changed file: $(cat "$work/err")"
echo "scripts/package: refuses every folder holding what it did not write"
