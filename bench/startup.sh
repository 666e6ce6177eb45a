#!/usr/bin/env bash
# Start-up, the whole process against a process that does nothing: `/bin/true`, a headless run
# from the title through the main menu to the quit, and `--version`, run in turn round after
# round; each figure is the median of its rounds (goal: each at most 1.5 times `true`).
# Usage: startup.sh [PATH-TO-zanderfell [RUNS]]
#   TABLE=1 prints markdown rows (what | figure | goal).
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
RUNS=${2:-41}
KEYS=$(mktemp)
trap 'rm -f "$KEYS"' EXIT
printf '{ENTER}0Y{ENTER}' > "$KEYS"


headless() { "$BIN" --headless --keys "$KEYS" > /dev/null; }
version() { "$BIN" --version > /dev/null; }

names=(true headless version)
declare -A samples=([true]="" [headless]="" [version]="")
headless && version && /bin/true  # warm the file cache
# The shell's own clock (EPOCHREALTIME): no process is started to read the time.
for ((i = 0; i < RUNS; i++)); do
  for name in "${names[@]}"; do
    t0=${EPOCHREALTIME/[.,]/}
    case $name in
      true) /bin/true ;;
      headless) headless ;;
      version) version ;;
    esac
    t1=${EPOCHREALTIME/[.,]/}
    samples[$name]+="$((t1 - t0)) "
  done
done

# Median, fastest and slowest of one name's samples, in microseconds.
stats() { tr ' ' '\n' <<< "${samples[$1]}" | sed '/^$/d' | sort -n | awk '
  { t[NR] = $1 } END { printf "%d %d %d", t[int((NR + 1) / 2)], t[1], t[NR] }'; }
read -r true_med true_min true_max <<< "$(stats true)"
read -r head_med head_min head_max <<< "$(stats headless)"
read -r ver_med ver_min ver_max <<< "$(stats version)"

awk -v runs="$RUNS" -v t="$true_med" -v tn="$true_min" -v tx="$true_max" \
  -v h="$head_med" -v hn="$head_min" -v hx="$head_max" \
  -v v="$ver_med" -v vn="$ver_min" -v vx="$ver_max" -v table="${TABLE:-}" 'BEGIN {
  if (table != "") {
    printf "| headless start-up to quit against /bin/true (medians of %d rounds) | %.2f ms / %.2f ms = %.2fx | 1.5x |\n", runs, h / 1000, t / 1000, h / t
    printf "| --version against /bin/true (medians of %d rounds) | %.2f ms / %.2f ms = %.2fx | 1.5x |\n", runs, v / 1000, t / 1000, v / t
    exit
  }
  printf "medians of %d interleaved rounds, whole processes\n", runs
  printf "/bin/true: median %.2f ms (min %.2f, max %.2f)\n", t / 1000, tn / 1000, tx / 1000
  printf "headless start-up to the menu and quit: median %.2f ms (min %.2f, max %.2f), %.2fx true (goal 1.5x)\n", h / 1000, hn / 1000, hx / 1000, h / t
  printf "--version alone: median %.2f ms (min %.2f, max %.2f), %.2fx true (goal 1.5x)\n", v / 1000, vn / 1000, vx / 1000, v / t
}'
