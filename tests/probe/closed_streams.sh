#!/bin/sh
# The probe as a shell starts it with a standard stream closed, and ended
# by SIGHUP as a closed terminal ends it. Linux only.
#   closed_streams.sh PROBE WORK  (VR_OVERRIDE and the two others set)
set -u
probe=$1
work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
header="elapsed_s,timestamp_s,gyro_x_rad_s,gyro_y_rad_s,gyro_z_rad_s,accel_x_m_s2,accel_y_m_s2,accel_z_m_s2,complete"

# Standard output closed: the recording keeps its own file, and the table
# goes nowhere rather than into it.
"$probe" --count 3 --record r3.csv >&- 2>/dev/null || fail "exit $? with standard output closed"
[ "$(head -n 1 r3.csv)" = "$header" ] || fail "r3.csv starts with: $(head -n 1 r3.csv)"
[ "$(wc -l <r3.csv)" -eq 4 ] || fail "r3.csv has $(wc -l <r3.csv) lines"

# Standard error closed: the CSV stays samples only.
"$probe" --format csv --count 3 2>&- >o.txt || fail "exit $? with standard error closed"
[ "$(head -n 1 o.txt)" = "$header" ] || fail "o.txt starts with: $(head -n 1 o.txt)"
[ "$(wc -l <o.txt)" -eq 4 ] || fail "o.txt holds more than the samples: $(cat o.txt)"

# SIGHUP during a recording: a complete file, exit 0, no temporary left.
"$probe" --count 100000 --rate 1000 --record hup.csv >/dev/null 2>hup.err &
pid=$!
sleep 1
kill -HUP $pid
wait $pid
code=$?
[ $code -eq 0 ] || fail "SIGHUP gave exit $code: $(cat hup.err)"
[ "$(head -n 1 hup.csv)" = "$header" ] || fail "hup.csv starts with: $(head -n 1 hup.csv)"
[ "$(wc -l <hup.csv)" -gt 10 ] || fail "hup.csv has $(wc -l <hup.csv) lines"
[ -z "$(ls -A | grep '\.tmp$')" ] || fail "a temporary file was left: $(ls -A)"
echo "closed streams and SIGHUP: all checks passed"
