#!/usr/bin/env bash
# Headless start-up to the main menu and straight out again, the whole process, as the median
# of several runs (goal: at most 20 ms). Usage: startup.sh [PATH-TO-zanderfell [RUNS]]
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
RUNS=${2:-21}
KEYS=$(mktemp)
trap 'rm -f "$KEYS"' EXIT
printf '{ENTER}0Y{ENTER}' > "$KEYS"

# Prints the median, fastest and slowest wall time of RUNS runs of the command.
measure() { # label command...
  local label=$1 start end times=()
  shift
  "$@" > /dev/null  # warm the file cache
  for ((i = 0; i < RUNS; i++)); do
    start=$(date +%s%N)
    "$@" > /dev/null
    end=$(date +%s%N)
    times+=($(((end - start) / 1000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v runs="$RUNS" -v label="$label" '
    { t[NR] = $1 }
    END { printf "%s: median %.1f ms (min %.1f, max %.1f, %d runs)\n",
                 label, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000, runs }'
}

measure "headless start-up to the menu and quit (goal <= 20 ms)" "$BIN" --headless --keys "$KEYS"
measure "for comparison, --version alone (loading the program)" "$BIN" --version
