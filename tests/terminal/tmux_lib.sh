# Helpers for driving the program in tmux panes of a tmux server of our own; sourced by the
# terminal tests and the benchmarks. Needs BIN (the program) and WORK (a scratch folder) set
# before tmx_setup is called.

tmx() { tmux -S "$WORK/tmux.socket" -f /dev/null "$@"; }
tmx_cleanup() { tmx kill-server >/dev/null 2>&1 || true; }

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }
check() { # description command...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
not() { ! "$@"; }

screen_of() { tmx capture-pane -p -t "$1"; }
shows() { screen_of "$1" | grep -qF -- "$2"; }

# Waits up to 10 s (or $3 tenths of a second) until the pane shows the text.
wait_for() { # session text [tenths]
  local i
  for ((i = 0; i < ${3:-100}; i++)); do
    shows "$1" "$2" && return 0
    sleep 0.1
  done
  return 1
}
# Waits until the pane no longer shows the text.
wait_gone() { # session text
  local i
  for ((i = 0; i < 100; i++)); do
    shows "$1" "$2" || return 0
    sleep 0.1
  done
  return 1
}
# Waits until the file exists: up to 100 looks (or $2), 0.1 s apart (or $3 s).
wait_file() { # path [looks [interval]]
  local i
  for ((i = 0; i < ${2:-100}; i++)); do
    [[ -e $1 ]] && return 0
    sleep "${3:-0.1}"
  done
  return 1
}

# Starts a shell pane that records the terminal modes, runs the program (its process id in
# NAME.pid) with --sound off and the arguments, and records its exit status and the modes
# afterwards. LIMITS, when set, is run by the shell just before the program (e.g. "ulimit -f 64").
start() { # name width height [VAR=value...] [-- program arguments...]
  local name=$1 width=$2 height=$3
  shift 3
  local vars=() args=()
  while (($# > 0)) && [[ $1 != -- ]]; do
    vars+=("$1")
    shift
  done
  (($# > 0)) && shift
  args=("$@")
  tmx new-session -d -s "$name" -x "$width" -y "$height" "bash --norc --noprofile"
  sleep 0.2
  tmx send-keys -t "$name" "cd '$WORK' && stty -a > $name.before; env LANG=C.UTF-8 ${vars[*]} sh -c '${LIMITS:-true}; echo \$\$ > $name.pid; exec \"$BIN\" --sound off ${args[*]}' 2> $name.err; echo \$? > $name.status; stty -a > $name.after; echo DONE-$name" Enter
}

pid_of() { cat "$WORK/$1.pid"; }

wait_status() { # name
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $WORK/$1.status ]] && return 0
    sleep 0.1
  done
  return 1
}

pass_title() { # name
  check "$1: title screen appears" wait_for "$1" "Press the <ENTER> Key to Continue"
  tmx send-keys -t "$1" Enter
  check "$1: main menu appears" wait_for "$1" "MAIN QUIZ MENU:"
}

quit_program() { # name
  tmx send-keys -t "$1" 0
  wait_for "$1" "Are you sure you want to stop?"
  tmx send-keys -t "$1" Y Enter
}

# The program ended with the status and the terminal is as it was: the same modes, the
# shell's screen, the cursor shown, the keypad off.
check_given_back() { # name status (or statuses as a|b)
  local name=$1 expected=$2
  if ! wait_status "$name"; then
    fail "$name: program ended"
    return
  fi
  local status
  status=$(cat "$WORK/$name.status")
  check "$name: exit status $expected (got $status)" grep -qxE "$expected" <<< "$status"
  wait_for "$name" "DONE-$name"
  check "$name: terminal modes as before" cmp -s "$WORK/$name.before" "$WORK/$name.after"
  local flags
  flags=$(tmx display -p -t "$name" '#{alternate_on} #{cursor_flag} #{keypad_cursor_flag}')
  check "$name: screen left, cursor shown, keypad off ($flags)" [ "$flags" = "0 1 0" ]
}

# CPU time (user + system, all threads) of a process in clock ticks.
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }'; }
