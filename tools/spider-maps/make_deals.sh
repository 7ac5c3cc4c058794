#!/usr/bin/env bash
# Remakes every prepared deal of the game with fixed seeds: generates candidates, solves them
# under the strict rule, rates the one- and two-suit ones, and writes the shipped maps, their
# solutions and the tables into content/. Usage: make_deals.sh <spider-maps> <work folder> <content>
set -euo pipefail

tool=$1
work=$2
content=$3
threads=${DEALS_THREADS:-$(nproc)}

mkdir -p "$work"
# name suits count seed; the counts leave room for deals the solver does not win.
sets=(
  "Type1 1 720 101"
  "Type2 2 720 202"
  "Type4 4 3200 404"
  "Daily 1 420 505"
)
for entry in "${sets[@]}"; do
  read -r name suits count seed <<<"$entry"
  rm -rf "$work/$name"
  prefix="Map_${suits}_"
  [ "$name" = Daily ] && prefix="Daily_"
  "$tool" generate --suits "$suits" --count "$count" --seed "$seed" --prefix "$prefix" --out "$work/$name"
  echo "solving $name ($count deals)" >&2
  # A budget in positions, not seconds, so the same deals are won on any machine.
  "$tool" solve "$work/$name" --rule strict --time-limit 0 --node-limit 40000000 --threads "$threads" \
    > "$work/solve_$name.jsonl"
done
for name in Type1 Type2; do
  echo "rating $name" >&2
  "$tool" rate "$work/$name" --rule strict --plays 32 --seed 1 --threads "$threads" > "$work/rate_$name.jsonl"
done
"$tool" tables --work "$work" --content "$content"
"$tool" check --content "$content"
