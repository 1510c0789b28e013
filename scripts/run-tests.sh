#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test: the normal build with the GUI and
# service tests and its installed files, then the Qt-free libraries and their tests under the address
# and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
jobs=$(nproc)
# Most test time is waiting (timers, sockets, child processes, the loaders' reset waits), not computing:
# two test processes more than cores keep a small machine busy (on two cores the normal suite ran in three
# fifths of its time, the sanitized one in three quarters) without crowding a large one, where the timing
# cases would lose their room. Every case keeps its own generous deadline.
test_jobs=$((jobs + 2))

# Runs the suite in a build tree; when it fails, the failing cases' own lines are repeated last, where
# a short view of the output still shows them.
run_suite() {
    local tree=$1 log
    log=$(mktemp)
    if (cd "$tree" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$test_jobs") 2>&1 | tee "$log"; then
        rm -f "$log"
        return 0
    fi
    echo "==== failures in $tree ===="
    grep -E -B3 -A12 'Failure$|\[  FAILED  \]|\*\*\*Timeout|\*\*\*Exception|ERROR: AddressSanitizer|runtime error:' "$log" |
        tail -n 120 || true
    rm -f "$log"
    return 1
}

# A warning fails the build here, so it is seen where it is made.
# Line tables are enough for the stack traces of a test run, and much cheaper to build than full
# debugging information.
# The Qt libraries read the common Qt headers from a shared precompiled header (about two fifths of a
# Qt library unit's compile time saved); the developers' builds go without it, so a missing Qt include is
# still found there.
# The Qt-free libraries' tests run in the sanitized tree below, which sees more faults, and not here too: building them twice was over a quarter of the normal build
# (QT_FREE_TESTS=OFF; a developer's build keeps every test). The libraries themselves still build here.
# The benchmarks build, so a change that breaks one is seen, but none runs here: their own sources go
# unoptimised, as the tests' do (OPTIMISE_BENCHMARKS=OFF).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DQT_PRECOMPILED_HEADERS=ON -DQT_FREE_TESTS=OFF -DOPTIMISE_BENCHMARKS=OFF
cmake --build build -j "$jobs"

# The sanitizers watch the code where outside input lands: the parsers, protocols, I/O, sessions and
# conversion, all Qt-free. Building the windows and their tests again under them, and running the GUI
# tests there, was half of the whole run's time; the GUI tests run in the normal build above.
# The sanitized tree builds while the normal suite runs, at the lowest priority: the suite mostly waits,
# so the build takes the idle cores without taking a core from a test that computes. Its output is shown
# once the suite is done, so the two do not interleave.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DSANITIZE=ON \
    -DQT_FREE_ONLY=ON -DBUILD_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
asan_build_log=$(mktemp)
# In a process group of its own, so that a failing run stops the whole build, compilers included.
setsid nice -n 19 cmake --build build-asan -j "$jobs" > "$asan_build_log" 2>&1 &
asan_build=$!
trap 'kill -- -"$asan_build" 2> /dev/null || true; rm -f "$asan_build_log"' EXIT

run_suite build
scripts/check-install.sh build

asan_build_status=0
wait "$asan_build" || asan_build_status=$?
cat "$asan_build_log"
if [ "$asan_build_status" -ne 0 ]; then
    exit "$asan_build_status"
fi
run_suite build-asan
