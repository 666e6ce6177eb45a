#!/usr/bin/env bash
# CPU time the program uses while it waits at the main menu in a tmux pane (goal: at most
# 0.5% of one core). Usage: idle_cpu.sh [PATH-TO-zanderfell [SECONDS [PROGRAM-OPTIONS...]]]
# Options default to --sound off; pass e.g. "--sound on" to include the audio device.
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
MEASURE=${2:-10}
shift $(($# > 2 ? 2 : $#))
OPTIONS=${*:---sound off}
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 0; }

WORK=$(mktemp -d)
SOCKET="$WORK/tmux.socket"  # a server of our own, gone with the folder
tmx() { tmux -S "$SOCKET" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1; rm -rf "$WORK"' EXIT

wait_for() {
  for ((i = 0; i < 100; i++)); do
    tmx capture-pane -p -t idle | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "the screen never showed: $1" >&2
  exit 1
}

tmx new-session -d -s idle -x 80 -y 25 \
  "sh -c 'echo \$\$ > $WORK/pid; exec env LANG=C.UTF-8 \"$BIN\" $OPTIONS'"
wait_for "Press the <ENTER> Key to Continue"
tmx send-keys -t idle Enter
wait_for "MAIN QUIZ MENU:"
sleep 1
PID=$(cat "$WORK/pid")

# utime + stime of all threads, in clock ticks (fields 14 and 15, after the name in brackets)
cpu_ticks() { sed 's/.*) //' "/proc/$PID/stat" | awk '{ print $12 + $13 }'; }
before=$(cpu_ticks)
start=$(date +%s%N)
sleep "$MEASURE"
after=$(cpu_ticks)
end=$(date +%s%N)
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v ns="$((end - start))" \
  -v opts="$OPTIONS" 'BEGIN {
    printf "idle at the main menu (%s): %d ticks over %.1f s = %.2f%% of one core (goal <= 0.5%%)\n",
           opts, t, ns / 1e9, 100 * (t / hz) / (ns / 1e9) }'
