#!/usr/bin/env bash
# Several builds of the program side by side: the start-up (a headless run to the main menu
# and out, and --version) against /bin/true, and on the 30,000-question test the load to its
# confirmation screen and --check against `wc -l` of the file; whole process against whole
# process, every build and both anchors run in turn round after round; each figure is the
# median of its rounds. For telling what one change did: give the builds before and after it.
#   bench/compare_builds.sh BUILD...        RUNS=n sets the rounds (default 31)
#   INDENT='\t' (or any blanks) sets the choices' indent of the test (default two blanks)
set -euo pipefail

(($# > 0)) || { echo "usage: compare_builds.sh BUILD..." >&2; exit 64; }
runs=${RUNS:-31}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/a" "$work/b"

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"
make_test 30000 "$work/a/FREN.TST" "$(printf "${INDENT-  }")"
printf '{ENTER}0Y{ENTER}' > "$work/quit.keys"
# shellcheck source=/dev/null
source "$(dirname "$0")/timing.sh"

builds=()
for b in "$@"; do builds+=("$(readlink -f "$b")"); done
load() { # build
  "$1" --headless --keys - --seed 1 --sound off --drive "A=$work/a" --drive "B=$work/b" \
    --printer "file:$work/printer.out" <<< '{ENTER}T22{ENTER}{ENTER}{ENTER}N'
}

: > "$work/t.wc"
: > "$work/t.true"
for k in "${!builds[@]}"; do
  for t in load check start version; do : > "$work/t.$t.$k"; done
done
for ((i = 0; i < runs; i++)); do
  timed wc -l "$work/a/FREN.TST" >> "$work/t.wc"
  timed /bin/true >> "$work/t.true"
  for k in "${!builds[@]}"; do
    timed "${builds[$k]}" --headless --keys "$work/quit.keys" >> "$work/t.start.$k"
    timed "${builds[$k]}" --version >> "$work/t.version.$k"
    timed load "${builds[$k]}" >> "$work/t.load.$k"
    timed "${builds[$k]}" --check "$work/a/FREN.TST" >> "$work/t.check.$k"
  done
done

wc_median=$(median < "$work/t.wc")
true_median=$(median < "$work/t.true")
echo "medians of $runs interleaved rounds, whole processes; wc -l FILE ${wc_median} s, /bin/true ${true_median} s"
for k in "${!builds[@]}"; do
  awk -v b="$1" -v l="$(median < "$work/t.load.$k")" -v c="$(median < "$work/t.check.$k")" \
    -v s="$(median < "$work/t.start.$k")" -v v="$(median < "$work/t.version.$k")" \
    -v w="$wc_median" -v t="$true_median" 'BEGIN {
      printf "  %s\n    start-up %.2f ms (%.2fx true)   --version %.2f ms (%.2fx true)\n", b, s * 1000, s / t, v * 1000, v / t
      printf "    load %.4f s (%.2fx wc)   --check %.4f s (%.2fx wc)\n", l, l / w, c, c / w }'
  shift
done
