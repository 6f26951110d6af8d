#!/bin/sh
# Runs the probe against the simulated runtime in this folder.
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$here/vr-config" "$here/vr-log"
VR_OVERRIDE="$here/runtime" VR_CONFIG_PATH="$here/vr-config" VR_LOG_PATH="$here/vr-log" \
    exec "$here/tamberlane-probe" "$@"
