#!/usr/bin/env bash
# Several builds of the program side by side on the 30,000-question test: the load to its
# confirmation screen and --check, whole process against whole process, every build and
# `wc -l` of the file run in turn round after round; each figure is the median of its rounds.
# For telling what one change did: give the builds before and after it.
#   bench/compare_builds.sh BUILD...        RUNS=n sets the rounds (default 31)
set -euo pipefail

(($# > 0)) || { echo "usage: compare_builds.sh BUILD..." >&2; exit 64; }
runs=${RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/a" "$work/b"

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"
make_test 30000 "$work/a/FREN.TST" "  "
# shellcheck source=/dev/null
source "$(dirname "$0")/timing.sh"

builds=()
for b in "$@"; do builds+=("$(readlink -f "$b")"); done
load() { # build
  "$1" --headless --keys - --seed 1 --sound off --drive "A=$work/a" --drive "B=$work/b" \
    --printer "file:$work/printer.out" <<< '{ENTER}T22{ENTER}{ENTER}{ENTER}N'
}

: > "$work/t.wc"
for k in "${!builds[@]}"; do : > "$work/t.load.$k"; : > "$work/t.check.$k"; done
for ((i = 0; i < runs; i++)); do
  timed wc -l "$work/a/FREN.TST" >> "$work/t.wc"
  for k in "${!builds[@]}"; do
    timed load "${builds[$k]}" >> "$work/t.load.$k"
    timed "${builds[$k]}" --check "$work/a/FREN.TST" >> "$work/t.check.$k"
  done
done

wc_median=$(median < "$work/t.wc")
echo "medians of $runs interleaved rounds, whole processes; wc -l FILE ${wc_median} s"
for k in "${!builds[@]}"; do
  awk -v b="$1" -v l="$(median < "$work/t.load.$k")" -v c="$(median < "$work/t.check.$k")" \
    -v w="$wc_median" 'BEGIN {
      printf "  %-40s load %.4f s (%.1fx wc)   --check %.4f s (%.1fx wc)\n", b, l, l / w, c, c / w }'
  shift
done
