"""What the browser tests of the classroom share: a server of the built program, headless
runs of the same program to compare screens with, one headless Chromium and waits."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROWS = 25
SEPARATOR = '-' * 80
CHROMIUM = shutil.which('chromium') or shutil.which('chromium-browser')
CHROMEDRIVER = shutil.which('chromedriver') or (
    '/usr/bin/chromedriver' if os.path.exists('/usr/bin/chromedriver') else None)


def skip_unless_browser():
    """Exits with a clear message when this machine has no headless Chromium to drive."""
    missing = [what for what, where in (('chromium', CHROMIUM), ('chromium-driver', CHROMEDRIVER))
               if not where]
    try:
        import selenium  # noqa: F401
    except ImportError:
        missing.append('python3-selenium')
    if missing:
        print('skipped: not installed: ' + ', '.join(missing) +
              ' (tools/install-deps.sh --tests installs them)')
        sys.exit(0)


def wait_for(condition, timeout=10.0, what='the condition'):
    """Polls condition() until it gives something true, which is returned."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f'timed out after {timeout} s waiting for {what}')
        time.sleep(0.05)


def headless_screens(program, keys, args=(), cwd=None):
    """The screens of a headless run of the program on a key script: each {SNAP} and the
    last one, each as its 25 rows."""
    with tempfile.TemporaryDirectory(prefix='zf-web-headless-') as folder:
        # A printed run writes its PDF into the current folder: a folder of its own.
        run = subprocess.run([program, *args, '--headless', '--keys', '-'], input=keys.encode(),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=cwd or folder,
                             timeout=60, check=False)
    screens = []
    rows = []
    for line in run.stdout.decode('utf-8').split('\n'):
        if line == SEPARATOR:
            screens.append((rows + [''] * ROWS)[:ROWS])
            rows = []
        else:
            rows.append(line)
    return screens


def children_of(pid):
    """Process ids whose parent is pid."""
    found = []
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open(f'/proc/{entry}/stat', encoding='utf-8', errors='replace') as f:
                stat = f.read()
        except OSError:
            continue
        # The command name in parentheses may hold blanks; the fields after it are plain.
        fields = stat[stat.rfind(')') + 2:].split()
        if len(fields) > 1 and int(fields[1]) == pid and fields[0] != 'Z':
            found.append(int(entry))
    return sorted(found)


class Server:
    """zanderfell --serve 127.0.0.1:0 with its own folders; the URLs it printed."""

    def __init__(self, program, args=(), seed='7'):
        self.program = program = os.path.abspath(program)
        self.work = tempfile.mkdtemp(prefix='zf-web-test-')
        self.tmp = os.path.join(self.work, 'tmp')
        os.mkdir(self.tmp)
        self.results = os.path.join(self.work, 'results.csv')
        env = dict(os.environ, TMPDIR=self.tmp)
        env.pop('DISPLAY', None)
        self.errors = open(os.path.join(self.work, 'stderr'), 'wb')
        self.process = subprocess.Popen(
            [program, '--serve', '127.0.0.1:0', '--seed', seed, '--sound', 'off',
             '--results', self.results, *args],
            stdout=subprocess.PIPE, stderr=self.errors,
            cwd=self.work, env=env)
        self.students = None
        self.teacher = None
        end = time.monotonic() + 20
        while (self.students is None or self.teacher is None) and time.monotonic() < end:
            line = self.process.stdout.readline().decode('utf-8', 'replace')
            if not line:
                break
            if line.startswith('Students: '):
                self.students = line.split(' ', 1)[1].strip()
            elif line.startswith('Teacher: '):
                self.teacher = line.split(' ', 1)[1].strip()
        if self.students is None or self.teacher is None:
            self.stop()
            raise AssertionError('the server printed no Students: and Teacher: lines; stderr: ' +
                                 self.stderr())
        self.origin = re.match(r'(https?://[^/]+)', self.students).group(1)
        self.token = self.teacher.split('token=', 1)[1]

    def stderr(self):
        with open(os.path.join(self.work, 'stderr'), encoding='utf-8', errors='replace') as f:
            return f.read()

    def sessions(self):
        """The session processes: the server's children."""
        return children_of(self.process.pid)

    def get(self, path):
        """Status and body of a plain GET of path."""
        try:
            with urllib.request.urlopen(self.origin + path, timeout=10) as reply:
                return reply.status, reply.read()
        except urllib.error.HTTPError as error:
            return error.code, error.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.errors.close()
        shutil.rmtree(self.work, ignore_errors=True)


def start_browser(downloads=None):
    """One headless Chromium through chromedriver; sound may start without a click."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu',
                     '--disable-dev-shm-usage', '--window-size=1280,900',
                     '--autoplay-policy=no-user-gesture-required', '--no-first-run',
                     '--disable-background-networking'):
        options.add_argument(argument)
    if downloads:
        options.add_experimental_option('prefs', {
            'download.default_directory': downloads,
            'download.prompt_for_download': False,
        })
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Student:
    """One tab of the student page."""

    def __init__(self, driver, server, handle=None):
        self.driver = driver
        self.server = server
        self.handle = handle or driver.current_window_handle

    def focus(self):
        if self.driver.current_window_handle != self.handle:
            self.driver.switch_to.window(self.handle)

    def join(self, name):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        self.focus()
        self.driver.get(self.server.students)
        field = self.driver.find_element(By.ID, 'name')
        field.send_keys(name + Keys.ENTER)
        wait_for(lambda: any(self.rows()), what='the first screen after joining')

    def rows(self):
        self.focus()
        text = self.driver.execute_script(
            "return document.getElementById('screen').textContent;")
        return (text.split('\n') + [''] * ROWS)[:ROWS] if text else [''] * ROWS

    def type(self, *keys):
        """Keys through the browser's keyboard, as a person types them."""
        from selenium.webdriver.common.action_chains import ActionChains
        self.focus()
        for key in keys:
            ActionChains(self.driver).send_keys(key).perform()

    def wait_screen(self, expected, timeout=10.0, what='the screen'):
        """Waits until the screen's rows are expected; fails showing the rows that differ."""
        end = time.monotonic() + timeout
        while True:
            rows = self.rows()
            if rows == expected:
                return rows
            if time.monotonic() > end:
                diff = [f'row {i + 1}: got {rows[i]!r}, want {expected[i]!r}'
                        for i in range(ROWS) if rows[i] != expected[i]]
                raise AssertionError(f'{what} differs:\n' + '\n'.join(diff))
            time.sleep(0.05)

    def wait_text(self, text, timeout=10.0):
        return wait_for(lambda: any(text in row for row in self.rows()), timeout,
                        f'{text!r} on the screen')

    def shown(self, element_id):
        from selenium.webdriver.common.by import By
        self.focus()
        return self.driver.find_element(By.ID, element_id).is_displayed()
