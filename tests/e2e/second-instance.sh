#!/usr/bin/env bash
# A second instance on a data folder in use refuses to start (exit code 2)
# and leaves the running one's files alone; once the first has ended the
# folder can be used again.
set -uo pipefail
exe="$1"; assets="$2"; data="$3"
rm -rf "$data"
"$exe" --headless --assets "$assets" --data-dir "$data" --frames 100000000 >"$data.first.log" 2>&1 &
first=$!
trap 'kill -9 $first 2>/dev/null' EXIT
# A sanitized start on a busy machine can take well over ten seconds: wait
# for the sign-in as long as the first instance lives, up to three minutes.
for _ in $(seq 1 1800); do
  [ -s "$data/cloud/auth.json" ] && break
  kill -0 $first 2>/dev/null || break
  sleep 0.1
done
[ -s "$data/cloud/auth.json" ] || { echo "the first instance never signed in"; cat "$data.first.log"; exit 1; }
user_before=$(cat "$data/cloud/auth.json")
out=$("$exe" --headless --assets "$assets" --data-dir "$data" --frames 5 2>&1)
code=$?
[ "$code" -eq 2 ] || { echo "second instance exited with $code, expected 2"; echo "$out"; exit 1; }
echo "$out" | grep -q "is in use by another running instance" || { echo "no clear message: $out"; exit 1; }
[ "$(cat "$data/cloud/auth.json")" = "$user_before" ] || { echo "the sign-in file changed"; exit 1; }
kill -9 $first; wait $first 2>/dev/null
out=$("$exe" --headless --assets "$assets" --data-dir "$data" --frames 5 2>&1)
code=$?
[ "$code" -eq 0 ] || { echo "after the first ended: exit $code"; echo "$out"; exit 1; }
[ "$(cat "$data/cloud/auth.json")" = "$user_before" ] || { echo "the player changed"; exit 1; }
echo "Second instance refused"
