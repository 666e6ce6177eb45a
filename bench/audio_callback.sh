#!/usr/bin/env bash
# CPU time of the audio callback per second of sound (goal: under 1% of a core).
# First an hour of the tunes rendered on a buffer as the callback renders them, then ten
# seconds played through the audio device on SDL's dummy driver (no hardware needed; set
# SDL_AUDIODRIVER to use a real one).
# Usage: bench/audio_callback.sh [path/to/audio_callback_bench] [device seconds]
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/bench/audio_callback_bench}"
seconds="${2:-10}"
if [[ ! -x "$binary" ]]; then
  echo "no program at $binary (build the audio_callback_bench target and give its path)" >&2
  exit 1
fi

"$binary" direct 3600
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$binary" device "$seconds"
