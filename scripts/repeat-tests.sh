#!/usr/bin/env bash
# Runs the Qt and I/O test programs (the gui-labelled ones and the flexio ones) N times in a row from an
# existing build tree while two cores are kept busy, then lists every failing case with its lines and a
# summary. A tool for hunting races; not part of .ci/run.
#
#   scripts/repeat-tests.sh [N] [build tree]     N defaults to 20, the tree to ./build (or $BUILD_DIR)
#   JOBS=4 sets ctest's parallel jobs.
set -euo pipefail

rounds=${1:-20}
tree=${2:-${BUILD_DIR:-build}}
jobs=${JOBS:-4}
if ! [[ $rounds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [rounds] [build tree]" >&2
    exit 2
fi
if [ ! -f "$tree/CTestTestfile.cmake" ]; then
    echo "$tree is not a configured build tree" >&2
    exit 2
fi
tree=$(cd "$tree" && pwd)

logs=$(mktemp -d)
burners=()
cleanup() {
    for pid in "${burners[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${burners[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$logs"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The test names: every gui-labelled one and every flexio one.
names=$( (cd "$tree" && { ctest -N -L '^gui$'; ctest -N -R '^flexio_tests-'; }) |
    sed -n 's/^ *Test *#[0-9]*: *//p' | sort -u)
if [ -z "$names" ]; then
    echo "no gui or flexio tests in $tree" >&2
    exit 2
fi
pattern="^($(echo "$names" | paste -sd '|'))\$"
echo "$(echo "$names" | wc -l) test programs, $rounds rounds, two busy cores"

for _ in 1 2; do
    yes >/dev/null &
    burners+=($!)
done

# The failing cases of one round's output, each as "case<TAB>round", with their lines in the log.
failed_cases() {
    awk -v round="$1" -v out="$2" '
        /^ *[0-9]+\/[0-9]+ Test +#/ { buffer = ""; test = $4; next }
        /^\[  FAILED  \] [A-Za-z0-9_\/]+\.[A-Za-z0-9_\/]+/ {
            name = $4
            printf "==== round %s: %s (%s)\n%s%s\n", round, name, test, buffer, $0 >> out
            print name "\t" round
            buffer = ""
            next
        }
        /^\[/ { buffer = ""; next }
        { buffer = buffer $0 "\n" }
    ' "$3"
}

: >"$logs/cases"
: >"$logs/lines"
failed_rounds=0
for round in $(seq 1 "$rounds"); do
    log="$logs/round-$round.log"
    status=0
    (cd "$tree" && QT_QPA_PLATFORM=offscreen ctest -R "$pattern" -j "$jobs" --output-on-failure) >"$log" 2>&1 ||
        status=$?
    if [ "$status" -eq 0 ]; then
        echo "round $round: passed"
        continue
    fi
    failed_rounds=$((failed_rounds + 1))
    found=$(failed_cases "$round" "$logs/lines" "$log")
    # A program that crashed or timed out names no case of its own.
    crashed=$(grep -E '\*\*\*(Timeout|Exception)|Subprocess aborted|Child aborted' "$log" |
        sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: *\([^ ]*\).*/\1 (crashed or timed out)/p' || true)
    if [ -n "$crashed" ]; then
        while read -r program; do
            found+=$'\n'"$program"$'\t'"$round"
            { echo "==== round $round: $program"; grep -E -A40 "^ *[0-9]+/[0-9]+ Test +#[0-9]+: ${program%% *} " "$log" | head -n 60; } >>"$logs/lines"
        done <<<"$crashed"
    fi
    # A program that failed otherwise (an exit code of its own) is named by CTest alone.
    if [ -z "$(echo "$found" | sed '/^$/d')" ]; then
        found=$(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: *\([^ ]*\) .*\*\*\*Failed.*/\1 (failed, no case named)\t'"$round"'/p' "$log")
        grep -E -A40 '\*\*\*Failed' "$log" | head -n 60 | sed "1i ==== round $round" >>"$logs/lines"
    fi
    echo "$found" | sed '/^$/d' >>"$logs/cases"
    echo "round $round: FAILED ($(echo "$found" | sed '/^$/d' | cut -f1 | sort -u | paste -sd ' '))"
done

echo
if [ -s "$logs/lines" ]; then
    echo "==== failing cases and their lines ===="
    cat "$logs/lines"
    echo
fi
echo "==== summary ===="
echo "rounds: $rounds, failed rounds: $failed_rounds"
if [ "$failed_rounds" -gt 0 ]; then
    echo "failures per case:"
    cut -f1 "$logs/cases" | sort | uniq -c | sort -rn
    exit 1
fi
echo "no failures"
