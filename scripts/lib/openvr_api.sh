# Which openvr_api lies beside a build tree's programs. A tree built with
# the OpenVR SDK holds the official library there and keeps a copy of it and
# the project's stand-in in folders of their own; a tree built without the
# SDK has only the stand-in.

# openvr_api_file DIR: the library's file name in the tree DIR.
openvr_api_file() {
    if [ -e "$1/bin/tamberlane.dll" ]; then
        echo openvr_api.dll
    else
        echo libopenvr_api.so
    fi
}

# place_openvr_api DIR official|stand-in: puts that one beside DIR's programs.
place_openvr_api() {
    local dir=$1 file
    file=$(openvr_api_file "$dir")
    cp -p "$dir/$2-openvr-api/$file" "$dir/bin/$file"
}

# openvr_api_beside DIR: "official" or "stand-in".
openvr_api_beside() {
    local dir=$1 file
    file=$(openvr_api_file "$dir")
    if [ -f "$dir/official-openvr-api/$file" ] && cmp -s "$dir/official-openvr-api/$file" "$dir/bin/$file"; then
        echo official
    else
        echo stand-in
    fi
}
