#!/usr/bin/env bash
# The test file work against its physical anchors, whole process against whole process: every
# program's start-up is in its time, as it is in wc's and cp's. Each command runs in turn with
# its anchor, round after round, and each figure is the median of its rounds.
#   bench/exams_load_and_forms.sh [path/to/zanderfell]
#   RUNS=n sets the rounds (default 15); TABLE=1 prints markdown rows (what | figure | goal);
#   EXAM_DIR=/dev/shm/x writes the forms' folders there instead of under the temporary folder.
# On a 30,000-question test (150,001 lines) whose choices stand after no indent, two blanks,
# three blanks or a tab:
#   - the load to the confirmation screen (headless) and --check, against `wc -l FILE`
#     (goal: 2x each);
#   - --export gift FILE OUT, against `cp FILE OUT` over the OUT of the round before (goal: 2x).
# On a 1,000-question test of each indent: 26 randomized forms with their key manifest written
# to disk into a fresh folder, against `cp` of the 27 files they make into a fresh folder
# (goal: 3x).
set -euo pipefail

zf=$(readlink -f "${1:-build/zanderfell}")
runs=${RUNS:-15}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
exam_root=${EXAM_DIR:-$work/forms}
mkdir -p "$exam_root"

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"
# shellcheck source=/dev/null
source "$(dirname "$0")/timing.sh"

shapes=(none two three tab)
declare -A indent=([none]="" [two]="  " [three]="   " [tab]=$'\t')
declare -A what=([none]="no indent" [two]="two blanks" [three]="three blanks" [tab]="a tab")
for s in "${shapes[@]}"; do
  mkdir -p "$work/$s"
  make_test 30000 "$work/$s/FREN.TST" "${indent[$s]}"
  make_test 1000 "$work/$s/ENGL.TST" "${indent[$s]}"
done

# The keys from the title screen to the confirmation screen of group $1 (menu choice $2),
# then $3.
keys() { printf '{ENTER}T%s%s{ENTER}{ENTER}{ENTER}%s' "$2" "$1" "$3"; }
run_zf() { # shape exam-folder keys
  "$zf" --headless --keys - --seed 1 --sound off --drive "A=$work/$1" --drive "B=$2" \
    --printer "file:$work/printer.out" <<< "$3"
}
load() { run_zf "$1" "$work" "$(keys 2 2 N)"; }
check() { "$zf" --check "$work/$1/FREN.TST"; }
export_gift() { "$zf" --export gift "$work/$1/FREN.TST" "$work/$1.out.gift"; }
copy() { cp "$work/$1/FREN.TST" "$work/$1.cp.out"; }
# 26 forms: the warning over 10 is answered Y, the key Y, drive B, the final ENTER.
forms() { run_zf "$1" "$2" "$(keys 3 3 'Y26{ENTER}YY{ENTER}{ENTER}')"; }
copy_forms() { cp "$work/$1.made"/* "$2"/; }

# One run of the forms of each shape gives the files the copy anchor copies.
for s in "${shapes[@]}"; do
  mkdir "$work/$s.made"
  forms "$s" "$work/$s.made" > /dev/null 2>&1 || true
done

steps=(wc load check cp export forms copy_forms)
for s in "${shapes[@]}"; do
  for step in "${steps[@]}"; do : > "$work/t.$s.$step"; done
done
for ((i = 0; i < runs; i++)); do
  for s in "${shapes[@]}"; do
    timed wc -l "$work/$s/FREN.TST" >> "$work/t.$s.wc"
    timed load "$s" >> "$work/t.$s.load"
    timed check "$s" >> "$work/t.$s.check"
    timed copy "$s" >> "$work/t.$s.cp"
    timed export_gift "$s" >> "$work/t.$s.export"
    # Fresh folders for both, made and removed outside the timed commands.
    mkdir "$exam_root/$s.f$i" "$exam_root/$s.c$i"
    timed forms "$s" "$exam_root/$s.f$i" >> "$work/t.$s.forms"
    timed copy_forms "$s" "$exam_root/$s.c$i" >> "$work/t.$s.copy_forms"
    rm -rf "$exam_root/$s.f$i" "$exam_root/$s.c$i"
  done
done

files=$(find "$work/two.made" -type f | wc -l)
bytes=$(cat "$work/two.made"/* | wc -c)
[[ -n ${TABLE:-} ]] || {
  echo "medians of $runs interleaved rounds, whole processes; 30,000 questions:" \
    "$(wc -l < "$work/two/FREN.TST") lines, $(wc -c < "$work/two/FREN.TST") bytes (two blanks);" \
    "26 forms: $files files, $bytes bytes (two blanks)"
}
for s in "${shapes[@]}"; do
  declare -A m=()
  for step in "${steps[@]}"; do m[$step]=$(median < "$work/t.$s.$step"); done
  awk -v w="${what[$s]}" -v wc="${m[wc]}" -v l="${m[load]}" -v c="${m[check]}" \
    -v cp="${m[cp]}" -v e="${m[export]}" -v f="${m[forms]}" -v fc="${m[copy_forms]}" \
    -v table="${TABLE:-}" 'BEGIN {
    if (table != "") {
      printf "| load of a 30,000-question test to its confirmation, %s | %.1f ms / %.1f ms = %.2fx wc -l | 2x |\n", w, l * 1000, wc * 1000, l / wc
      printf "| --check of it, %s | %.1f ms / %.1f ms = %.2fx wc -l | 2x |\n", w, c * 1000, wc * 1000, c / wc
      printf "| --export gift of it, %s | %.1f ms / %.1f ms = %.2fx cp | 2x |\n", w, e * 1000, cp * 1000, e / cp
      printf "| 26 forms of a 1,000-question test into a fresh folder, %s | %.1f ms / %.1f ms = %.2fx cp of the 27 files | 3x |\n", w, f * 1000, fc * 1000, f / fc
      exit
    }
    printf "%s:\n", w
    printf "  wc -l FILE %7.1f ms   load %7.1f ms (%.2fx, goal 2x)   --check %7.1f ms (%.2fx, goal 2x)\n", wc * 1000, l * 1000, l / wc, c * 1000, c / wc
    printf "  cp FILE OUT %6.1f ms   --export gift %7.1f ms (%.2fx, goal 2x)\n", cp * 1000, e * 1000, e / cp
    printf "  cp of the 27 files %6.1f ms   26 forms %7.1f ms (%.2fx, goal 3x)\n", fc * 1000, f * 1000, f / fc
  }'
done
