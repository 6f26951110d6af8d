# A table of a command's phases and their wall times, printed when the
# command ends, whether it passed or not, so that the cost of every change
# shows in CI's log.

# start_phase_table FILE: phases are noted in FILE (phases run in the
# background add theirs there too).
start_phase_table() {
    PHASE_TABLE=$1
    PHASE_TABLE_START=$EPOCHREALTIME
    : >"$PHASE_TABLE"
    trap 'end_background_jobs; print_phase_table' EXIT
}

# note_phase NAME START: notes NAME as having run from START (an
# EPOCHREALTIME) until now.
note_phase() {
    note_row "$1" "$(awk -v start="$2" -v end="$EPOCHREALTIME" 'BEGIN { printf "%.1f", end - start }')"
}

# note_row NAME VALUE: a row of the table that is not a time, such as a count.
note_row() {
    printf '%s\t%s\n' "$1" "$2" >>"$PHASE_TABLE"
}

# phase NAME COMMAND...: runs COMMAND and notes its wall time. A failing
# COMMAND ends the script, as it would without this.
phase() {
    local name=$1 start=$EPOCHREALTIME
    shift
    "$@"
    note_phase "$name" "$start"
}

print_phase_table() {
    [ -n "${PHASE_TABLE:-}" ] && [ -f "$PHASE_TABLE" ] || return 0
    echo
    echo "Phase                                          Wall time (s)"
    awk -F '\t' '{ printf "%-46s %8s\n", $1, $2 }' "$PHASE_TABLE"
    awk -v start="$PHASE_TABLE_START" -v end="$EPOCHREALTIME" \
        'BEGIN { printf "%-46s %8.1f\n", "all, from the first phase", end - start }'
}

# in_background PID_VARIABLE COMMAND...: starts COMMAND in a process group
# of its own and names its process in PID_VARIABLE, so that if the script
# stops first, everything it started (CTest, Wine) stops with it.
BACKGROUND_GROUPS=()
in_background() {
    local variable=$1
    shift
    set -m
    "$@" &
    printf -v "$variable" '%s' "$!"
    set +m
    BACKGROUND_GROUPS+=("$!")
}

end_background_jobs() {
    local group
    for group in "${BACKGROUND_GROUPS[@]}"; do
        kill -- "-$group" 2>/dev/null || true
    done
}
