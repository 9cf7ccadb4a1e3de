#!/bin/sh
# Times whole batch runs of two korvelan programs side by side on the same generated files: a
# run of the build before, then one of the new build, PAIRS times (default 5), for person names
# in ASCII and in UTF-8, at one worker thread and at the default count. Prints each pair and,
# per set, the ratio of the new build's total time to the build before's and in how many pairs
# the new build was slower. BUILD is a build folder of this tree (for bench_whole_run_data).
#   bench/whole_run_side_by_side.sh BEFORE_PROGRAM NEW_PROGRAM BUILD [PAIRS] [PERSONS]
# e.g. bench/whole_run_side_by_side.sh /work/builds/bld-b526846/shell/korvelan \
#          build/shell/korvelan build 5 1000000
set -e
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
before=$(absolute "$1") new=$(absolute "$2") build=$(cd "$3" && pwd) pairs=${4:-5} persons=${5:-1000000}
root=${TMPDIR:-/tmp}/kvwhole-side-by-side-$$
trap 'rm -rf "$root"' EXIT

# Seconds one run of program takes in folder, at threads worker threads ("default": unset).
# A run that fails stops the comparison.
run_once() {
    count=$3
    [ "$count" = default ] && count=
    start=$(date +%s.%N)
    (cd "$2" && KORVELAN_THREADS=$count TMPDIR="$2/" "$1" bench.txt bench.out BATCH=Y </dev/null >/dev/null 2>&1) ||
        { echo "$1 failed in $2" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$start $end" | awk '{ printf "%.3f", $2 - $1 }'
}

for names in ascii utf8; do
    dir=$root/$names
    "$build/bench/bench_whole_run_data" "$dir" "$persons" "$names"
    for threads in 1 default; do
        results=""
        for k in $(seq "$pairs"); do
            a=$(run_once "$before" "$dir" "$threads")
            b=$(run_once "$new" "$dir" "$threads")
            printf '%-5s threads %-7s pair %d: before %8s s  new %8s s\n' "$names" "$threads" "$k" "$a" "$b"
            results="$results $a $b"
        done
        echo "$results" | awk -v set="$names threads $threads" '{
            for (i = 1; i < NF; i += 2) { before += $i; new += $(i + 1); if ($(i + 1) > $i) slower++ }
            printf "%s: new/before = %.3fx (new slower in %d of %d pairs)\n", set, new / before, slower, NF / 2 }'
    done
    rm -rf "$dir"
done
