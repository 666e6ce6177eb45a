#!/usr/bin/env bash
# The terminal front end under faults, in tmux panes: SIGINT (Ctrl-C), SIGTERM and SIGHUP in
# the answer field of a quiz, at the version-count question, between printed forms with page
# stop, while exam files are written and on the disk screen; a resize to 60 x 20 and back
# during the search; LANG=C, TERM=vt100, TERM=xterm (8 colours) and TERM=dumb. Every time the
# terminal is given back as it was, the program ends by itself with the signal's status, and
# no exam temporary or half exam file is left.
# Usage: tmux_faults.sh PATH-TO-zanderfell
set -u

if ! command -v tmux >/dev/null 2>&1; then
  echo "skipped: tmux is not installed"
  exit 0
fi
BIN=$(readlink -f "${1:?usage: tmux_faults.sh PATH-TO-zanderfell}")
WORK=$(mktemp -d)
trap 'tmx_cleanup; rm -rf "$WORK"' EXIT
# shellcheck source=tmux_lib.sh
source "$(dirname "$0")/tmux_lib.sh"

# Test files: a short one (group 2) and one of 10,000 questions (group 3) whose 26 forms take
# a while to write.
mkdir -p "$WORK/tests"
# shellcheck source=/dev/null
source "$(dirname "$0")/../support/make_test_file.sh"
make_test 3 "$WORK/tests/FREN.TST"
make_test 10000 "$WORK/tests/ENGL.TST"

# A crash ends with its signal, or as the sanitizer build reports one (abort, or status 1).
signal_status() { case $1 in INT) echo 130 ;; TERM) echo 143 ;; HUP) echo 129 ;; SEGV) echo "139|134|1" ;; esac; }
# Ctrl-C is typed, as a user would; the others come from outside.
send_signal() { # name signal
  if [[ $2 == INT ]]; then
    tmx send-keys -t "$1" C-c
  else
    kill "-$2" "$(pid_of "$1")"
  fi
}

# Arguments for a run whose exam drive B: and printer file are its own.
run_args() { # name
  mkdir -p "$WORK/$1.exams"
  echo "--drive A=$WORK/tests --drive B=$WORK/$1.exams --printer file:$WORK/$1.prn"
}

