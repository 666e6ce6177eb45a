#!/usr/bin/env bash
# Times the test file reader and the writing of randomized exam files, whole process against
# whole process: every program's start-up is in its time, as it is in wc's and cat's.
#   bench/exams_load_and_forms.sh [path/to/zanderfell]
#   EXAM_DIR=/dev/shm/x bench/...   writes the exam files there (drive B:) instead of a folder
#                                    under the temporary directory; RUNS=n sets the rounds.
# 1. A 30,000-question test (150,001 lines, choices with leading blanks) is loaded headless to
#    its confirmation screen (goal: at most 3 times `wc -l` of the file), checked with --check
#    (goal: 3.5 times `wc -l`) and exported with --export gift to a file (goal: 4 times
#    `cat FILE > OUT`). The five commands run in turn, round after round, and each figure is
#    the median of its rounds.
# 2. 26 randomized forms with answer keys of a 1,000-question test are written to disk
#    (goal: at least 50 MB/s of exam file output), against a run that stops at the
#    confirmation screen (medians of interleaved rounds).
set -euo pipefail

zf=$(readlink -f "${1:-build/zanderfell}")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exam_dir=${EXAM_DIR:-$work/b}
mkdir -p "$work/a" "$exam_dir"

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"
make_test 30000 "$work/a/FREN.TST" "  "
make_test 1000 "$work/a/ENGL.TST"

# shellcheck source=/dev/null
source "$(dirname "$0")/timing.sh"

# The keys from the title screen to the confirmation screen of group $1 (menu choice $2),
# then $3.
keys() { printf '{ENTER}T%s%s{ENTER}{ENTER}{ENTER}%s' "$2" "$1" "$3"; }
run_zf() {  # keys
  "$zf" --headless --keys - --seed 1 --sound off --drive "A=$work/a" --drive "B=$exam_dir" \
    --printer "file:$work/printer.out" <<< "$1"
}
load() { run_zf "$(keys 2 2 N)"; }
check() { "$zf" --check "$work/a/FREN.TST"; }
export_gift() { "$zf" --export gift "$work/a/FREN.TST" "$work/out.gift"; }
cat_copy() { cat "$work/a/FREN.TST" > "$work/cat.out"; }

for name in wc load check cat export; do : > "$work/t.$name"; done
for ((i = 0; i < runs; i++)); do
  timed wc -l "$work/a/FREN.TST" >> "$work/t.wc"
  timed load >> "$work/t.load"
  timed check >> "$work/t.check"
  timed cat_copy >> "$work/t.cat"
  timed export_gift >> "$work/t.export"
done
for name in wc load check cat export; do
  declare "m_$name=$(median < "$work/t.$name")"
done

lines=$(wc -l < "$work/a/FREN.TST")
bytes=$(wc -c < "$work/a/FREN.TST")
echo "reader: $lines lines, $bytes bytes; medians of $runs interleaved rounds, whole processes"
echo "  wc -l FILE                     ${m_wc} s"
echo "  load to the confirmation       ${m_load} s"
echo "  --check FILE                   ${m_check} s"
echo "  cat FILE > OUT                 ${m_cat} s"
echo "  --export gift FILE OUT         ${m_export} s"
awk -v l="$m_load" -v c="$m_check" -v e="$m_export" -v w="$m_wc" -v k="$m_cat" 'BEGIN {
  printf "  load against wc -l: %.1fx (goal 3x)\n", l / w
  printf "  --check against wc -l: %.1fx (goal 3.5x)\n", c / w
  printf "  --export gift against cat: %.1fx (goal 4x)\n", e / k }'

# 26 forms: the warning over 10 is answered Y, the key Y, drive B, the final ENTER.
: > "$work/t.before"
: > "$work/t.forms"
for ((i = 0; i < runs; i++)); do
  timed run_zf "$(keys 3 3 N)" >> "$work/t.before"
  timed run_zf "$(keys 3 3 'Y26{ENTER}YY{ENTER}{ENTER}')" >> "$work/t.forms"
done
t_before=$(median < "$work/t.before")
t_forms=$(median < "$work/t.forms")
out_bytes=$(cat "$exam_dir"/ENGL_?.EXM | wc -c)
files=$(ls "$exam_dir"/ENGL_?.EXM | wc -l)
t_write=$(awk -v a="$t_forms" -v b="$t_before" 'BEGIN { printf "%.4f", a - b }')
echo "forms: $files exam files, $out_bytes bytes in all, in $(df -T "$exam_dir" | awk 'NR == 2 { print $2 }')"
echo "  headless run to confirmation   ${t_before} s"
echo "  headless run writing the forms ${t_forms} s  (writing alone ${t_write} s)"
awk -v b="$out_bytes" -v t="$t_write" -v w="$t_forms" 'BEGIN {
  printf "  %.1f MB/s writing alone, %.1f MB/s over the whole run (goal 50 MB/s)\n",
    b / t / 1e6, b / w / 1e6 }'
