#!/usr/bin/env bash
# Bytes the program sends to an 80 x 25 terminal (a pseudo-terminal) for each step: the title,
# the main menu, a refused key at the menu (the warning) and the ENTER after it (goal for a
# refused key: a few hundred bytes, not a whole screen).
# Usage: terminal_bytes.sh [PATH-TO-zanderfell [TERM]]
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
TERM_TYPE=${2:-xterm-256color}
exec python3 - "$BIN" "$TERM_TYPE" <<'PY'
import fcntl, os, select, struct, subprocess, sys, termios, time

binary, term = sys.argv[1], sys.argv[2]
master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
env = dict(os.environ, TERM=term, LANG="C.UTF-8")
env.pop("LC_ALL", None)
child = subprocess.Popen([binary, "--sound", "off"], stdin=slave, stdout=slave,
                         stderr=subprocess.DEVNULL, env=env, start_new_session=True)
os.close(slave)

def collect(quiet=0.3, limit=5.0):
    """Everything the program writes until it has been quiet for a while."""
    data = b""
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            if data:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data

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
