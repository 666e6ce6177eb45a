#!/usr/bin/env bash
# The terminal front end in real terminals (tmux panes): the picture appears, keys arrive as
# the program expects them, a resize shows the notice and brings the picture back, and every
# way out (quit, Ctrl-C, SIGTERM, SIGHUP, a crash) leaves the terminal as it was. What
# libraries print never reaches the terminal; the farewell of a quit stays on it.
# Usage: tmux_smoke.sh PATH-TO-zanderfell
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 0
fi
BIN=$(readlink -f "${1:?usage: tmux_smoke.sh PATH-TO-zanderfell}")

WORK=$(mktemp -d)
trap 'tmx_cleanup; rm -rf "$WORK"' EXIT
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

row_matches() { screen_of "$1" | sed -n "$2p" | grep -q -- "$3"; } # session row regex
rows_blank() { [ -z "$(screen_of "$1" | sed -n "$2,$3p" | tr -d ' \n')" ]; }
only_ascii() { not env LC_ALL=C grep -q '[^ -~]' < <(screen_of "$1" | tr -d '\n'); }
# Some cell has a background colour (an SGR 41-47) in the pane.
shows_colour() { tmx capture-pane -e -p -t "$1" | grep -q $'\e\\[[0-9;]*4[1-7]m'; }

# 80 x 25: keys as the program expects them, then the quit sequence.
start main 80 25
check "main: title screen appears" wait_for main "Press the <ENTER> Key to Continue"
check "main: title at the top-left" row_matches main 12 '^  ╪  ╪  ╪  -=\*\*  Z A N D E R F E L L  \*\*=-'
tmx send-keys -t main C-j
sleep 0.3
check "main: Ctrl+J is not ENTER" shows main "Press the <ENTER> Key to Continue"
tmx send-keys -t main Enter
check "main: main menu appears" wait_for main "MAIN QUIZ MENU:"
check "main: menu in colour" shows_colour main
main_pid=$(cat "$WORK/main.pid")
check "main: standard error goes nowhere while the program runs" \
  [ "$(readlink "/proc/$main_pid/fd/2")" = /dev/null ]
tmx send-keys -t main F10
check "main: F10 opens the options" wait_for main "Use ARROW KEYS to move Up and Down"
tmx send-keys -t main Down
check "main: down arrow moves to COLOR" wait_for main "[Turns the Color on/off if available.]"
tmx send-keys -t main Escape
check "main: ESC leaves the options" wait_for main "Press ENTER"
tmx send-keys -t main Enter
check "main: back at the menu" wait_for main "MAIN QUIZ MENU:"
tmx send-keys -t main -l "é"
check "main: a typed é arrives as CP437 and is echoed upper-cased" wait_for main "<T>) -->É"
tmx send-keys -t main Enter
wait_gone main "Try one of the single keys"
tmx send-keys -t main 0
check "main: quit question" wait_for main "Are you sure you want to stop? (Y/N) ?"
tmx send-keys -t main X Y Z BSpace
check "main: backspace removes the last character" wait_for main "(Y/N) ? XY"
tmx send-keys -t main Left
check "main: left arrow removes the last character" wait_for main "(Y/N) ? X"
tmx send-keys -t main Escape
check "main: ESC empties the line" wait_gone main "(Y/N) ? X"
tmx send-keys -t main C-j Tab C-s
check "main: Ctrl+J, TAB and Ctrl+S arrive as characters 10, 9 and 19" wait_for main "(Y/N) ? ◙○‼"
tmx send-keys -t main Escape
wait_gone main "(Y/N) ? ◙"
tmx send-keys -t main Y Enter
check_given_back main 0
check "main: the farewell stays on the terminal" shows main "END OF EXPLORER QUIZ"
check "main: nothing on standard error" [ ! -s "$WORK/main.err" ]

# With ZANDERFELL_DEBUG=1 what libraries say is kept and shown once the terminal is back.
start debug 80 25 ZANDERFELL_DEBUG=1
pass_title debug
debug_pid=$(pid_of debug)
kept_stderr() { readlink "/proc/$1/fd/2" | grep -q 'zanderfell-stderr-.*(deleted)'; }
check "debug: standard error kept in a temporary file" kept_stderr "$debug_pid"
echo "a library message" >> "/proc/$debug_pid/fd/2"
sleep 0.2
check "debug: a message on standard error stays off the picture" not shows debug "library message"
quit_program debug
check_given_back debug 0
check "debug: the kept message is shown afterwards" grep -q "a library message" "$WORK/debug.err"

# The default sound on a machine without an audio device (ALSA asked for a card there is
# not): no line of ALSA or SDL reaches the terminal, during the run or after it, and the
# farewell is the last thing on it. Standard error is the terminal here.
quiet_run() { # name [VAR=value...]
  local name=$1
  shift
  tmx new-session -d -s "$name" -x 80 -y 25 "bash --norc --noprofile"
  sleep 0.2
  tmx send-keys -t "$name" "cd '$WORK' && clear && env LANG=C.UTF-8 SDL_AUDIODRIVER=alsa ALSA_CARD=zanderfell-none $* '$BIN'; echo \$? > $name.status; echo DONE-$name" Enter
  pass_title "$name"
  quit_program "$name"
  wait_status "$name"
  wait_for "$name" "DONE-$name"
}
no_library_lines() { ! screen_of "$1" | grep -qE 'ALSA|SDL|alsa'; }
quiet_run nosound
check "nosound: the program ended by itself" [ "$(cat "$WORK/nosound.status")" = 0 ]
check "nosound: no line of ALSA or SDL on the terminal" no_library_lines nosound
check "nosound: the farewell on the terminal" shows nosound "END OF EXPLORER QUIZ"
# The same run with ZANDERFELL_DEBUG=1 shows that there was something to keep quiet.
quiet_run nosound-debug ZANDERFELL_DEBUG=1
check "nosound-debug: what ALSA said is shown afterwards" shows nosound-debug "ALSA lib"

