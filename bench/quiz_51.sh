#!/usr/bin/env bash
# Wall time of a whole 51-question name quiz run headless (title, menu, 51 wrong answers,
# score screen, quit). Prints each run's time and the median.
# Usage: bench/quiz_51.sh [path/to/zanderfell] [runs]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/zanderfell}"
runs="${2:-11}"
if [[ ! -x "$binary" ]]; then
  echo "no program at $binary (give the path of a built zanderfell)" >&2
  exit 1
fi

keys="$(mktemp)"
trap 'rm -f "$keys"' EXIT
{
  printf '{ENTER}1{ENTER}'
  for _ in $(seq 1 51); do printf 'zz{ENTER}n'; done
  printf 'n0Y{ENTER}'
} >"$keys"

times=()
for run in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$binary" --headless --keys "$keys" --seed "$run" --sound off >/dev/null
  end=$(date +%s%N)
  ms=$(awk -v ns=$((end - start)) 'BEGIN { printf "%.2f", ns / 1e6 }')
  times+=("$ms")
  echo "run $run: $ms ms"
done
median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }')
echo "median of $runs runs: $median ms"
