#!/usr/bin/env bash
# CPU time the program uses while it waits, in a tmux pane, at each kind of wait: the main
# menu's key, the answer field of a quiz, the ENTER pause and the data review's key (goal:
# under 0.5% of one core each). The CPU time is the scheduler's nanoseconds summed over all
# the program's threads.
# Usage: idle_waits.sh [PATH-TO-zanderfell [SECONDS [PROGRAM-OPTIONS...]]]
#   Options default to --sound off. TABLE=1 prints markdown rows (what | figure | goal).
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
MEASURE=${2:-10}
shift $(($# > 2 ? 2 : $#))
OPTIONS=${*:---sound off}
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 0; }

WORK=$(mktemp -d)
trap 'tmx_cleanup; rm -rf "$WORK"' EXIT
source "$(dirname "$0")/../tests/terminal/tmux_lib.sh"

need() { # text
  wait_for idle "$1" || { echo "the screen never showed: $1" >&2; exit 1; }
}

tmx new-session -d -s idle -x 80 -y 25 \
  "sh -c 'echo \$\$ > $WORK/pid; exec env LANG=C.UTF-8 \"$BIN\" $OPTIONS'"
need "Press the <ENTER> Key to Continue"
PID=$(cat "$WORK/pid")

# Nanoseconds on a CPU, all threads.
cpu_ns() { cat /proc/"$PID"/task/*/schedstat | awk '{ s += $1 } END { print s }'; }

measure() { # what
  sleep 1  # let the picture settle
  local before after start end
  before=$(cpu_ns)
  start=$(date +%s%N)
  sleep "$MEASURE"
  after=$(cpu_ns)
  end=$(date +%s%N)
  awk -v cpu=$((after - before)) -v wall=$((end - start)) -v what="$1" -v table="${TABLE:-}" \
    -v opts="$OPTIONS" 'BEGIN {
      share = 100 * cpu / wall
      if (table != "") printf "| idle CPU, %s (%s) | %.3f%% of one core | < 0.5%% |\n", what, opts, share
      else printf "idle at %s (%s): %.3f ms of CPU over %.1f s = %.3f%% of one core (goal < 0.5%%)\n",
                  what, opts, cpu / 1e6, wall / 1e9, share }'
}

tmx send-keys -t idle Enter
need "MAIN QUIZ MENU:"
measure "the main menu"

tmx send-keys -t idle 1
need "Guess the Name"
measure "the ENTER pause"

tmx send-keys -t idle Enter
need "(@ = Score/Review)"
measure "the answer field of a quiz"

tmx send-keys -t idle / Enter
need "MAIN QUIZ MENU:"
tmx send-keys -t idle 5
need "Review of all Data"
tmx send-keys -t idle Enter
need "PRESS Up/Down Arrow or PgUp/PgDn"
measure "the data review's key"

tmx send-keys -t idle Escape
need "End of Explorer Data Review."
tmx send-keys -t idle Enter
need "MAIN QUIZ MENU:"
tmx send-keys -t idle 0
need "Are you sure you want to stop?"
tmx send-keys -t idle Y Enter
