#!/usr/bin/env bash
# The test file reader's time by the shape of the file: --check (which reads every line of a
# file) on files of each shape at 4 MB and at 8 MB, whole processes, interleaved rounds,
# medians. A reader linear in the file's size takes at most twice as long for twice the bytes
# (less, as the start-up is the same); a quadratic one four times.
#   bench/reader_shapes.sh [path/to/zanderfell]      RUNS=n sets the rounds (default 9)
#   TABLE=1 prints markdown rows (what | figure | goal).
set -euo pipefail

zf=$(readlink -f "${1:-build/zanderfell}")
runs=${RUNS:-9}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A file of the shape, about $2 MB: its lines repeated (the tests' own generator for a test).
make_shape() { # shape megabytes file
  local bytes=$(($2 << 20))
  case $1 in
    short) awk -v n="$bytes" 'BEGIN { printf "t,32767,4\r\n"; for (s = 10; s < n; s += 12) printf "\\Q %05d?\\\r\n", s % 99999 }' > "$3" ;;
    lf) awk -v n="$bytes" 'BEGIN { printf "t,32767,4\n"; for (s = 10; s < n; s += 11) printf "\\Q %05d?\\\n", s % 99999 }' > "$3" ;;
    long) awk -v n="$bytes" 'BEGIN { l = sprintf("%0250d", 0); printf "t,32767,4\r\n"; for (s = 10; s < n; s += 252) printf "%s\r\n", l }' > "$3" ;;
    one_line) head -c "$bytes" /dev/zero | tr '\0' 'x' > "$3" ;;
    crs) head -c "$bytes" /dev/zero | tr '\0' '\r' > "$3" ;;
    lfs) head -c "$bytes" /dev/zero | tr '\0' '\n' > "$3" ;;
  esac
}

# shellcheck source=/dev/null
source "$(dirname "$0")/timing.sh"

shapes=(short lf long one_line crs lfs)
for s in "${shapes[@]}"; do
  make_shape "$s" 4 "$work/$s.4"
  make_shape "$s" 8 "$work/$s.8"
  : > "$work/t.$s.4"
  : > "$work/t.$s.8"
done
for ((i = 0; i < runs; i++)); do
  for s in "${shapes[@]}"; do
    for m in 4 8; do timed "$zf" --check "$work/$s.$m" >> "$work/t.$s.$m"; done
  done
done

declare -A what=([short]="lines of 12 bytes, CR LF" [lf]="lines of 11 bytes, LF"
  [long]="lines of 252 bytes, CR LF" [one_line]="one line, no line end" [crs]="CRs only"
  [lfs]="LFs only")
for s in "${shapes[@]}"; do
  a=$(median < "$work/t.$s.4")
  b=$(median < "$work/t.$s.8")
  if [[ -n ${TABLE:-} ]]; then
    awk -v w="${what[$s]}" -v a="$a" -v b="$b" 'BEGIN {
      printf "| --check, %s: 8 MB against 4 MB | %.1f ms / %.1f ms = %.2fx | < 2x |\n", w, b * 1000, a * 1000, b / a }'
  else
    awk -v w="${what[$s]}" -v a="$a" -v b="$b" 'BEGIN {
      printf "%-28s 4 MB %7.1f ms   8 MB %7.1f ms   ratio %.2f (linear: at most 2)\n", w, a * 1000, b * 1000, b / a }'
  fi
done
