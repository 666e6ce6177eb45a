#!/usr/bin/env bash
# Bytes the program sends to an 80 x 25 terminal (a pseudo-terminal) for each step: the title,
# the main menu, a refused key at the menu (the warning) and the ENTER after it (goal for a
# refused key: a few hundred bytes, not a whole screen).
# Usage: terminal_bytes.sh [PATH-TO-zanderfell [TERM]]
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
TERM_TYPE=${2:-xterm-256color}
PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" exec python3 - "$BIN" "$TERM_TYPE" <<'PY'
import os, subprocess, sys
import pty_terminal

binary, term = sys.argv[1], sys.argv[2]
child, master = pty_terminal.start(binary, term)

def collect():
    return pty_terminal.collect(master)

def step(name, keys, expect):
    if keys:
        os.write(master, keys)
    data = collect()
    shown = "yes" if expect.encode() in data else "NO"
    print(f"{name:<34} {len(data):6d} bytes   (shows {expect!r}: {shown})")
    return data

step("title screen", b"", "Press the <ENTER> Key")
step("ENTER: main menu", b"\r", "MAIN QUIZ MENU:")
step("refused key X at the menu", b"X", "Try one of the single keys")
step("ENTER after the warning", b"\r", "to Exit or Return")
os.write(master, b"0")
collect()
os.write(master, b"Y\r")
collect()
try:
    child.wait(timeout=5)
except subprocess.TimeoutExpired:
    child.kill()
print(f"program ended with status {child.returncode}")
PY
