#!/usr/bin/env bash
# Times --grade of 100,000 generated answer sheets on the key of 26 forms of 100 questions,
# whole process (writing OUT.CSV) against `wc -l` of the same answers file, in interleaved
# rounds, and takes the medians; the peak resident memory of one grading of each file comes
# from getrusage (/usr/bin/time -f %M).
#   bench/grade_bench.sh [path/to/zanderfell]     RUNS=n sets the rounds (21)
#   TABLE=1 prints markdown rows (what | figure | goal).
# Sheet shapes: plain (Student 000001,A,BDCA...), quoted ("Doe, Ann 1", a, bdca...: quotes,
# lower case, a blank after each comma) and blanks (every third answer may be - or a blank,
# LF line ends). Goals: 5x wc -l, under 16 MB.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zf=$(readlink -f "${1:-$here/../build/zanderfell}")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=/dev/null
source "$here/timing.sh"
# shellcheck source=/dev/null
source "$here/grade_sheets.sh"

shapes=(plain quoted blanks)
make_grade_key 26 100 "$work/KEY.CSV"
for shape in "${shapes[@]}"; do
  make_grade_answers "$work/KEY.CSV" 100000 "$shape" "$work/$shape.csv"
  : > "$work/t.wc.$shape"
  : > "$work/t.grade.$shape"
  "$zf" --grade "$work/KEY.CSV" "$work/$shape.csv" "$work/$shape.out" > /dev/null
done
for ((i = 0; i < runs; i++)); do
  for shape in "${shapes[@]}"; do
    timed wc -l "$work/$shape.csv" >> "$work/t.wc.$shape"
    timed "$zf" --grade "$work/KEY.CSV" "$work/$shape.csv" "$work/$shape.out" \
      >> "$work/t.grade.$shape"
  done
done

[[ -n ${TABLE:-} ]] || echo "grade: medians of $runs interleaved rounds, whole processes"
for shape in "${shapes[@]}"; do
  m_wc=$(median < "$work/t.wc.$shape")
  m_grade=$(median < "$work/t.grade.$shape")
  peak=$(/usr/bin/time -f %M "$zf" --grade "$work/KEY.CSV" "$work/$shape.csv" \
    "$work/$shape.out" 2>&1 > /dev/null | tail -n 1)
  bytes=$(wc -c < "$work/$shape.csv")
  awk -v s="$shape" -v w="$m_wc" -v g="$m_grade" -v p="$peak" -v b="$bytes" \
    -v table="${TABLE:-}" 'BEGIN {
    if (table != "") {
      printf "| --grade, 26 forms x 100 questions, 100,000 %s sheets (%.1f MB), against wc -l | %.1fx (%.1f ms against %.1f ms) | 5x |\n",
        s, b / 1e6, g / w, g * 1000, w * 1000
      printf "| peak memory, --grade of 100,000 %s sheets | %.1f MB | < 16 MB |\n", s, p / 1024
    } else {
      printf "  --grade of %s sheets, %.1f MB: %s s against wc -l %s s: %.1fx (goal 5x), peak %.1f MB (goal < 16 MB)\n",
        s, b / 1e6, g, w, g / w, p / 1024
    }
  }'
done
