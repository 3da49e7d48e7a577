#!/usr/bin/env bash
# Upgrades from the database file of earlier versions: a returning player's
# record is imported and the player comes back; a file without the server's
# content ("{}") gets it back from the seed and the game finishes loading.
set -uo pipefail
exe="$1"; assets="$2"; script="$3"; work="$4"
fail() { echo "$1"; echo "$out"; exit 1; }

data="$work/returning"
rm -rf "$data"; mkdir -p "$data/cloud"
echo '{"userId": "ReturningPlayer00000000000000"}' >"$data/cloud/auth.json"
cat >"$data/cloud/database.json" <<'JSON'
{"Players": {"ReturningPlayer00000000000000": {"Version": "Default", "TermsAccept": true,
  "FirstLaunch": 1700000000000, "LastLogin": 1700000000000, "MobilePlatform": "Android", "TotalRolls": 41}}}
JSON
out=$("$exe" --headless --assets "$assets" --data-dir "$data" --frames 300 2>&1) || fail "returning run failed"
echo "$out" | grep -q "NEW USER" && fail "the returning player was made anew"
echo "$out" | grep -q "FINISHED LOADING CORE DATA" || fail "the returning player's load did not finish"
[ -f "$data/cloud/database.json" ] && fail "the old file was not kept aside"
ls "$data/cloud" | grep -q "^database.json.imported-" || fail "no imported copy kept"

data="$work/empty"
rm -rf "$data"; mkdir -p "$data/cloud"
echo '{}' >"$data/cloud/database.json"
out=$("$exe" --headless --assets "$assets" --data-dir "$data" --script "$script" 2>&1) || fail "run on an empty database failed"
echo "$out" | grep -q "restored from the seed" || fail "no log line for the restored server nodes"
echo "$out" | grep -q "FINISHED LOADING CORE DATA" || fail "loading jammed"
echo "Old databases upgraded"
