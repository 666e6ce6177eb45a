#!/usr/bin/env bash
# Times --import of generated 30,000-question banks, whole process against `cp FILE OUT` of
# the same bank over the last round's OUT, in interleaved rounds, and takes the medians; the
# peak resident memory of one import of each bank comes from getrusage (/usr/bin/time -f %M).
#   bench/import_bench.sh [path/to/zanderfell]     RUNS=n sets the rounds (21); TABLE=1 prints
#                                                  the rows of bench/all.sh's table instead
# Bank shapes: gift (one question a line, names and feedback), gift-html (HTML marks,
# entities, answers on lines of their own) and aiken. Goals: 3x cp, under 16 MB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zf=$(readlink -f "${1:-$here/../build/zanderfell}")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=/dev/null
source "$here/timing.sh"

shapes=(gift gift-html aiken)
for shape in "${shapes[@]}"; do
  python3 "$here/make_bank.py" "$shape" 30000 "$work/$shape.bank"
done
format_of() { [[ $1 == aiken ]] && echo aiken || echo gift; }

for shape in "${shapes[@]}"; do
  : > "$work/t.cp.$shape"
  : > "$work/t.import.$shape"
  "$zf" --import "$(format_of "$shape")" "$work/$shape.bank" "$work/$shape.TST" || true
  cp "$work/$shape.bank" "$work/$shape.copy"
done
for ((i = 0; i < runs; i++)); do
  for shape in "${shapes[@]}"; do
    timed cp "$work/$shape.bank" "$work/$shape.copy" >> "$work/t.cp.$shape"
    timed "$zf" --import "$(format_of "$shape")" "$work/$shape.bank" "$work/$shape.TST" \
      >> "$work/t.import.$shape"
  done
done

[[ -n ${TABLE:-} ]] || echo "import: medians of $runs interleaved rounds, whole processes"
for shape in "${shapes[@]}"; do
  m_cp=$(median < "$work/t.cp.$shape")
  m_import=$(median < "$work/t.import.$shape")
  peak=$(/usr/bin/time -f %M "$zf" --import "$(format_of "$shape")" "$work/$shape.bank" \
    "$work/$shape.TST" 2>&1 > /dev/null | tail -n 1)
  bytes=$(wc -c < "$work/$shape.bank")
  awk -v s="$shape" -v c="$m_cp" -v m="$m_import" -v p="$peak" -v b="$bytes" \
    -v t="${TABLE:-}" 'BEGIN {
    if (t != "")
      printf "| --import %s of a 30,000-question bank against cp FILE OUT (medians) | %.1fx (%.1f MB, peak %.1f MB) | 3x, < 16 MB |\n",
        s, m / c, b / 1e6, p / 1024
    else
      printf "  --import %s of %.1f MB: %s s against cp %s s: %.1fx (goal 3x), peak %.1f MB (goal < 16 MB)\n",
        s, b / 1e6, m, c, m / c, p / 1024 }'
done
