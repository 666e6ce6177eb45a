#!/usr/bin/env bash
# Keys as real terminals send them, in tmux panes under every common terminal type this
# machine's terminfo has: Home and End in each of their four forms, F10 as CSI 21~ and a lone
# ESC do what they do at the data review, the main menu and the quit question, and no letter
# of a sequence ever reaches the screen. Then random bytes and broken sequences, typed at
# whatever prompt they lead to, for several seeds: the program never crashes or hangs, and
# the terminal is given back as it was.
# Usage: tmux_keys.sh PATH-TO-zanderfell [MONKEY-SEEDS]
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 0
fi
BIN=$(readlink -f "${1:?usage: tmux_keys.sh PATH-TO-zanderfell [MONKEY-SEEDS]}")
SEEDS=${2:-3}
WORK=$(mktemp -d)
trap 'tmx_cleanup; rm -rf "$WORK"' EXIT
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

raw() { tmx send-keys -t "$1" -H "${@:2}"; } # session hex-bytes...
# Each key's forms as hex bytes: CSI 1~/4~, CSI 7~/8~, CSI H/F, SS3 H/F.
home_forms=("1b 5b 31 7e" "1b 5b 37 7e" "1b 5b 48" "1b 4f 48")
end_forms=("1b 5b 34 7e" "1b 5b 38 7e" "1b 5b 46" "1b 4f 46")
first_record="His name was Ponce de Leon;"
last_record="His name was William H Emory;"
# The quit question's answer field holds exactly this, and nothing after it.
answer_is() { screen_of "$1" | grep -qE "Are you sure you want to stop\? \(Y/N\) \? $2\$"; }

keys_under() { # terminal-type
  local term=$1 name=keys-$1 i
  start "$name" 80 25 TERM="$term"
  pass_title "$name"

  tmx send-keys -t "$name" 5
  wait_for "$name" "This section will Review all the Explorers"
  tmx send-keys -t "$name" Enter
  check "$name: the data review shows record 1" wait_for "$name" "$first_record"
  for i in 0 1 2 3; do
    # shellcheck disable=SC2086
    raw "$name" ${end_forms[i]}
    check "$name: End as ${end_forms[i]} shows the last record" wait_for "$name" "$last_record"
    # shellcheck disable=SC2086
    raw "$name" ${home_forms[i]}
    check "$name: Home as ${home_forms[i]} shows record 1" wait_for "$name" "$first_record"
  done
  raw "$name" 1b
  check "$name: ESC alone leaves the data review" wait_for "$name" "End of Explorer Data Review."
  tmx send-keys -t "$name" Enter
  check "$name: back at the menu" wait_for "$name" "MAIN QUIZ MENU:"

  raw "$name" 1b 5b 32 31 7e
  check "$name: F10 as CSI 21~ opens the options" \
    wait_for "$name" "Use ARROW KEYS to move Up and Down"
  raw "$name" 1b
  wait_for "$name" "Press ENTER"
  tmx send-keys -t "$name" Enter
  wait_for "$name" "MAIN QUIZ MENU:"

  # Every form typed after an N in the quit question: the answer stays N.
  tmx send-keys -t "$name" 0
  wait_for "$name" "Are you sure you want to stop?"
  tmx send-keys -t "$name" N
  wait_for "$name" "(Y/N) ? N"
  for i in 0 1 2 3; do
    # shellcheck disable=SC2086
    raw "$name" ${home_forms[i]}
    # shellcheck disable=SC2086
    raw "$name" ${end_forms[i]}
  done
  raw "$name" 1b 5b 32 31 7e 1b 5b 31 3b 35 41 1b 4f 7a # F10, Ctrl+Up, an unknown SS3
  sleep 0.3
  check "$name: no letter of a sequence in the answer field" answer_is "$name" N
  tmx send-keys -t "$name" Enter
  check "$name: the answer N returns to the menu" wait_for "$name" "MAIN QUIZ MENU:"
  quit_program "$name"
  check_given_back "$name" 0
}

