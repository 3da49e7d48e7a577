#!/usr/bin/env bash
# A player's first run, then the cloud database file is damaged in one of
# three ways before the next run: emptied, pages overwritten with garbage,
# cut to half its length. The next run must report the damage, keep the
# player (same user, consent kept, so no terms modal), and reach questing.
set -uo pipefail
exe="$1"; assets="$2"; scripts="$3"; work="$4"
fail() { echo "$1"; echo "$out"; exit 1; }

first="$work/first"
rm -rf "$work"; mkdir -p "$work"
out=$("$exe" --headless --assets "$assets" --data-dir "$first" --seed 7 --script "$scripts/first-run.json" 2>&1) ||
  fail "the first run failed"
uid=$(sed -n 's/^.*NEW USER ID: \([A-Za-z0-9]*\).*$/\1/p' <<<"$out" | head -n 1)
[ -n "$uid" ] || fail "no new user in the first run"
db="$first/cloud/database.sqlite"
[ -f "$db" ] || fail "no database file"
[ -f "$db.backup" ] || fail "no copy of the database"

for damage in empty garbage truncated; do
  data="$work/$damage"
  rm -rf "$data"; cp -a "$first" "$data"
  rm -f "$data/cloud/database.sqlite-wal" "$data/cloud/database.sqlite-shm"
  file="$data/cloud/database.sqlite"
  size=$(stat -c %s "$file")
  case "$damage" in
    empty) : >"$file" ;;
    garbage) head -c $((size / 2)) /dev/zero | tr '\0' '\245' |
               dd of="$file" bs=4096 seek=1 conv=notrunc status=none ;;
    truncated) truncate -s $((size / 2)) "$file" ;;
  esac
  out=$("$exe" --headless --assets "$assets" --data-dir "$data" --seed 7 --script "$scripts/returning-run.json" 2>&1) ||
    fail "the run after the $damage database failed"
  grep -q "Script passed" <<<"$out" || fail "the run after the $damage database did not reach questing"
  grep -q "database.sqlite cannot be used" <<<"$out" || fail "the $damage database was not reported"
  grep -q "NEW USER" <<<"$out" && fail "the player was made anew after the $damage database"
  grep -q "cloud record of player $uid is kept" <<<"$out" || fail "the player's record was lost with the $damage database"
  ls "$data/cloud" | grep -q "^database.sqlite.damaged-" || [ "$damage" = empty ] ||
    fail "the $damage database was not kept aside"
done
echo "Damaged databases mended"