# No file left in the exam folder whose name marks a temporary.
no_temporaries() { # name
  [[ -z $(find "$WORK/$1.exams" -name '.*' -type f) ]]
}
# Every exam file there is complete: its last line is the key line of the last question.
all_complete() { # name questions
  local f
  for f in "$WORK/$1.exams"/*.EXM; do
    [[ -e $f ]] || continue
    tail -n 1 "$f" | tr -d '\r' | grep -q "^ $2 [A-D] " || return 1
  done
}

# From the main menu into the test mode: menu choice, group, default drive A:, reminder.
into_test() { # name choice group
  tmx send-keys -t "$1" T
  wait_for "$1" "Select one (0-5) -->"
  tmx send-keys -t "$1" "$2"
  wait_for "$1" "Select the Explorer by number"
  tmx send-keys -t "$1" "$3" Enter
  wait_for "$1" "Enter the Drive (& Path) [A:]"
  tmx send-keys -t "$1" Enter
  wait_for "$1" "Be sure the Correct Test disk is in A:"
  tmx send-keys -t "$1" Enter
}

page_stop_on() { # name
  tmx send-keys -t "$1" F10
  wait_for "$1" "Use ARROW KEYS to move Up and Down"
  tmx send-keys -t "$1" Down Down Tab Escape
  wait_for "$1" "Press ENTER"
  tmx send-keys -t "$1" Enter
  wait_for "$1" "MAIN QUIZ MENU:"
}

# The places a signal arrives at; each leaves the program waiting there.
at_quiz_answer() { # name
  tmx send-keys -t "$1" 1
  wait_for "$1" "Guess the Name"
  tmx send-keys -t "$1" Enter
  check "$1: answer field" wait_for "$1" "(@ = Score/Review)"
  tmx send-keys -t "$1" a b
  wait_for "$1" "   ab"  # echoed in the answer field
}
at_version_count() { # name
  into_test "$1" 3 2
  wait_for "$1" "Correct (Y/N)?"
  tmx send-keys -t "$1" Y
  check "$1: version-count question" wait_for "$1" "How many versions do you wish"
  tmx send-keys -t "$1" 2
}
between_forms() { # name
  page_stop_on "$1"
  into_test "$1" 2 2
  wait_for "$1" "Correct (Y/N)?"
  tmx send-keys -t "$1" Y
  wait_for "$1" "How many versions do you wish"
  tmx send-keys -t "$1" 3 Enter
  wait_for "$1" "Do you wish the answer key"
  tmx send-keys -t "$1" N
  wait_for "$1" "Check Printer:"
  tmx send-keys -t "$1" Enter
  wait_for "$1" "Press the <ENTER> Key to Continue"  # the page stop before form A
  tmx send-keys -t "$1" Enter
  check "$1: alignment pause after form A" wait_for "$1" "Check your Printer alignment."
}

# Standard error holds nothing but the list of what the session wrote: the printer file and
# exam files of this run, one a line; a printed run the signal cut short marks the printer file
# as partial.
only_written_list() { # name
  ! grep -vxF -e "$WORK/$1.prn" "$WORK/$1.err" |
    grep -vxE "$WORK/$1.prn \(partial: [0-9]+( of [0-9]+)? bytes\)" |
    grep -vq "^$WORK/$1.exams/[^/]*\.EXM$"
}

# One signal at one place, in one environment.
signal_case() { # name place signal [VAR=value...]
  local name=$1 place=$2 sig=$3 began=$SECONDS
  shift 3
  start "$name" 80 25 "$@" -- $(run_args "$name")
  pass_title "$name"
  "$place" "$name"
  send_signal "$name" "$sig"
  check_given_back "$name" "$(signal_status "$sig")"
  check "$name: no exam temporaries" no_temporaries "$name"
  check "$name: nothing on standard error but what was written" only_written_list "$name"
  echo "($name took $((SECONDS - began)) s)"
}

for sig in INT TERM HUP; do
  signal_case "quiz-$sig" at_quiz_answer "$sig"
  signal_case "versions-$sig" at_version_count "$sig"
  signal_case "forms-$sig" between_forms "$sig"
done
# The same in other terminals: no UTF-8, an old terminal without colours, eight colours.
signal_case quiz-ascii at_quiz_answer INT LANG=C LC_ALL=C
signal_case versions-ascii at_version_count TERM LANG=C LC_ALL=C
signal_case forms-ascii between_forms HUP LANG=C LC_ALL=C
# A vt100 has no F10, so page stop cannot be set there.
signal_case quiz-vt100 at_quiz_answer TERM TERM=vt100
signal_case versions-vt100 at_version_count HUP TERM=vt100
signal_case quiz-xterm at_quiz_answer HUP TERM=xterm
signal_case versions-xterm at_version_count INT TERM=xterm
signal_case forms-xterm between_forms TERM TERM=xterm

# 26 forms of the long test to disk, a signal once form A is there (or two at once): the
# writing stops there and then, the forms written stay whole, the one being written leaves
# nothing.
writing_case() { # name signal [times]
  local name=$1 sig=$2 times=${3:-1}
  start "$name" 80 25 -- $(run_args "$name")
  pass_title "$name"
  into_test "$name" 3 3
  wait_for "$name" "Correct (Y/N)?" 300
  tmx send-keys -t "$name" Y
  wait_for "$name" "How many versions do you wish"
  tmx send-keys -t "$name" 2 6 Enter
  wait_for "$name" "more then 10?"
  tmx send-keys -t "$name" Y
  wait_for "$name" "Do you wish the answer key"
  tmx send-keys -t "$name" Y
  wait_for "$name" "Enter drive on which you wish the test printed [B]"
  tmx send-keys -t "$name" Enter
  check "$name: form A written" wait_file "$WORK/$name.exams/ENGL_A.EXM" 3000 0.01
  local i
  for ((i = 0; i < times; i++)); do send_signal "$name" "$sig"; done
  check_given_back "$name" "$(signal_status "$sig")"
  check "$name: no exam temporaries" no_temporaries "$name"
  check "$name: no half exam file" all_complete "$name" 10000
  local forms
  forms=$(find "$WORK/$name.exams" -name 'ENGL_?.EXM' | wc -l)
  check "$name: the writing stopped on the signal ($forms of 26 forms)" [ "$forms" -lt 26 ]
}
writing_case writing-INT INT
writing_case writing-TERM TERM
# Asked twice before the program got round to the first: the second ends it at once, and the
# form being written still leaves no temporary.
writing_case writing-TERM-twice TERM 2
# A crash while a form is written (here a SIGSEGV from outside): the terminal comes back and
# the temporary goes too.
writing_case writing-SEGV SEGV

# A file size limit reached while form A is written: the disk screen, with the form's
# temporary still open under it; a signal there removes the temporary.
LIMITS="ulimit -f 100" start disk-screen 80 25 -- $(run_args disk-screen)
pass_title disk-screen
into_test disk-screen 3 3
wait_for disk-screen "Correct (Y/N)?" 300
tmx send-keys -t disk-screen Y
wait_for disk-screen "How many versions do you wish"
tmx send-keys -t disk-screen Enter
wait_for disk-screen "Do you wish the answer key"
tmx send-keys -t disk-screen N
wait_for disk-screen "Enter drive on which you wish the test printed [B]"
tmx send-keys -t disk-screen Enter
check "disk-screen: the disk screen on a file size limit" \
  wait_for disk-screen "The disk or drive is not available.  Check and try again." 300
send_signal disk-screen TERM
check_given_back disk-screen 143
check "disk-screen: no exam temporaries" no_temporaries disk-screen
check "disk-screen: no exam file" [ -z "$(ls -A "$WORK/disk-screen.exams")" ]

# Resizing during the search: while the search key is typed and while a digest waits for
# ENTER the picture after 60 x 20 and back is the picture before, colours and cursor included.
picture() { # name
  tmx capture-pane -e -p -t "$1"
  tmx display -p -t "$1" 'cursor #{cursor_x},#{cursor_y}'
}
resize_round_trip() { # name what
  local before after
  before=$(picture "$1")
  tmx resize-window -t "$1" -x 60 -y 20
  check "$1: $2: notice at 60 x 20" wait_for "$1" "Please make this window larger."
  tmx resize-window -t "$1" -x 80 -y 25
  wait_gone "$1" "Please make this window larger."
  sleep 0.3
  after=$(picture "$1")
  check "$1: $2: the same picture after the resize" [ "$before" = "$after" ]
}
start resize 80 25
pass_title resize
tmx send-keys -t resize S
wait_for resize "Enter your Choice (1-7) [or /]"
tmx send-keys -t resize 1 Enter
wait_for resize "Enter the Search Key [20 char. max]"
tmx send-keys -t resize D E
wait_for resize "[20 char. max] ? DE"
resize_round_trip resize "search key"
tmx send-keys -t resize Enter
wait_for resize "Do you want the rest of the Explorer Digest?"
tmx send-keys -t resize Y
check "resize: digest" wait_for resize "Press the <ENTER> Key to Continue"
resize_round_trip resize "digest"
tmx send-keys -t resize Enter
check "resize: keys still work after the resizes" wait_for resize "We found Explorer"
tmx send-keys -t resize /
wait_for resize "Enter your Choice (1-7) [or /]"
tmx send-keys -t resize / Enter
wait_for resize "MAIN QUIZ MENU:"
quit_program resize
check_given_back resize 0

# A terminal curses cannot drive: one line, status 64, the terminal untouched.
start dumb 80 25 TERM=dumb
if wait_status dumb; then
  check "dumb: exit status 64" [ "$(cat "$WORK/dumb.status")" = 64 ]
  check "dumb: one line of message" [ "$(wc -l < "$WORK/dumb.err")" = 1 ]
  wait_for dumb "DONE-dumb"
  check "dumb: terminal modes as before" cmp -s "$WORK/dumb.before" "$WORK/dumb.after"
else
  fail "dumb: program ended"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all terminal fault checks passed"