for term in xterm xterm-256color screen screen-256color tmux-256color linux vt220 \
  rxvt-unicode-256color; do
  if infocmp "$term" >/dev/null 2>&1; then
    keys_under "$term"
  else
    echo "skipped: no terminfo entry for $term"
  fi
done

# Chunks of hex bytes: printable and control characters (never Ctrl-C, Ctrl-Z or Ctrl-\,
# which are signals), the keys' sequences whole and cut short, unknown sequences and bytes of
# broken UTF-8.
monkey_chunks() { # seed count
  local known=("1b 5b 31 7e" "1b 5b 34 7e" "1b 5b 37 7e" "1b 5b 38 7e" "1b 5b 48" "1b 5b 46"
    "1b 4f 48" "1b 4f 46" "1b 5b 41" "1b 5b 42" "1b 4f 43" "1b 4f 44" "1b 5b 35 7e"
    "1b 5b 36 7e" "1b 5b 32 31 7e" "1b 4f 50" "1b 5b 5b 41" "1b 5b 32 34 7e" "1b 5b 33 7e")
  local typed=(30 31 32 33 34 35 36 37 38 39 2f 79 6e 59 4e 44 53 54 40 3f 61 62 63 20 2c 2e
    0d 0d 0d)
  local params=(30 31 32 35 39 3b 3f)
  local i n kind chunk seq words
  RANDOM=$1
  for ((i = 0; i < $2; i++)); do
    kind=$((RANDOM % 100))
    chunk=""
    if ((kind < 35)); then
      for ((n = RANDOM % 4; n >= 0; n--)); do chunk+=" ${typed[RANDOM % ${#typed[@]}]}"; done
    elif ((kind < 55)); then
      chunk=${known[RANDOM % ${#known[@]}]}
    elif ((kind < 70)); then # a sequence cut short
      read -ra words <<< "${known[RANDOM % ${#known[@]}]}"
      chunk="${words[*]:0:$((1 + RANDOM % (${#words[@]} - 1)))}"
    elif ((kind < 80)); then # an unknown CSI sequence
      chunk="1b 5b"
      for ((n = RANDOM % 7; n > 0; n--)); do chunk+=" ${params[RANDOM % ${#params[@]}]}"; done
      chunk+=" $(printf '%02x' $((0x40 + RANDOM % 63)))"
    elif ((kind < 90)); then # control characters
      for ((n = RANDOM % 3; n >= 0; n--)); do
        seq=$((1 + RANDOM % 31))
        ((seq == 0x03 || seq == 0x1a || seq == 0x1c)) || chunk+=" $(printf '%02x' "$seq")"
      done
    else # bytes of broken UTF-8
      for ((n = RANDOM % 3; n >= 0; n--)); do chunk+=" $(printf '%02x' $((0x80 + RANDOM % 128)))"; done
    fi
    echo "${chunk:-0d}"
  done
}

# Runs the program on the chunks of one seed; each time the bytes quit it, it starts again
# on the rest.
monkey() { # seed
  local chunks=() next=0 run=0 name
  mapfile -t chunks < <(monkey_chunks "$1" 600)
  while ((next < ${#chunks[@]})); do
    run=$((run + 1))
    name=monkey-$1-$run
    mkdir -p "$WORK/$name.exams"
    start "$name" 80 25 -- --seed "$1" --drive "B=$WORK/$name.exams" --printer "file:$WORK/$name.prn"
    pass_title "$name"
    while ((next < ${#chunks[@]})) && [[ ! -s $WORK/$name.status ]]; do
      # shellcheck disable=SC2086
      raw "$name" ${chunks[next]}
      next=$((next + 1))
      sleep 0.01
    done
    sleep 0.5
    if [[ -s $WORK/$name.status ]]; then
      check_given_back "$name" 0
    else
      # Still running: it must still act on a request to stop, then give the terminal back.
      kill -TERM "$(pid_of "$name")"
      check_given_back "$name" 143
    fi
    tmx kill-session -t "$name"
  done
  echo "(seed $1: ${#chunks[@]} chunks of bytes over $run runs)"
}

for ((seed = 1; seed <= SEEDS; seed++)); do monkey "$seed"; done

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all key checks passed"
