#!/usr/bin/env bash
# Key latency on an 80 x 25 pseudo-terminal: the time from a key written to the first and to
# the last byte of the program's answer, for four kinds of key, the same number of each: a
# refused key at the main menu, a typed answer character, ENTER on a quiz answer, an arrow in
# the data review (CSI A/B, as a terminal sends it). An answer has ended when the program has
# been quiet for 100 ms. Goal: median below 2 ms, every key within 16 ms.
# Usage: key_latency.sh [PATH-TO-zanderfell [KEYS-PER-KIND [TERM]]]
#   TABLE=1 prints markdown rows (what | figure | goal).
set -eu
BIN=$(readlink -f "${1:-build/zanderfell}")
PER_KIND=${2:-50}
TERM_TYPE=${3:-xterm-256color}
PYTHONPATH="$(cd "$(dirname "$0")" && pwd)" exec python3 - "$BIN" "$PER_KIND" "$TERM_TYPE" "${TABLE:-}" <<'PY'
import os, select, statistics, sys, time
import pty_terminal

binary, per_kind, term, table = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
QUIET = 0.1
child, master = pty_terminal.start(binary, term)


def answer(keys, expect):
    """Writes the keys; returns (first, last): milliseconds until the first and the last byte
    of the answer."""
    began = time.perf_counter()
    os.write(master, keys)
    first = last = None
    data = b""
    while True:
        ready, _, _ = select.select([master], [], [], QUIET if first is not None else 5.0)
        if not ready:
            break
        chunk = os.read(master, 65536)
        now = time.perf_counter()
        if not chunk:
            break
        if first is None:
            first = now
        last = now
        data += chunk
    if first is None or expect.encode() not in data:
        sys.exit(f"no answer showing {expect!r} to {keys!r}")
    return (first - began) * 1000, (last - began) * 1000


def settle(keys, expect):
    """A key that only leads to the next measurement."""
    answer(keys, expect)


pty_terminal.collect(master, "Press the <ENTER> Key")
settle(b"\r", "MAIN QUIZ MENU:")
samples = {}

menu = samples["a refused key at the main menu"] = []
for _ in range(per_kind):
    menu.append(answer(b"X", "Try one of the single keys"))
    settle(b"\r", "to Exit or Return")

typed, judged = [], []
samples["a typed answer character"] = typed
samples["ENTER on a quiz answer"] = judged
for i in range(per_kind):
    if i % 25 == 0:  # a quiz ends at question 51: a new one every 25
        if i > 0:
            settle(b"/\r", "MAIN QUIZ MENU:")
        settle(b"1", "Guess the Name")
        settle(b"\r", "Question")
    typed.append(answer(b"z", "z"))
    judged.append(answer(b"\r", "Review Question"))
    settle(b"n", "")  # the next question
settle(b"/\r", "MAIN QUIZ MENU:")

arrows = samples["an arrow in the data review"] = []
settle(b"5", "Review of all Data:")
settle(b"\r", "His name was")
for i in range(per_kind):
    # Down to record 2 and Up to record 1 in turn; only the changed cells are sent.
    down = i % 2 == 0
    arrows.append(answer(b"\x1b[B" if down else b"\x1b[A", "Pineda" if down else "Ponce"))
settle(b"\x1b", "End of Explorer Data Review.")
settle(b"\r", "MAIN QUIZ MENU:")
os.write(master, b"0")
pty_terminal.collect(master, "Are you sure")
os.write(master, b"Y\r")
pty_terminal.collect(master)
child.wait(timeout=5)

every = [s for kind in samples.values() for s in kind]
lasts = [last for _, last in every]
within = sum(1 for t in lasts if t <= 16.0)
for what, kind in samples.items():
    firsts = statistics.median(f for f, _ in kind)
    last = statistics.median(l for _, l in kind)
    worst = max(l for _, l in kind)
    if table:
        print(f"| key latency, {what}: first / last byte (median of {len(kind)}) | "
              f"{firsts:.2f} / {last:.2f} ms (max {worst:.2f}) | < 2 ms |")
    else:
        print(f"{what:<32} first byte {firsts:6.2f} ms, last byte {last:6.2f} ms "
              f"(medians of {len(kind)}), slowest {worst:.2f} ms")
if table:
    print(f"| key latency, all {len(lasts)} keys: last byte within 16 ms | {within} of "
          f"{len(lasts)} (median {statistics.median(lasts):.2f} ms, max {max(lasts):.2f}) | "
          f"all |")
else:
    print(f"all {len(lasts)} keys: last byte median {statistics.median(lasts):.2f} ms, "
          f"max {max(lasts):.2f} ms, {within} within 16 ms; program ended with status "
          f"{child.returncode}")
PY
