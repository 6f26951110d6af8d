# answer_help SCRIPT ARGS...: with -h or --help as the only argument, prints
# SCRIPT's opening comment (what it does, how to call it) and exits, before
# anything is installed or built.
answer_help() {
    local script=$1
    shift
    if [ $# -eq 1 ] && { [ "$1" = --help ] || [ "$1" = -h ]; }; then
        sed -n '2,/^[^#]/{/^#/!q;s/^# \{0,1\}//;p}' "$script"
        exit 0
    fi
}
