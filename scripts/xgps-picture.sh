#!/usr/bin/env bash
# Makes docs/pictures/xgps-tessaviewd.png: gpsd's xgps under Xvfb, fed by `tessaviewd --gpsd` on the
# simulated receiver. Needs a build (tessaviewd, tessasim) and xvfb, x11-apps, netpbm, gpsd-clients.
# Usage: scripts/xgps-picture.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
picture=docs/pictures/xgps-tessaviewd.png
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The simulator ends at the end of its input: a pipe held open keeps it running.
mkfifo "$work/sim.in"
exec 3<>"$work/sim.in"
"$build/tests/sim/tessasim" --baud 115200 --sky full --fix moving --output PVT1B --output CHNLSTATUS1B \
    --output MEAS1B <&3 >"$work/sim.out" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n 1 "$work/sim.out")

gpsd_port=$((20000 + RANDOM % 20000))
env -u DISPLAY XDG_CONFIG_HOME="$work" "$build/daemon/tessaviewd" --port "$port" --baud 115200 \
    --gpsd "127.0.0.1:$gpsd_port" 2>"$work/tessaviewd.err" &
pids+=($!)
for _ in $(seq 100); do gpspipe -w -n 4 "127.0.0.1:$gpsd_port" 2>/dev/null | grep -q '"class":"TPV"' && break; sleep 0.2; done

display=:$((50 + RANDOM % 50))
Xvfb "$display" -screen 0 1280x1280x24 -nolisten tcp &
pids+=($!)
sleep 1
DISPLAY=$display xgps "127.0.0.1:$gpsd_port" &
pids+=($!)
# A few solutions and skies on the screen.
sleep 8
xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null | pnmcrop -black | pnmtopng >"$picture"
echo "$picture"
