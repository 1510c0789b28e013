#!/usr/bin/env bash
# Installs what is needed, builds the programs (Tessaview, Obsforge and the simulated receiver
# tessasim) and starts Tessaview. The tests are built and run by run-tests.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tessaview obsforge obsforge-dialog tessasim
exec build/app/tessaview "$@"
