#!/bin/sh
# Counts the instructions of a whole batch run of two korvelan programs under callgrind, at one
# worker thread, on the same generated files (50,000 x 100 by default, names in ASCII and in
# UTF-8): the whole program and the writers of the person and item measure files, with the
# ratio of the new build's count to the build before's. Unlike wall time, the counts do not
# depend on how busy the machine is. BUILD is a build folder of this tree.
#   bench/whole_run_instructions.sh BEFORE_PROGRAM NEW_PROGRAM BUILD [PERSONS]
set -e
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
before=$(absolute "$1") new=$(absolute "$2") build=$(cd "$3" && pwd) persons=${4:-50000}
root=${TMPDIR:-/tmp}/kvwhole-instructions-$$
trap 'rm -rf "$root"' EXIT

# The counts of one program on the files of folder: "whole person-file item-file".
counts() {
    run=$root/run-$$-$2
    rm -rf "$run" && cp -r "$1" "$run"
    (cd "$run" && KORVELAN_THREADS=1 TMPDIR="$run/" valgrind --tool=callgrind --callgrind-out-file="$run/cg.out" \
        "$3" bench.txt bench.out BATCH=Y </dev/null >/dev/null 2>&1) || { echo "$3 failed" >&2; exit 1; }
    callgrind_annotate --inclusive=yes "$run/cg.out" 2>/dev/null | awk '
        /PROGRAM TOTALS/ { whole = $1 }
        /:korvelan::write_person_measure_file\(/ && !person { person = $1 }
        /:korvelan::write_item_measure_file\(/ && !item { item = $1 }
        END { gsub(",", "", whole); gsub(",", "", person); gsub(",", "", item)
              printf "%.0f %.0f %.0f\n", whole, person, item }'
}

for names in ascii utf8; do
    "$build/bench/bench_whole_run_data" "$root/$names" "$persons" "$names"
    a=$(counts "$root/$names" before "$before")
    b=$(counts "$root/$names" new "$new")
    echo "$names $a $b" | awk '{
        split("whole,write_person_measure_file,write_item_measure_file", what, ",")
        for (k = 1; k <= 3; k++)
            printf "%-5s %-28s before %14.0f  new %14.0f  new/before %.3fx\n", $1, what[k], $(k + 1), $(k + 4),
                   $(k + 1) ? $(k + 4) / $(k + 1) : 0 }'
done
