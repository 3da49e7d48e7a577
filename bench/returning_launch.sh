#!/bin/bash
# Times returning launches of the real executable: a first launch accepts the
# terms and plays ten game-seconds on a fresh data folder, then each run starts
# on that folder and stops at the end of the first frame in which the loading
# screen is gone (the questing screen shown).
# Prints, per run, the time from the shell's clock before the start to the
# log's stamps of the launch's resume (the game put together) and of the pause
# that ends the run (the first screen shown), and the run's CPU time.
# With a third argument, a data folder, each run starts on a fresh copy of that
# folder instead (the copy is not timed): a grown save of bench/large_save_bench
# kept with VR_LARGE_SAVE_KEEP=dir, whose folders are dir/save-N/data.
# Usage: bench/returning_launch.sh [build/release/src/main/vaultreach] [runs] [data folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-$root/build/release/src/main/vaultreach}
runs=${2:-10}
saved=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The first launch's steps include others by paths beside the script.
cp "$root"/tests/e2e/*.json "$work/"
python3 - "$root/tests/e2e/first-launch.json" "$work/first.json" <<'PY'
import json, sys
steps = [s for s in json.load(open(sys.argv[1])) if "screenshot" not in s]
for s in steps:
    if "wait" in s:
        s["wait"] = 10.0
json.dump(steps, open(sys.argv[2], "w"))
PY
if [ -z "$saved" ]; then
    "$game" --headless --script "$work/first.json" --data-dir "$work/data" --assets "$root/assets" > "$work/first.log" 2>&1
fi
echo '[{"waitFor": {"node": "Loading/Screen", "active": false}}]' > "$work/shown.json"
stamp() { date -d "$(date +%F) $1" +%s%3N; }
for _ in $(seq "$runs"); do
    if [ -n "$saved" ]; then
        rm -rf "$work/data"
        cp -r "$saved" "$work/data"
    fi
    start=$(date +%s%3N)
    /usr/bin/time -f "%U %S" -o "$work/cpu" "$game" --headless --script "$work/shown.json" --data-dir "$work/data" \
        --assets "$root/assets" > "$work/run.log" 2>&1
    cpu=$(awk '{printf "%d", ($1 + $2) * 1000}' "$work/cpu")
    resumed=$(grep -m1 "OnApplicationPause: False" "$work/run.log" | awk '{print $2}' | sed 's/:$//')
    paused=$(grep -m1 "OnApplicationPause: True" "$work/run.log" | awk '{print $2}' | sed 's/:$//')
    echo "put together $(( $(stamp "$resumed") - start )) ms, shown $(( $(stamp "$paused") - start )) ms," \
        "CPU ${cpu} ms (load $(cut -d' ' -f1 /proc/loadavg))"
done
