#!/bin/sh
# The guide's charts are what the probe draws now: drawn afresh by
# scripts/doc-plots and compared byte for byte with the ones in docs/.
#   doc_plots_test.sh ROOT BIN WORK
root=$1
bin=$2
work=$3
rm -rf "$work"
"$root/scripts/doc-plots" "$bin" "$work" || exit 1
status=0
for chart in "$work"/*.svg; do
    name=$(basename "$chart")
    if ! cmp -s "$chart" "$root/docs/$name"; then
        echo "docs/$name is not what the probe draws now; run scripts/doc-plots $bin" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "the guide's $(ls "$work" | wc -l) charts are what the probe draws"
exit $status
