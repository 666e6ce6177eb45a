#!/usr/bin/env bash
# Bytes the program sends to an 80 x 25 terminal (a pseudo-terminal) during a scripted name
# quiz: per question (the wrong answer judged, the review offer declined, the next question
# drawn), per typed character of an answer, and for the whole session from start to quit.
# Usage: quiz_terminal_bytes.sh [PATH-TO-zanderfell [QUESTIONS [TERM]]]
#   TABLE=1 prints markdown rows (what | figure | goal).
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
QUESTIONS=${2:-10}
TERM_TYPE=${3:-xterm-256color}
PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" exec python3 - "$BIN" "$QUESTIONS" "$TERM_TYPE" "${TABLE:-}" <<'PY'
import os, sys, time
import pty_terminal

binary, questions, term, table = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
child, master = pty_terminal.start(binary, term)
total = 0

def collect(expect, limit=10.0):
    """The bytes until the expected text has come; they count towards the whole session."""
    global total
    data = pty_terminal.collect(master, expect, limit=limit)
    if (expect is not None and expect.encode() not in data) or not data:
        sys.exit(f"the terminal never showed {expect!r}")
    total += len(data)
    return len(data)

def send(keys, expect):
    time.sleep(0.6)  # past any pause that discards keys typed ahead
    os.write(master, keys)
    return collect(expect)

collect("Press the <ENTER> Key")
send(b"\r", "MAIN QUIZ MENU:")
send(b"1", "Guess the Name")
send(b"\r", "Question")
per_question, per_char = [], []
for _ in range(questions):
    per_char.append(send(b"z", "z"))
    per_char.append(send(b"z", "z"))
    judged = send(b"\r", "Review Question")
    per_question.append(judged + send(b"n", None))
send(b"/\r", "MAIN QUIZ MENU:")
os.write(master, b"0")
collect("Are you sure")
os.write(master, b"Y\r")
try:
    collect("\x1b", limit=2)
except SystemExit:
    pass
child.wait(timeout=5)

mean_q = sum(per_question) / len(per_question)
mean_c = sum(per_char) / len(per_char)
if table:
    print(f"| terminal bytes per quiz question ({term}) | {mean_q:.0f} B "
          f"(min {min(per_question)}, max {max(per_question)}) | - |")
    print(f"| terminal bytes per typed answer character | {mean_c:.0f} B | - |")
    print(f"| terminal bytes, whole session of {questions} questions | {total} B | - |")
else:
    print(f"{questions} questions on {term}: {mean_q:.0f} bytes per question "
          f"(min {min(per_question)}, max {max(per_question)}), "
          f"{mean_c:.0f} bytes per typed character")
    print(f"whole session, start to quit: {total} bytes; program ended with status "
          f"{child.returncode}")
PY
