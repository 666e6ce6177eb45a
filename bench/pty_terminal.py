"""The program on an 80 x 25 pseudo-terminal, for the benchmarks that count terminal bytes."""
import fcntl, os, select, struct, subprocess, termios, time


def start(binary, term):
    """Starts the program (--sound off) on a new pseudo-terminal; returns (child, master)."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM=term, LANG="C.UTF-8")
    env.pop("LC_ALL", None)
    child = subprocess.Popen([binary, "--sound", "off"], stdin=slave, stdout=slave,
                             stderr=subprocess.DEVNULL, env=env, start_new_session=True)
    os.close(slave)
    return child, master


def collect(master, expect=None, quiet=0.3, limit=5.0):
    """Everything written until the expected text (or, for None, anything) has come and the
    program has been quiet for a while, or until the limit. Only changed cells are sent, so a
    text that stays on the screen is not sent again."""
    data = b""
    wanted = b"" if expect is None else expect.encode()
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            if data and wanted in data:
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
