#!/usr/bin/env bash
# Times the test loader and the writing of randomized exam files, headless.
#   bench/exams_load_and_forms.sh [path/to/zanderfell]
#   EXAM_DIR=/dev/shm/x bench/...   writes the exam files there (drive B:) instead of a folder
#                                    under the temporary directory; RUNS=n sets the repeats.
# 1. A 30,000-question test (150,001 lines) is loaded to the confirmation screen; the time is
#    set against `wc -l` of the same file (goal: within 4 times).
# 2. 26 randomized forms with answer keys of a 1,000-question test are written to disk
#    (goal: at least 50 MB/s of exam file output).
# Each time is the best of several runs; the start-up of the program (a run that loads a test
# of no questions) is measured too and taken off.
set -euo pipefail

zf=${1:-build/zanderfell}
runs=${RUNS:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exam_dir=${EXAM_DIR:-$work/b}
mkdir -p "$work/a" "$exam_dir"

# Questions of one text line and four choices, CR LF line ends.
# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"

make_test 30000 "$work/a/FREN.TST"
make_test 1000 "$work/a/ENGL.TST"
make_test 0 "$work/a/SPAN.TST"

now() { date +%s%N; }

# Best wall time in seconds of running the command $runs times.
best() {
  local best_ns=
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(now)
    "$@" > /dev/null 2>&1 || true
    t1=$(now)
    local ns=$((t1 - t0))
    if [[ -z $best_ns || $ns -lt $best_ns ]]; then best_ns=$ns; fi
  done
  awk -v ns="$best_ns" 'BEGIN { printf "%.4f", ns / 1e9 }'
}

# The keys from the title screen to the confirmation screen of group $1 (menu choice $2),
# then $3.
keys() { printf '{ENTER}T%s%s{ENTER}{ENTER}{ENTER}%s' "$2" "$1" "$3"; }

run_zf() {  # keys
  "$zf" --headless --keys - --seed 1 --sound off --drive "A=$work/a" --drive "B=$exam_dir" \
    --printer "file:$work/printer.out" <<< "$1"
}

lines=$(wc -l < "$work/a/FREN.TST")
bytes=$(wc -c < "$work/a/FREN.TST")
t_wc=$(best wc -l "$work/a/FREN.TST")
t_start=$(best run_zf "$(keys 1 2 N)")
t_load=$(best run_zf "$(keys 2 2 N)")
t_load_net=$(awk -v a="$t_load" -v b="$t_start" 'BEGIN { printf "%.4f", a - b }')

echo "load: $lines lines, $bytes bytes"
echo "  wc -l                          ${t_wc} s"
echo "  headless run, no questions     ${t_start} s"
echo "  headless run to confirmation   ${t_load} s  (load alone ${t_load_net} s)"
awk -v a="$t_load" -v n="$t_load_net" -v w="$t_wc" 'BEGIN {
  printf "  ratio to wc -l: whole run %.1fx, load alone %.1fx (goal 4x)\n", a / w, n / w }'

# 26 forms: the warning over 10 is answered Y, the key Y, drive B, the final ENTER.
t_before=$(best run_zf "$(keys 3 3 N)")
t_forms=$(best run_zf "$(keys 3 3 'Y26{ENTER}YY{ENTER}{ENTER}')")
out_bytes=$(cat "$exam_dir"/ENGL_?.EXM | wc -c)
files=$(ls "$exam_dir"/ENGL_?.EXM | wc -l)
t_write=$(awk -v a="$t_forms" -v b="$t_before" 'BEGIN { printf "%.4f", a - b }')
echo "forms: $files exam files, $out_bytes bytes in all, in $(df -T "$exam_dir" | awk 'NR == 2 { print $2 }')"
echo "  headless run to confirmation   ${t_before} s"
echo "  headless run writing the forms ${t_forms} s  (writing alone ${t_write} s)"
awk -v b="$out_bytes" -v t="$t_write" -v w="$t_forms" 'BEGIN {
  printf "  %.1f MB/s writing alone, %.1f MB/s over the whole run (goal 50 MB/s)\n",
    b / t / 1e6, b / w / 1e6 }'
