#!/bin/sh
# The probe as a shell starts it: with a standard stream closed, ended by
# SIGHUP as a closed terminal ends it, and handed named pipes, which it
# must never wait on. Linux only.
#   shell_cases.sh PROBE WORK FAILING_READ CHATTY_INIT SLOW_TEE  (VR_OVERRIDE and the two
#   others set)
# FAILING_READ, CHATTY_INIT and SLOW_TEE are libraries for LD_PRELOAD: the
# first's read() fails part way through a file named *-eio.csv, the second
# writes a given number of bytes to standard error as the session opens,
# the third slows the probe's tee down.
set -u
probe=$1
work=$2
failing_read=$3
chatty_init=$4
slow_tee=$5
# preloaded SHIM COMMAND...: runs COMMAND with SHIM preloaded (a sanitizer's
# runtime wants to come first; the shim may).
preloaded() {
    shim=$1
    shift
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0 LD_PRELOAD=$shim "$@"
}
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
# Killed while it writes files that did not exist (a signal it does not
# handle, a runtime that aborts the host at open): they stay absent, and
# the next run to them removes the temporary files it left, saying so.
"$probe" --count 100000 --rate 1000 --record killed.csv --plot killed.svg >/dev/null 2>&1 &
pid=$!
sleep 1
kill -USR1 $pid
wait $pid
TAMBERLANE_RUNTIME_ABORT_AT_OPEN=1 "$probe" --count 2 --record aborted.csv >/dev/null 2>&1
for target in killed.csv killed.svg aborted.csv; do
    [ ! -e $target ] || fail "a killed run left $target: $(ls -l $target)"
done
{ "$probe" --count 2 --record killed.csv --plot killed.svg && "$probe" --count 2 --record aborted.csv; } \
    >/dev/null 2>again.err || fail "the runs after the killed ones: exit $?: $(cat again.err)"
[ "$(grep -c 'did not finish' again.err)" -eq 3 ] || fail "the leftovers were not named: $(cat again.err)"
[ -s killed.csv ] && [ -s killed.svg ] && [ -s aborted.csv ] && [ -z "$(ls -A | grep '\.tmp')" ] ||
    fail "after the run: $(ls -A)"

# A runtime that kills the probe as the session opens: its reason, passed
# on by a tee slowed down as on a busy machine, is there when the command
# returns, and the exit code says the signal (128 + SIGABRT's 6).
TAMBERLANE_RUNTIME_ABORT_AT_OPEN=1 preloaded "$slow_tee" "$probe" --count 2 >late.txt 2>&1
code=$?
[ $code -eq 134 ] || fail "an aborted run exited with $code: $(cat late.txt)"
grep -q '^tamberlane runtime: aborting the host' late.txt ||
    fail "the runtime's reason was not there when the command returned: $(cat late.txt)"

# A read error is no end of the file: the analysis and the replay name it,
# with its row, wherever in the file it strikes (after the first row, in
# the middle of a row).
"$probe" --count 200 --rate 1000 --record whole.csv >/dev/null 2>&1 || fail "recording whole.csv"
cp whole.csv rows-eio.csv
middle=$(($(head -n 150 whole.csv | wc -c) + 20))
for after in 0 "$middle"; do
    TAMBERLANE_FAIL_READ_AFTER=$after preloaded "$failing_read" "$probe" --analyze rows-eio.csv \
        >/dev/null 2>eio.err
    code=$?
    [ $code -eq 5 ] && grep -q "cannot analyse rows-eio.csv: row [0-9]*: cannot read it: Input/output error" eio.err ||
        fail "a read error after $after bytes, analysed: exit $code: $(cat eio.err)"
    TAMBERLANE_FAIL_READ_AFTER=$after TAMBERLANE_SIMULATED_HEADSET=replay:rows-eio.csv \
        preloaded "$failing_read" "$probe" --count 2 >/dev/null 2>eio.err
    code=$?
    [ $code -eq 5 ] && grep -q "row [0-9]*: cannot read it: Input/output error" eio.err ||
        fail "a read error after $after bytes, replayed: exit $code: $(cat eio.err)"
done

# A runtime that writes far more than a pipe holds while the session opens:
# every byte reaches standard error, and the run goes on.
TAMBERLANE_CHATTY_INIT_BYTES=140000 preloaded "$chatty_init" timeout 30 "$probe" --count 2 \
    >/dev/null 2>chatty.err
code=$?
[ $code -eq 0 ] || fail "a runtime writing 140,000 bytes at open: exit $code"
[ "$(grep -c '^chatty runtime: ' chatty.err)" -ge 2000 ] || fail "lines were lost: $(wc -c <chatty.err) bytes"

# The tee passes each byte on at once, holding back only what may begin
# its end mark, and outlives Ctrl-C and SIGTERM sent to the whole group.
{ printf 'half a line'; sleep 2; printf ', the rest\n'; } | "$probe" --stderr-tee $$ 2>tee.err >/dev/null &
tee_pid=$!
sleep 1
[ "$(cat tee.err)" = "half a line" ] || fail "the tee held bytes back: '$(cat tee.err)'"
kill -INT "$tee_pid" 2>/dev/null
kill -TERM "$tee_pid" 2>/dev/null
wait
[ "$(cat tee.err)" = "half a line, the rest" ] || fail "the tee lost bytes to a signal: '$(cat tee.err)'"

# A named pipe as the library or an output: refused at once.
mkfifo ff || fail "mkfifo"
timeout 20 "$probe" --library ff >/dev/null 2>ff.err
code=$?
[ $code -eq 3 ] || fail "--library of a named pipe gave exit $code: $(cat ff.err)"
grep -q "not a regular file" ff.err || fail "--library of a named pipe said: $(cat ff.err)"
for option in --record --plot; do
    target=ff
    [ $option = --plot ] && { mkfifo ff.svg; target=ff.svg; }
    timeout 20 "$probe" --count 1 $option $target >/dev/null 2>ff.err
    code=$?
    [ $code -eq 6 ] || fail "$option onto a named pipe nobody reads gave exit $code: $(cat ff.err)"
done

# The loader's own text repeats the path: what a terminal would act on in
# it is escaped there too, and a huge path is cut.
escape=$(printf '\033')
"$probe" --library "$(printf '/x/\033[31m\302\233.so')" >/dev/null 2>esc.err
grep -q "$escape" esc.err && fail "an escape byte reached standard error raw: $(od -c esc.err)"
grep -q "$(printf '\302\233')" esc.err && fail "U+009B reached standard error raw: $(od -c esc.err)"
[ "$(grep -o 'x1B\[31m\\xC2\\x9B' esc.err | wc -l)" -eq 2 ] ||
    fail "the path and the loader's text were not both escaped: $(cat esc.err)"
"$probe" --library "/$(head -c 20000 /dev/zero | tr '\0' d)/lib.so" >/dev/null 2>long.err
[ "$(wc -c <long.err)" -lt 1000 ] || fail "a long path gave $(wc -c <long.err) bytes of error"
echo "closed streams, SIGHUP, named pipes and shown paths: all checks passed"