# Ctrl-C, SIGTERM and SIGHUP end the program through its own unwinding.
start interrupt 80 25
pass_title interrupt
tmx send-keys -t interrupt C-c
check_given_back interrupt 130

start terminate 80 25
pass_title terminate
kill -TERM "$(cat "$WORK/terminate.pid")"
check_given_back terminate 143

start hangup 80 25
pass_title hangup
kill -HUP "$(cat "$WORK/hangup.pid")"
check_given_back hangup 129

# Ctrl-Z gives the terminal to the shell; fg brings the picture back. So does a stop from
# outside, after which the shell may have changed the terminal modes.
tmx new-session -d -s suspend -x 80 -y 25 "bash --norc --noprofile"
sleep 0.2
tmx send-keys -t suspend "cd '$WORK' && stty -a > suspend.before; env LANG=C.UTF-8 sh -c 'echo \$\$ > suspend.pid; exec \"$BIN\" --sound off'" Enter
pass_title suspend
tmx send-keys -t suspend C-z
check "suspend: Ctrl-Z stops the program" wait_for suspend "Stopped"
check "suspend: the shell has its screen back" \
  [ "$(tmx display -p -t suspend '#{alternate_on} #{cursor_flag}')" = "0 1" ]
tmx send-keys -t suspend "fg" Enter
check "suspend: fg brings the menu back" wait_for suspend "MAIN QUIZ MENU:"
kill -STOP "$(cat "$WORK/suspend.pid")"
check "suspend: stopped from outside" wait_for suspend "Stopped"
tmx send-keys -t suspend "fg" Enter
check "suspend: fg after an outside stop brings the menu back" wait_for suspend "MAIN QUIZ MENU:"
tmx send-keys -t suspend F10
check "suspend: keys work after the outside stop" wait_for suspend "Use ARROW KEYS to move Up and Down"
tmx send-keys -t suspend Escape
wait_for suspend "Press ENTER"
tmx send-keys -t suspend Enter
wait_for suspend "MAIN QUIZ MENU:"
quit_program suspend
wait_gone suspend "MAIN QUIZ MENU:"
tmx send-keys -t suspend "echo \$? > suspend.status; stty -a > suspend.after; echo DONE-suspend" Enter
check_given_back suspend 0

# A crash gives the terminal back too, and the signal still ends the process.
start crash 80 25
pass_title crash
kill -SEGV "$(cat "$WORK/crash.pid")"
# Under AddressSanitizer the sanitizer may report the fault and exit (1) or abort (134).
if ldd "$BIN" 2>/dev/null | grep -q libasan; then
  check_given_back crash '1|134|139'
else
  check_given_back crash 139
fi

# A larger window: the picture at the top-left, the rest blank.
start large 100 30
pass_title large
check "large: menu at the top-left" row_matches large 2 '^         ▒      Z A N D E R F E L L  *▒$'
check "large: rows 26-30 blank" rows_blank large 26 30
quit_program large
check_given_back large 0

# Too small a window: a notice; the picture returns when it grows.
start resize 80 25
pass_title resize
tmx resize-window -t resize -x 60 -y 20
check "resize: notice at 60 x 20" wait_for resize "Please make this window larger."
check "resize: picture hidden" wait_gone resize "MAIN QUIZ MENU:"
tmx resize-window -t resize -x 80 -y 25
check "resize: picture back at 80 x 25" wait_for resize "MAIN QUIZ MENU:"
check "resize: notice gone" wait_gone resize "Please make this window larger."
quit_program resize
check_given_back resize 0

# A locale without UTF-8 shows ASCII stand-ins.
start ascii 80 25 LANG=C LC_ALL=C
pass_title ascii
check "ascii: only ASCII on screen" only_ascii ascii
quit_program ascii
check_given_back ascii 0

# An old terminal type without colours or a second screen.
start vt100 80 25 TERM=vt100
pass_title vt100
check "vt100: no colours" not shows_colour vt100
quit_program vt100
check_given_back vt100 0

# A terminal curses cannot drive: one line and status 64.
start dumb 80 25 TERM=dumb
if wait_status dumb; then
  check "dumb: exit status 64" [ "$(cat "$WORK/dumb.status")" = 64 ]
  check "dumb: one line of message" [ "$(wc -l < "$WORK/dumb.err")" = 1 ]
else
  fail "dumb: program ended"
fi

# No terminal at all.
"$BIN" < /dev/null > "$WORK/none.out" 2> "$WORK/none.err"
status=$?
check "no terminal: exit status 64" [ "$status" = 64 ]
check "no terminal: one line" [ "$(wc -l < "$WORK/none.err")" = 1 ]
check "no terminal: suggests --headless" grep -q -- --headless "$WORK/none.err"

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal checks passed"
