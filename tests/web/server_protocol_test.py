"""The classroom server without a browser: a WebSocket client speaks the page's protocol.

Run by CTest as: python3 server_protocol_test.py PROGRAM. Each test starts its own server on
port 0 with a temporary folder of its own as TMPDIR, so what a server leaves behind is seen.
"""

import asyncio
import http.client
import json
import os
import re
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

import websockets

PROGRAM = None
SEPARATOR = "-" * 80

# The glyphs the program shows for CP437 bytes 0-31 (0 is blank) and 127.
LOW_GLYPHS = (" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼")


def frame_rows(frame):
    """The 25 rows of a screen frame as the headless front end prints them."""
    rows = []
    for r in range(25):
        text = ""
        for c in range(80):
            b = frame[1 + (r * 80 + c) * 2]
            if b < 32:
                text += LOW_GLYPHS[b]
            elif b == 127:
                text += "⌂"
            else:
                text += bytes([b]).decode("cp437")
        rows.append(text.rstrip(" "))
    return rows


def headless_snaps(script, *options):
    """The screens a headless run prints at each {SNAP} of script."""
    run = subprocess.run([PROGRAM, "--headless", "--sound", "off", *options], input=script.encode(),
                         capture_output=True, timeout=60)
    screens = run.stdout.decode().split(SEPARATOR + "\n")
    # The last screen is the one the run ends on, after the keys ran out.
    return [s.split("\n")[:25] for s in screens if s.strip("\n")][:script.count("{SNAP}")]


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid and fields[0] != "Z":
            found.append(int(entry))
    return found


class Server:
    def __init__(self, *options):
        self.tmp = tempfile.mkdtemp(prefix="zf-web-test-")
        self.temp_root = os.path.join(self.tmp, "tmp")
        os.mkdir(self.temp_root)
        self.results = os.path.join(self.tmp, "results.csv")
        env = dict(os.environ, TMPDIR=self.temp_root)
        self.process = subprocess.Popen(
            [PROGRAM, "--serve", "127.0.0.1:0", "--sound", "off", "--results", self.results,
             *options],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env, cwd=self.tmp)
        students = self.process.stdout.readline().decode()
        teacher = self.process.stdout.readline().decode()
        self.scheme = "https" if "--tls" in options else "http"
        m = re.fullmatch(r"Students: %s://127\.0\.0\.1:(\d+)/\n" % self.scheme, students)
        assert m, students
        self.port = int(m.group(1))
        m = re.fullmatch(r"Teacher: %s://127\.0\.0\.1:%d/teacher\?token=([0-9a-f]{32})\n"
                         % (self.scheme, self.port), teacher)
        assert m, teacher
        self.token = m.group(1)
        self.origin = f"{self.scheme}://127.0.0.1:{self.port}"
        # The event loop: libev's through the library's plugin, or, when the test hides libev
        # (ZF_WEB_LOOP=poll), the library's own poll() loop.
        with open(f"/proc/{self.process.pid}/maps") as f:
            plugin = "libwebsockets-evlib_ev" in f.read()
        if plugin != (os.environ.get("ZF_WEB_LOOP", "libev") == "libev"):
            self.stop()
            raise AssertionError(f"the event loop: libev's plugin {'' if plugin else 'not '}loaded")

    def get(self, path):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        c.request("GET", path)
        r = c.getresponse()
        body = r.read()
        c.close()
        return r.status, dict((k.lower(), v) for k, v in r.getheaders()), body

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=20)
        errors = self.process.stderr.read().decode(errors="replace")
        self.process.stdout.close()
        self.process.stderr.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        return status, errors


