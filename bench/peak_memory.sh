#!/usr/bin/env bash
# Peak memory (maximum resident set size, from /usr/bin/time) of the headless 51-question
# quiz; the load, --check and --export gift of a 32,767-question test of four choices (the most
# questions a test may have); 26 forms of a 1,000-question test; and a terminal session in tmux
# (a few quiz questions and the data review). Goal: under 16 MB each.
# Usage: peak_memory.sh [PATH-TO-zanderfell]
#   TABLE=1 prints markdown rows (what | figure | goal).
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
[[ -x /usr/bin/time ]] || { echo "skipped: /usr/bin/time is not installed"; exit 0; }
WORK=$(mktemp -d)
trap 'tmx_cleanup; rm -rf "$WORK"' EXIT
source "$(dirname "$0")/../tests/terminal/tmux_lib.sh"
mkdir -p "$WORK/a" "$WORK/b"

# shellcheck source=/dev/null
source "$(dirname "$0")/../tests/support/make_test_file.sh"
make_test 32767 "$WORK/a/FREN.TST" "  "
make_test 1000 "$WORK/a/ENGL.TST"

report() { # what kilobytes
  awk -v what="$1" -v kb="$2" -v table="${TABLE:-}" 'BEGIN {
    if (table != "") printf "| peak memory, %s | %.1f MB | < 16 MB |\n", what, kb / 1024
    else printf "peak memory of %s: %.1f MB (max RSS %d kB; goal < 16 MB)\n", what, kb / 1024, kb }'
}

headless() { # what keys
  /usr/bin/time -f %M -o "$WORK/rss" "$BIN" --headless --keys - --seed 1 --sound off \
    --drive "A=$WORK/a" --drive "B=$WORK/b" <<< "$2" > /dev/null 2>&1 || true
  report "$1" "$(tail -n 1 "$WORK/rss")"
}

quiz="{ENTER}1{ENTER}"
for _ in $(seq 51); do quiz+="zz{ENTER}n"; done
headless "the headless 51-question quiz" "${quiz}n0Y{ENTER}"
headless "loading a 32,767-question test" "{ENTER}T32{ENTER}{ENTER}{ENTER}N0Y{ENTER}"
tool() { # what arguments...
  local what=$1
  shift
  /usr/bin/time -f %M -o "$WORK/rss" "$BIN" "$@" > /dev/null 2>&1 || true
  report "$what" "$(tail -n 1 "$WORK/rss")"
}
tool "--check of a 32,767-question test" --check "$WORK/a/FREN.TST"
tool "--export gift of a 32,767-question test" --export gift "$WORK/a/FREN.TST" "$WORK/b/out.gift"
headless "26 forms of a 1,000-question test" \
  "{ENTER}T33{ENTER}{ENTER}{ENTER}Y26{ENTER}YY{ENTER}{ENTER}0Y{ENTER}"

# A terminal session: title, three quiz questions, the data review paged through, quit.
tmx new-session -d -s mem -x 80 -y 25 \
  "env LANG=C.UTF-8 /usr/bin/time -f %M -o $WORK/rss.term \"$BIN\" --sound off; sleep 30"
need() { wait_for mem "$1" || { echo "the screen never showed: $1" >&2; exit 1; }; }
need "Press the <ENTER> Key to Continue"
tmx send-keys -t mem Enter
need "MAIN QUIZ MENU:"
tmx send-keys -t mem 1
need "Guess the Name"
sleep 0.6
tmx send-keys -t mem Enter
for _ in 1 2 3; do
  need "(@ = Score/Review)"
  tmx send-keys -t mem z z Enter
  need "Review Question (Y/N)"
  tmx send-keys -t mem n
  sleep 0.3
done
tmx send-keys -t mem / Enter
need "MAIN QUIZ MENU:"
tmx send-keys -t mem 5
need "Review of all Data"
sleep 0.6
tmx send-keys -t mem Enter
need "PRESS Up/Down Arrow or PgUp/PgDn"
for _ in $(seq 45); do tmx send-keys -t mem Down; done
sleep 0.5
tmx send-keys -t mem Escape
need "End of Explorer Data Review."
tmx send-keys -t mem Enter
need "MAIN QUIZ MENU:"
tmx send-keys -t mem 0
need "Are you sure you want to stop?"
tmx send-keys -t mem Y Enter
wait_file "$WORK/rss.term" || { echo "the terminal session did not end" >&2; exit 1; }
sleep 0.2
report "a terminal session in tmux" "$(tail -n 1 "$WORK/rss.term")"
