#!/usr/bin/env bash
# Runs every benchmark on one build and prints one markdown table: what, figure, goal. Each
# benchmark's own output is kept in a folder named at the end.
# Usage: bench/all.sh [PATH-TO-zanderfell [SECONDS-PER-IDLE-WAIT]]
#   Build with -DCMAKE_BUILD_TYPE=Release for figures worth reporting; the audio callback
#   bench is taken from the bench/ folder beside the program when it was built.
set -u
here=$(cd "$(dirname "$0")" && pwd)
BIN=$(readlink -f "${1:-$here/../build/zanderfell}")
IDLE=${2:-10}
[[ -x $BIN ]] || { echo "no program at $BIN" >&2; exit 1; }
LOGS=$(mktemp -d /tmp/zanderfell-bench-XXXXXX)

# Runs one benchmark, its output to LOGS/NAME.txt; false when it failed.
run() { # name command...
  local name=$1
  shift
  "$@" > "$LOGS/$name.txt" 2>&1 || { echo "| $name | failed (see $LOGS/$name.txt) | |"; return 1; }
}
# The first match of a sed expression in a benchmark's output.
pick() { sed -n "$2" "$LOGS/$1.txt" | head -n 1; }

echo "| what | figure | goal |"
echo "| --- | --- | --- |"

if run idle_waits env TABLE=1 bash "$here/idle_waits.sh" "$BIN" "$IDLE"; then
  cat "$LOGS/idle_waits.txt"
fi
if run idle_sound env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" TABLE=1 \
  bash "$here/idle_waits.sh" "$BIN" "$IDLE" --sound on; then
  grep 'main menu' "$LOGS/idle_sound.txt" | sed 's/(--sound on)/(--sound on, SDL audio driver)/'
fi

if run startup env TABLE=1 bash "$here/startup.sh" "$BIN" 41; then
  cat "$LOGS/startup.txt"
fi

if run quiz_51 bash "$here/quiz_51.sh" "$BIN" 11; then
  echo "| 51-question quiz, headless, whole run (median of 11) | $(pick quiz_51 \
    's/^median of [0-9]* runs: \([0-9.]*\) ms/\1 ms/p') | - |"
fi

# The test file work against its anchors, on four indents of the choices.
if run exams env TABLE=1 bash "$here/exams_load_and_forms.sh" "$BIN"; then
  cat "$LOGS/exams.txt"
fi
# --import and --grade against theirs, when their scripts are there: each prints its own rows.
for extra in import_bench grade_bench; do
  if [[ -f $here/$extra.sh ]] && run "$extra" env TABLE=1 bash "$here/$extra.sh" "$BIN"; then
    cat "$LOGS/$extra.txt"
  fi
done

if run shapes env TABLE=1 bash "$here/reader_shapes.sh" "$BIN"; then
  cat "$LOGS/shapes.txt"
fi

if run terminal_bytes bash "$here/terminal_bytes.sh" "$BIN"; then
  for step in "title screen" "ENTER: main menu" "refused key X at the menu"; do
    echo "| terminal bytes, $step | $(pick terminal_bytes \
      "s/^$step  *\([0-9]*\) bytes.*/\1 B/p") | - |"
  done
fi
if run quiz_bytes env TABLE=1 bash "$here/quiz_terminal_bytes.sh" "$BIN" 5; then
  cat "$LOGS/quiz_bytes.txt"
fi

if run key_latency env TABLE=1 bash "$here/key_latency.sh" "$BIN" 50; then
  cat "$LOGS/key_latency.txt"
fi

# The classroom: Debian's python3 has python3-websockets.
if run web_load env TABLE=1 "${DEBIAN_PYTHON:-/usr/bin/python3}" "$here/web_load.py" "$BIN" \
  --idle-seconds "$IDLE"; then
  cat "$LOGS/web_load.txt"
fi

if run peak_memory env TABLE=1 bash "$here/peak_memory.sh" "$BIN"; then
  cat "$LOGS/peak_memory.txt"
fi

audio_bench="$(dirname "$BIN")/bench/audio_callback_bench"
if [[ -x $audio_bench ]] && run audio bash "$here/audio_callback.sh" "$audio_bench" 10; then
  echo "| audio callback, an hour of tunes rendered | $(pick audio \
    's/^direct: .*: \([0-9.]*% of a core\)/\1/p') | < 1% |"
  echo "| audio callback, 10 s on SDL's dummy device | $(pick audio \
    's/^device .*: \([0-9.]*% of a core\)/\1/p') | < 1% |"
fi

echo
echo "Outputs of each benchmark: $LOGS"