class Student:
    """One page's WebSocket: the newest screen and every text message seen."""

    def __init__(self, ws):
        self.ws = ws
        self.frame = None
        self.texts = []

    @classmethod
    async def join(cls, server, name="Ada"):
        ws = await websockets.connect(f"ws://127.0.0.1:{server.port}/session", origin=server.origin)
        s = cls(ws)
        await ws.send("name " + name)
        return s

    async def settle(self, quiet=0.8, limit=15):
        """Reads until nothing has come for quiet seconds; the screen then shown."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            try:
                m = await asyncio.wait_for(self.ws.recv(), quiet)
            except asyncio.TimeoutError:
                if self.frame is not None:
                    return frame_rows(self.frame)
                continue
            if isinstance(m, bytes):
                assert m[0] == ord("S") and len(m) == 4004, len(m)
                self.frame = m
            else:
                self.texts.append(m)
        raise AssertionError("the screen never settled")

    async def wait_for_screen(self, rows, limit=15):
        end = time.monotonic() + limit
        while self.frame is None or frame_rows(self.frame) != rows:
            if time.monotonic() > end:
                raise AssertionError("the screen never came: " + "\n".join(rows))
            try:
                m = await asyncio.wait_for(self.ws.recv(), end - time.monotonic())
            except asyncio.TimeoutError:
                continue
            if isinstance(m, bytes):
                self.frame = m
            else:
                self.texts.append(m)

    async def until_text(self, prefix, limit=10):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            for t in self.texts:
                if t.startswith(prefix):
                    return t
            try:
                m = await asyncio.wait_for(self.ws.recv(), end - time.monotonic())
            except (asyncio.TimeoutError, websockets.exceptions.ConnectionClosed):
                break
            if isinstance(m, bytes):
                self.frame = m
            else:
                self.texts.append(m)
        for t in self.texts:
            if t.startswith(prefix):
                return t
        raise AssertionError(f"no '{prefix}' message; had {self.texts}")

    async def keys(self, *hexes):
        for h in hexes:
            await self.ws.send("key " + h)

    async def closed(self, limit=5):
        try:
            while True:
                m = await asyncio.wait_for(self.ws.recv(), limit)
                if isinstance(m, str):
                    self.texts.append(m)
        except websockets.exceptions.ConnectionClosed:
            return True
        except asyncio.TimeoutError:
            return False


def typed(text):
    return [format(ord(c), "02x") for c in text]


ENTER = "0d"


def run(coroutine):
    return asyncio.run(coroutine)


class ServerProtocolTest(unittest.TestCase):
    def setUp(self):
        self.server = None

    def tearDown(self):
        if self.server:
            # The server ends well and says nothing (a sanitizer's report would be here).
            self.assertEqual(self.server.stop(), (0, ""))

    def start(self, *options):
        self.server = Server(*options)
        return self.server

    def test_screens_equal_the_headless_run_and_the_row_has_the_students_name(self):
        server = self.start("--seed", "7")
        steps = [[], [ENTER], typed("1"), [ENTER], typed("boone") + [ENTER],
                 [ENTER] + typed("@") + [ENTER]]
        script = "{SNAP}{ENTER}{SNAP}1{SNAP}{ENTER}{SNAP}boone{ENTER}{SNAP}{ENTER}@{ENTER}{SNAP}"
        expected = headless_snaps(script, "--seed", "7")

        async def play():
            s = await Student.join(server, "Ada <b>Lovelace</b>")
            seen = []
            for keys in steps:
                await s.keys(*keys)
                seen.append(await s.settle())
            await s.ws.close()
            return seen

        seen = run(play())
        self.assertEqual(len(expected), len(steps))
        for i, (got, want) in enumerate(zip(seen, expected)):
            self.assertEqual(got, want, f"step {i}")
        with open(server.results, encoding="utf-8") as f:
            lines = f.read().splitlines()
        self.assertEqual(lines[0], "time,user,mode,subject,questions,correct,score,missed")
        self.assertEqual(lines[1].split(",")[1:], ["Ada <b>Lovelace</b>", "name", "all", "1", "1",
                                                   "1.00", ""])

    def test_the_teacher_needs_the_token(self):
        server = self.start()
        for path in ["/teacher", "/teacher?token=", "/teacher?token=" + "0" * 32,
                     "/teacher/results.csv", "/teacher?token=" + server.token[:-1]]:
            self.assertEqual(server.get(path)[0], 403, path)
        status, headers, body = server.get("/teacher?token=" + server.token)
        self.assertEqual(status, 200)
        status, headers, body = server.get("/teacher/results.csv?token=" + server.token)
        self.assertEqual((status, body), (200, b"time,user,mode,subject,questions,correct,score,"
                                               b"missed\r\n"))

        async def feeds():
            with self.assertRaises(websockets.exceptions.InvalidHandshake):
                await websockets.connect(f"ws://127.0.0.1:{server.port}/teacher-feed",
                                         origin=server.origin)
            s = await Student.join(server, "<img src=x onerror=alert(1)>")
            await s.settle()
            t = await websockets.connect(
                f"ws://127.0.0.1:{server.port}/teacher-feed?token={server.token}",
                origin=server.origin)
            feed = json.loads(await asyncio.wait_for(t.recv(), 5))
            self.assertEqual(feed["log"][0][1], "user")
            [session] = feed["sessions"]
            self.assertEqual(session["name"], "<img src=x onerror=alert(1)>")
            await t.send("end " + session["id"])
            self.assertEqual(await s.until_text("ended"), "ended teacher")
            await t.close()

        run(feeds())

    def test_only_known_paths_and_safe_headers(self):
        server = self.start()
        for path, want in [("/", 200), ("/nothing", 404), ("/%2e%2e/%2e%2e/etc/passwd", 404),
                           ("/a%2fb", 404), ("/files/00/..%2f..%2fetc%2fpasswd", 404),
                           ("/files/0011/x.pdf?k=0", 404), ("/index.html", 404),
                           ("/" + "a" * 2000, 400), ("/session", 404)]:
            status, headers, _ = server.get(path)
            self.assertEqual(status, want, path)
            self.assertEqual(headers.get("x-content-type-options"), "nosniff", path)
            self.assertTrue(headers.get("content-security-policy", "").startswith(
                "default-src 'self'"), path)

    @unittest.skipUnless(shutil.which("openssl"), "needs the openssl command")
    def test_tls_serves_https_and_wss(self):
        folder = tempfile.mkdtemp(prefix="zf-web-tls-")
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=localhost"],
                       check=True, capture_output=True)
        server = self.start("--tls", cert, key)
        shutil.rmtree(folder)
        context = ssl.create_default_context()
        context.check_hostname = False
        context.verify_mode = ssl.CERT_NONE
        c = http.client.HTTPSConnection("127.0.0.1", server.port, timeout=5, context=context)
        c.request("GET", "/teacher?token=" + server.token)
        self.assertEqual(c.getresponse().status, 200)
        c.close()

        async def secure():
            ws = await websockets.connect(f"wss://127.0.0.1:{server.port}/session",
                                          origin=server.origin, ssl=context)
            s = Student(ws)
            await ws.send("name T")
            self.assertIn("Press the <ENTER> Key", "\n".join(await s.settle()))
            await ws.close()

        run(secure())

    def test_a_websocket_from_another_origin_is_refused(self):
        server = self.start()

        async def connect():
            for origin in ["http://evil.example", f"http://127.0.0.1:{server.port + 1}", None]:
                with self.assertRaises(websockets.exceptions.InvalidHandshake, msg=origin):
                    await websockets.connect(f"ws://127.0.0.1:{server.port}/session",
                                             origin=origin)

        run(connect())

    def test_a_message_over_the_caps_closes_that_connection_only(self):
        server = self.start()

        async def caps():
            good = await Student.join(server, "Good")
            await good.settle()
            big = await Student.join(server, "Big")
            await big.settle()
            await big.ws.send("key " + "4" * 300)
            self.assertTrue(await big.closed())
            fast = await Student.join(server, "Fast")
            await fast.settle()
            for _ in range(300):
                await fast.ws.send("key 41")
            self.assertTrue(await fast.closed())
            binary = await Student.join(server, "Bin")
            await binary.settle()
            await binary.ws.send(b"\x00\xff")
            self.assertTrue(await binary.closed())
            bad = await websockets.connect(f"ws://127.0.0.1:{server.port}/session",
                                           origin=server.origin)
            await bad.send("key 0d")  # before a name
            self.assertTrue(await Student(bad).closed())
            before = good.frame
            await good.keys(ENTER)
            rows = await good.settle()
            self.assertNotEqual(good.frame, before)
            self.assertIn("MAIN QUIZ MENU:", "\n".join(rows))
            await good.ws.close()

        run(caps())

    def test_a_killed_session_ends_alone_and_the_class_has_room_again(self):
        server = self.start("--max-sessions", "3")

        async def class_of_three():
            students = [await Student.join(server, n) for n in ("A", "B", "C")]
            for s in students:
                await s.settle()
            extra = await Student.join(server, "D")
            self.assertEqual(await extra.until_text("full"), "full")
            self.assertTrue(await extra.closed())
            pids = children_of(server.process.pid)
            self.assertEqual(len(pids), 3)
            os.kill(pids[0], signal.SIGKILL)
            ended = []
            for s in students:
                try:
                    await s.until_text("ended", limit=2)
                    ended.append(s)
                except AssertionError:
                    pass
            self.assertEqual(len(ended), 1)
            self.assertEqual(ended[0].texts[-1], "ended crash")
            for s in students:
                if s in ended:
                    continue
                await s.keys(ENTER)
                self.assertIn("MAIN QUIZ MENU:", "\n".join(await s.settle()))
            again = await Student.join(server, "E")
            self.assertIn("Press the <ENTER> Key", "\n".join(await again.settle()))
            # A closed tab leaves no process behind within 5 seconds.
            await again.ws.close()
            for s in students:
                await s.ws.close()
            deadline = time.monotonic() + 5
            while children_of(server.process.pid) and time.monotonic() < deadline:
                await asyncio.sleep(0.1)
            self.assertEqual(children_of(server.process.pid), [])

        run(class_of_three())

    def test_a_printed_run_is_offered_only_with_its_sessions_key(self):
        kept = tempfile.mkdtemp(prefix="zf-web-files-")
        server = self.start("--web-files", kept, "--seed", "7")

        async def print_one():
            s = await Student.join(server, "Printer")
            other = await Student.join(server, "Other")
            await s.settle()
            await other.settle()
            # Test mode, the second test, a printed form. Each key waits for the screen the
            # headless run shows before it, as the program forgets keys typed ahead of some
            # prompts.
            script = ""
            for token in ["{ENTER}", "T", "2", "2", "{ENTER}", "{ENTER}", "{ENTER}", "Y", "2",
                          "{ENTER}", "Y", "{ENTER}"]:
                [want] = headless_snaps(script + "{SNAP}", "--seed", "7")
                await s.wait_for_screen(want)
                await s.keys(ENTER if token == "{ENTER}" else typed(token)[0])
                script += token
            notice = await s.until_text("file ", limit=30)
            name, url = notice.split(" ")[1:]
            self.assertRegex(url, r"^/files/[0-9a-f]{16}/%s\?k=[0-9a-f]{32}$" % re.escape(name))
            status, headers, body = server.get(url)
            self.assertEqual((status, body[:5]), (200, b"%PDF-"))
            self.assertEqual(headers["content-type"], "application/pdf")
            path, key = url.split("?k=")
            for wrong in [path, path + "?k=" + "0" * 32, path + "?k=" + key[:-1]]:
                self.assertEqual(server.get(wrong)[0], 404, wrong)
            await other.settle(quiet=0.3)
            self.assertEqual(other.texts, [])  # the other page is told nothing of it
            await s.ws.close()
            await other.ws.close()
            return path

        path = run(print_one())
        session = path.split("/")[2]
        deadline = time.monotonic() + 5
        while children_of(server.process.pid) and time.monotonic() < deadline:
            time.sleep(0.1)
        # With --web-files the folders stay, each with what its session wrote: the PDF and the
        # key manifest of its printed run.
        self.assertEqual(sorted(os.listdir(os.path.join(kept, session))),
                         sorted([path.split("/")[3], "FREN_KEY.CSV"]))
        self.assertEqual(len(os.listdir(kept)), 2)
        shutil.rmtree(kept)

    @unittest.skipUnless(os.environ.get("ZF_WEB_IDLE_TEST"), "a minute long: CTest runs it alone")
    def test_a_session_without_keys_ends_after_the_idle_time(self):
        server = self.start("--idle-minutes", "1")

        async def idle():
            quiet = await Student.join(server, "Quiet")
            await quiet.settle()
            unnamed = await websockets.connect(f"ws://127.0.0.1:{server.port}/session",
                                               origin=server.origin)
            busy = await Student.join(server, "Busy")
            await busy.settle()
            start = time.monotonic()
            # Busy types now and then; Quiet and the page without a name do nothing.
            for _ in range(7):
                await asyncio.sleep(10)
                await busy.keys("41")
            self.assertEqual(await quiet.until_text("ended", limit=30), "ended idle")
            self.assertGreater(time.monotonic() - start, 50)
            self.assertEqual(await Student(unnamed).until_text("ended", limit=5), "ended idle")
            self.assertNotIn("ended idle", busy.texts)
            await busy.keys(ENTER)
            self.assertIn("MAIN QUIZ MENU:", "\n".join(await busy.settle()))
            self.assertEqual(len(children_of(server.process.pid)), 1)
            await busy.ws.close()

        run(idle())

    def test_the_teacher_ends_a_hung_session(self):
        server = self.start()

        async def hung():
            s = await Student.join(server, "Stuck")
            await s.settle()
            [pid] = children_of(server.process.pid)
            os.kill(pid, signal.SIGSTOP)  # it takes neither keys nor SIGTERM now
            t = await websockets.connect(
                f"ws://127.0.0.1:{server.port}/teacher-feed?token={server.token}",
                origin=server.origin)
            feed = json.loads(await asyncio.wait_for(t.recv(), 5))
            await t.send("end " + feed["sessions"][0]["id"])
            self.assertEqual(await s.until_text("ended", limit=8), "ended teacher")
            self.assertFalse(os.path.exists(f"/proc/{pid}"))
            # The class's temporary folder stays while the server runs; the session's went.
            [root] = os.listdir(server.temp_root)
            self.assertEqual(os.listdir(os.path.join(server.temp_root, root)), [])
            await t.close()

        run(hung())

    def test_sigterm_ends_every_session_and_leaves_no_temporary(self):
        server = self.start()

        async def open_two():
            students = [await Student.join(server, n) for n in ("A", "B")]
            for s in students:
                await s.settle()
            self.assertEqual(len(os.listdir(server.temp_root)), 1)
            pids = children_of(server.process.pid)
            server.process.send_signal(signal.SIGTERM)
            for s in students:
                self.assertEqual(await s.until_text("ended"), "ended shutdown")
            return pids

        pids = run(open_two())
        server.process.wait(timeout=10)
        for pid in pids:
            self.assertFalse(os.path.exists(f"/proc/{pid}"), pid)
        self.assertEqual(os.listdir(server.temp_root), [])


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main()
