"""The classroom in a real browser: headless Chromium on the student's and the teacher's
pages of `zanderfell --serve 127.0.0.1:0 --seed 7`, compared with headless runs of the same
program given the same keys.
Usage: browser_test.py PATH-TO-zanderfell"""

import csv
import os
import re
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classroom  # noqa: E402

PROGRAM = None
SERVER = None
DRIVER = None

# Records each square-wave note the page plays: its frequency, start and end in seconds.
TONE_RECORDER = """
window.playedTones = [];
const start = AudioScheduledSourceNode.prototype.start;
const stop = AudioScheduledSourceNode.prototype.stop;
AudioScheduledSourceNode.prototype.start = function (when) {
  if (this instanceof OscillatorNode) {
    this.played = { type: this.type, hz: this.frequency.value, from: when, to: null };
    window.playedTones.push(this.played);
  }
  return start.apply(this, arguments);
};
AudioScheduledSourceNode.prototype.stop = function (when) {
  if (this.played) this.played.to = when;
  return stop.apply(this, arguments);
};
"""


# Records each text message the page sends and, for each key press, whether the page kept the
# browser from acting on it.
SEND_RECORDER = """
window.sentMessages = [];
window.keysHeld = [];
const send = WebSocket.prototype.send;
WebSocket.prototype.send = function (data) {
  if (typeof data === 'string') window.sentMessages.push(data);
  return send.apply(this, arguments);
};
window.addEventListener('keydown', (event) => {
  window.keysHeld.push([event.key, event.defaultPrevented]);
});
"""


def setUpModule():
    global SERVER, DRIVER
    SERVER = classroom.Server(PROGRAM, args=('--sound', 'on'))
    DRIVER = classroom.start_browser()
    for script in (TONE_RECORDER, SEND_RECORDER):
        DRIVER.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': script})


def tearDownModule():
    if DRIVER:
        DRIVER.quit()
    if SERVER:
        SERVER.stop()


def keys_of(script):
    """Each key of a headless key script ({ENTER}, {F10}, letters) with Selenium's key."""
    from selenium.webdriver.common.keys import Keys
    names = {'ENTER': Keys.ENTER, 'ESC': Keys.ESCAPE, 'F10': Keys.F10, 'END': Keys.END,
             'HOME': Keys.HOME, 'UP': Keys.ARROW_UP, 'DOWN': Keys.ARROW_DOWN, 'BS': Keys.BACKSPACE}
    return [(m.group(0), names[m.group(1)] if m.group(1) else m.group(2))
            for m in re.finditer(r'\{(\w+)\}|(.)', script)]


class Walk:
    """Keys typed in the browser one at a time and given to a headless run of the program: after
    each key the page's rows equal the headless run's screen after the same keys. (A key typed
    before the screen waits for it may be dropped by the program, as in the terminal.)"""

    def __init__(self, test, student):
        self.test = test
        self.student = student
        self.script = ''

    def expected(self, keys, args=()):
        """The headless screens after each key of keys, typed after the walk's keys so far."""
        script = self.script + ''.join(token + '{SNAP}' for token, _ in keys_of(keys))
        screens = classroom.headless_screens(PROGRAM, script, ('--seed', '7', *args))
        return screens[:-1] if keys else screens[-1:]

    def step(self, keys, what):
        expected = self.expected(keys)
        rows = self.student.wait_screen(expected[-1], what=what) if not keys else None
        for (token, key), screen in zip(keys_of(keys), expected):
            self.student.type(key)
            self.script += token
            rows = self.student.wait_screen(screen, what=f'{what}, after {self.script}')
        return rows


class StudentPage(unittest.TestCase):
    def student(self, name):
        s = classroom.Student(DRIVER, SERVER)
        s.join(name)
        return s

    def test_screens_follow_the_keys_as_headless_and_the_score_is_logged(self):
        s = self.student('Ada Quiz')
        walk = Walk(self, s)
        walk.step('', 'the title screen')
        menu = walk.step('{ENTER}', 'the main menu')
        self.assertIn('MAIN QUIZ MENU:', menu[3])
        question = walk.step('1{ENTER}', 'the first name question')
        self.assertTrue(question[0].startswith(' Question  1'), question[0])
        walk.step('zz{ENTER}', 'the first answer judged')
        walk.step('n', 'question 2')
        score = walk.step('@{ENTER}', 'the score screen')
        self.assertIn('Correct out of', ''.join(score))
        rows = classroom.wait_for(lambda: [r for r in self.results() if r['user'] == 'Ada Quiz'],
                                  what='a results row of Ada Quiz')
        self.assertEqual(len(rows), 1)
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, 'results.csv')
            classroom.headless_screens(PROGRAM, walk.script, ('--seed', '7', '--results', log))
            with open(log, encoding='utf-8', newline='') as f:
                expected = list(csv.DictReader(f))
        self.assertEqual(len(expected), 1)
        for row in (rows[0], expected[0]):
            del row['time'], row['user']
        self.assertEqual(rows[0], expected[0])
        self.assertEqual(rows[0]['mode'], 'name')

    def results(self):
        if not os.path.exists(SERVER.results):
            return []
        with open(SERVER.results, encoding='utf-8', newline='') as f:
            return list(csv.DictReader(f))

    def test_f10_and_end_do_what_they_do_in_the_terminal(self):
        s = self.student('Keys')
        walk = Walk(self, s)
        walk.step('{ENTER}', 'the main menu')
        options = walk.step('{F10}', 'the options after F10')
        self.assertTrue(any('Use ARROW KEYS to move Up and Down' in r for r in options))
        walk.step('{ESC}{ENTER}', 'the menu again')
        walk.step('5{ENTER}', 'the first record of the data review')
        last = walk.step('{END}', 'the last record after End')
        self.assertTrue(any('His name was William H Emory;' in r for r in last))
        first = walk.step('{HOME}', 'the first record after Home')
        self.assertTrue(any('His name was Ponce de Leon;' in r for r in first))

    def test_each_key_of_the_keyboard_sends_its_key_value(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        self.student('Keyboard')
        table = [(Keys.ENTER, '0d'), (Keys.ESCAPE, '1b'), (Keys.BACKSPACE, '08'),
                 (Keys.TAB, '09'), (Keys.ARROW_UP, '0048'), (Keys.ARROW_DOWN, '0050'),
                 (Keys.ARROW_LEFT, '004b'), (Keys.ARROW_RIGHT, '004d'), (Keys.HOME, '0047'),
                 (Keys.END, '004f'), (Keys.PAGE_UP, '0049'), (Keys.PAGE_DOWN, '0051'),
                 (Keys.INSERT, '0052'), (Keys.DELETE, '0053'), (Keys.F11, '0085'),
                 (Keys.F12, '0086'), ('a', '61'), ('Z', '5a'), (' ', '20'), ('{', '7b'),
                 ('\u00e9', '82'), ('\u00bd', 'ab')]
        table += [(getattr(Keys, f'F{f}'), f'00{0x3a + f:02x}') for f in range(1, 11)]
        DRIVER.execute_script('window.sentMessages = []; window.keysHeld = [];')
        for key, _ in table:
            ActionChains(DRIVER).send_keys(key).perform()
        ActionChains(DRIVER).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        ActionChains(DRIVER).key_down(Keys.CONTROL).send_keys('j').key_up(Keys.CONTROL).perform()
        ActionChains(DRIVER).send_keys('\u4e00').perform()  # a character CP437 lacks
        expected = ['key ' + hex_value for _, hex_value in table] + ['key 000f', 'key 0a']
        sent = classroom.wait_for(
            lambda: (lambda m: m if len(m) >= len(expected) else None)(
                [m for m in DRIVER.execute_script('return window.sentMessages;')
                 if m.startswith('key ')]), what='every key sent')
        self.assertEqual(sent, expected)
        held = DRIVER.execute_script('return window.keysHeld;')
        let_through = [key for key, prevented in held
                       if not prevented and key not in ('Shift', 'Control')]
        self.assertEqual(let_through, [])

    def test_on_screen_keys_send_their_key_values(self):
        from selenium.webdriver.common.by import By
        s = self.student('Tablet')
        walk = Walk(self, s)

        def press(label):
            DRIVER.find_element(By.XPATH, f"//div[@id='keys']/button[text()='{label}']").click()

        for label, token in (('ENTER', '{ENTER}'), ('F10', '{F10}'), ('ESC', '{ESC}'),
                             ('ENTER', '{ENTER}'), ('5', '5'), ('ENTER', '{ENTER}'),
                             ('End', '{END}'), ('Home', '{HOME}'), ('PgDn', '{PGDN}'),
                             ('PgUp', '{PGUP}')):
            if label == '5':
                s.type('5')
            else:
                press(label)
            walk.script += token
            s.wait_screen(walk.expected('')[-1], what=f'after the {label} button')

    def test_a_tablet_keyboard_and_a_paste_type_text(self):
        s = self.student('Typist')
        walk = Walk(self, s)
        walk.step('{ENTER}1{ENTER}', 'the first name question')
        # A tablet's keyboard puts characters into the field without key events of its own.
        DRIVER.execute_script(
            "const field = document.getElementById('type-in');"
            "field.value = 'Bo\u00f6'; field.dispatchEvent(new Event('input'));")
        walk.script += 'Bo\u00f6'
        s.wait_screen(walk.expected('')[-1], what='the answer typed through the field')
        self.assertEqual(DRIVER.execute_script(
            "return document.getElementById('type-in').value;"), '')
        DRIVER.execute_script(
            "const data = new DataTransfer(); data.setData('text/plain', 'ne\u4e00x');"
            "document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));")
        walk.script += 'nex'  # the character CP437 lacks is dropped
        s.wait_screen(walk.expected('')[-1], what='the pasted text')

    def test_blinking_text_blinks_and_the_grid_fits_the_window(self):
        import time
        s = self.student('Blinker')
        walk = Walk(self, s)
        walk.step('{ENTER}1{ENTER}Boone{ENTER}', 'the praise of a right answer')
        attributes = classroom.headless_screens(PROGRAM, walk.script + '{ATTRS}', ('--seed', '7'))
        praise = attributes[-2][10].split()[9:20]  # row 11, columns 10 to 20
        self.assertEqual(set(praise), {'8F'}, 'the praise is bright white, blinking')
        # Bright pixels in those cells, sampled over two blinks.
        lit = ("const g = document.getElementById('grid'); const w = g.width / 80, h = g.height / 25;"
               "const d = g.getContext('2d').getImageData(9 * w, 10 * h, 11 * w, h).data;"
               "let n = 0; for (let i = 0; i < d.length; i += 4) if (d[i] > 200) ++n; return n;")
        samples = []
        for _ in range(24):
            samples.append(DRIVER.execute_script(lit))
            time.sleep(0.05)
        self.assertTrue(any(n > 0 for n in samples) and any(n == 0 for n in samples), samples)
        # The grid keeps the 80 x 25 shape inside the window, larger in a larger window.
        size = ("const r = document.getElementById('grid').getBoundingClientRect();"
                "return [r.width, r.height, window.innerWidth, window.innerHeight];")
        widths = []
        try:
            for width, height in ((800, 600), (1600, 1000)):
                DRIVER.set_window_size(width, height)
                w, h, inner_w, inner_h = classroom.wait_for(
                    lambda: (lambda v: v if v[2] <= width else None)(DRIVER.execute_script(size)),
                    what='the window resized')
                classroom.wait_for(lambda: DRIVER.execute_script(size)[0] <= inner_w,
                                   what='the grid within the window')
                w, h, inner_w, inner_h = DRIVER.execute_script(size)
                self.assertLessEqual(w, inner_w)
                self.assertLessEqual(h, inner_h)
                self.assertAlmostEqual(w / h, (80 * 9) / (25 * 16), delta=0.15)
                widths.append(w)
        finally:
            DRIVER.set_window_size(1280, 900)
        self.assertGreater(widths[1], widths[0] * 1.5)

    def test_the_page_plays_the_notes_the_session_plays(self):
        s = self.student('Listener')
        walk = Walk(self, s)
        walk.step('{ENTER}1{ENTER}zz{ENTER}n', 'question 2')
        with tempfile.TemporaryDirectory() as work:
            log = os.path.join(work, 'tones')
            classroom.headless_screens(PROGRAM, walk.script, ('--seed', '7', '--sound', 'log:' + log))
            with open(log, encoding='utf-8') as f:
                expected = [(int(m.group(1)), float(m.group(2)))
                            for m in re.finditer(r'^tone (\d+) Hz ([\d.]+) ticks$', f.read(), re.M)]
        self.assertTrue(expected, 'the headless run played nothing to compare with')
        played = classroom.wait_for(
            lambda: (lambda t: t if len(t) >= len(expected) else None)(
                DRIVER.execute_script('return window.playedTones;')),
            what=f'{len(expected)} notes played by the page')
        self.assertEqual([round(t['hz']) for t in played], [hz for hz, _ in expected])
        self.assertTrue(all(t['type'] == 'square' for t in played))
        for tone, (_, ticks) in zip(played, expected):
            # A tick of the PC's clock is 1/18.2 s; the log rounds to a tenth of a tick.
            self.assertAlmostEqual(tone['to'] - tone['from'], ticks / 18.2065, delta=0.004)

    def test_mute_silences_the_page(self):
        from selenium.webdriver.common.by import By
        s = self.student('Quiet')
        mute = DRIVER.find_element(By.ID, 'mute')
        mute.click()
        try:
            self.assertEqual(mute.get_attribute('aria-pressed'), 'true')
            before = len(DRIVER.execute_script('return window.playedTones;'))
            walk = Walk(self, s)
            walk.step('{ENTER}1{ENTER}zz{ENTER}', 'a wrong answer, which sounds')
            self.assertEqual(len(DRIVER.execute_script('return window.playedTones;')), before)
        finally:
            mute.click()
        self.assertEqual(mute.get_attribute('aria-pressed'), 'false')

    def test_the_rows_that_changed_since_the_last_key_are_announced(self):
        from selenium.webdriver.common.by import By
        s = self.student('Reader')
        walk = Walk(self, s)
        changes = DRIVER.find_element(By.ID, 'changes')
        self.assertEqual(changes.get_attribute('aria-live'), 'polite')
        before = walk.step('{ENTER}1{ENTER}', 'the first name question')
        after = walk.step('z', 'a letter typed in the answer')
        changed = [row.strip() for row, old in zip(after, before) if row != old and row.strip()]
        self.assertTrue(changed)
        self.assertLess(len(changed), 3, changed)  # the answer line, not the whole screen
        classroom.wait_for(lambda: changes.get_attribute('textContent') == '\n'.join(changed),
                           what=f'the announcement of {changed}')

    def test_a_printed_run_offers_its_pdf(self):
        from selenium.webdriver.common.by import By
        s = self.student('Printer')
        walk = Walk(self, s)
        walk.step('{ENTER}T22{ENTER}{ENTER}{ENTER}Y2{ENTER}Y', 'the printer check')
        # The closing screen names where the run went: the session's own PDF, whose folder a
        # headless run does not share.
        s.type(keys_of('{ENTER}')[0][1])
        s.wait_text('Your exam(s) has been printed.')
        where = ''.join(s.rows()[1:3])
        self.assertTrue(where.startswith('Written to the PDF file /'), where)
        self.assertIn('ZANDERFELL.pdf', where)
        link = classroom.wait_for(
            lambda: [a for a in DRIVER.find_elements(By.CSS_SELECTOR, '#file-list a')
                     if a.text.lower().endswith('.pdf')],
            what='a PDF download link')[0]
        self.assertTrue(link.is_displayed())
        self.assertEqual(link.get_attribute('download'), link.text)
        path = urllib.parse.urlsplit(link.get_attribute('href'))
        status, body = SERVER.get(path.path + '?' + path.query)
        self.assertEqual(status, 200)
        with tempfile.NamedTemporaryFile(suffix='.pdf') as pdf:
            pdf.write(body)
            pdf.flush()
            info = subprocess.run(['pdfinfo', pdf.name], capture_output=True, text=True,
                                  check=False)
        self.assertEqual(info.returncode, 0, info.stderr)
        pages = int(re.search(r'^Pages:\s+(\d+)', info.stdout, re.M).group(1))
        self.assertGreater(pages, 0)
        # Without the session's key the file is not given.
        status, _ = SERVER.get(path.path)
        self.assertIn(status, (403, 404))

    def test_both_pages_load_without_an_error_in_the_console(self):
        # A script or style that the Content-Security-Policy blocks, a missing file or an
        # exception shows here.
        DRIVER.get_log('browser')
        s = self.student('Console')
        Walk(self, s).step('{ENTER}', 'the main menu')
        DRIVER.get(SERVER.teacher)
        classroom.wait_for(lambda: DRIVER.execute_script(
            "return document.getElementById('feed-status').textContent === 'Live.';"),
            what='the teacher feed live')
        self.assertEqual([e for e in DRIVER.get_log('browser') if e['level'] != 'INFO'], [])

    def test_a_bad_name_is_refused_on_the_page(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        DRIVER.get(SERVER.students)
        field = DRIVER.find_element(By.ID, 'name')
        for name, problem in (('   ', 'Please type your name.'),
                              ('x' * 41, 'A name has at most 40 characters.')):
            DRIVER.execute_script("arguments[0].removeAttribute('maxlength');", field)
            field.clear()
            field.send_keys(name + Keys.ENTER)
            self.assertEqual(DRIVER.find_element(By.ID, 'name-problem').text, problem)
            self.assertTrue(field.is_displayed())
            self.assertFalse(DRIVER.find_element(By.ID, 'play').is_displayed())


# How many pixels of the page's canvas are not grey (red, green and blue not all equal).
COLOURED_PIXELS = """
const canvas = document.getElementById('grid');
const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
let coloured = 0;
for (let i = 0; i < data.length; i += 4) {
  if (data[i] !== data[i + 1] || data[i + 1] !== data[i + 2]) ++coloured;
}
return coloured;
"""


class Monochrome(unittest.TestCase):
    def test_with_mono_the_page_draws_in_greys_only(self):
        # The title screen: in monochrome the program draws black on blue there, which the
        # terminal's monochrome look shows as black on grey.
        s = classroom.Student(DRIVER, SERVER)
        s.join('Colours')
        Walk(self, s).step('', 'the title screen in colour')
        self.assertGreater(DRIVER.execute_script(COLOURED_PIXELS), 1000)
        mono = classroom.Server(PROGRAM, args=('--mono', '--sound', 'off'))
        try:
            s = classroom.Student(DRIVER, mono)
            s.join('Greys')
            expected = classroom.headless_screens(PROGRAM, '', ('--seed', '7', '--mono'))
            s.wait_screen(expected[-1], what='the title screen in monochrome')
            classroom.wait_for(lambda: DRIVER.execute_script(COLOURED_PIXELS) == 0, 3,
                               'a canvas of greys only')
        finally:
            DRIVER.get('about:blank')
            mono.stop()


def session_rows():
    """The texts of the teacher's sessions table: name, doing, last result, idle."""
    return DRIVER.execute_script(
        "return [...document.querySelectorAll('#session-rows tr')].map("
        "tr => [...tr.querySelectorAll('td')].slice(0, 4).map(td => td.textContent));")


class TeacherPage(unittest.TestCase):
    def test_without_the_token_the_teacher_page_is_refused(self):
        for path in ('/teacher', '/teacher?token=', '/teacher?token=' + '0' * 32,
                     '/teacher?token=' + SERVER.token[:-1], '/teacher/results.csv',
                     '/teacher/results.csv?token=' + SERVER.token.upper()[::-1]):
            status, body = SERVER.get(path)
            self.assertEqual(status, 403, path)
            self.assertNotIn(b'session-rows', body)
            self.assertNotIn(b'time,user', body)
        status, body = SERVER.get('/teacher?token=' + SERVER.token)
        self.assertEqual(status, 200)
        self.assertIn(b'session-rows', body)

    def test_the_teacher_sees_the_sessions_and_names_stay_text(self):
        from selenium.webdriver.common.by import By
        hostile = '<img src=x onerror=alert(1)>'
        student = classroom.Student(DRIVER, SERVER)
        student.join(hostile)
        DRIVER.switch_to.new_window('tab')
        try:
            DRIVER.get(SERVER.teacher)
            rows = classroom.wait_for(
                lambda: [r for r in session_rows() if r[0] == hostile],
                what='the hostile name as text in the sessions table')
            self.assertEqual(len(rows), 1)
            self.assertEqual(rows[0][1], 'Title screen')
            self.assertEqual(DRIVER.find_elements(By.CSS_SELECTOR, '#sessions img'), [])
            self.assertEqual(DRIVER.execute_script('return document.images.length;'), 0)
            from selenium.common.exceptions import NoAlertPresentException
            with self.assertRaises(NoAlertPresentException):
                DRIVER.switch_to.alert.text  # noqa: B018
            # The CSV link carries the token and gives the log.
            href = DRIVER.find_element(By.ID, 'csv').get_attribute('href')
            path = urllib.parse.urlsplit(href)
            status, body = SERVER.get(path.path + '?' + path.query)
            self.assertEqual(status, 200)
            self.assertTrue(body.startswith(b'time,user,'), body[:80])
            # Ending the session from the teacher's page ends it on the student's.
            at = [r[0] for r in session_rows()].index(hostile)
            DRIVER.find_elements(By.CSS_SELECTOR, '#session-rows tr')[at].find_element(
                By.TAG_NAME, 'button').click()
            classroom.wait_for(lambda: hostile not in [r[0] for r in session_rows()],
                               what='the ended session gone from the table')
        finally:
            DRIVER.close()
            DRIVER.switch_to.window(student.handle)
        classroom.wait_for(lambda: student.shown('ended'), what='the ended page')
        self.assertEqual(DRIVER.find_element(By.CSS_SELECTOR, '#ended h1').text,
                         'The session has ended')
        self.assertEqual(DRIVER.find_element(By.ID, 'ended-reason').text,
                         'Your teacher ended this session.')

    def test_the_results_log_shows_on_the_teacher_page(self):
        from selenium.webdriver.common.by import By
        s = classroom.Student(DRIVER, SERVER)
        s.join('Logged Student')
        Walk(self, s).step('{ENTER}1{ENTER}@{ENTER}', 'the score screen')
        DRIVER.switch_to.new_window('tab')
        try:
            DRIVER.get(SERVER.teacher)
            rows = classroom.wait_for(
                lambda: [r for r in DRIVER.execute_script(
                    "return [...document.querySelectorAll('#log-rows tr')].map("
                    "tr => [...tr.querySelectorAll('td')].map(td => td.textContent));")
                    if r[1:2] == ['Logged Student']],
                what='the results row on the teacher page')
            self.assertEqual(len(rows), 1)
            self.assertEqual(rows[0][2], 'name')
            # The session's last result is its score.
            self.assertEqual([r[2] for r in session_rows() if r[0] == 'Logged Student'],
                             ['name ' + rows[0][6]])
            heads = [th.text for th in DRIVER.find_elements(By.CSS_SELECTOR, '#log-head th')]
            self.assertEqual(heads[:2], ['time', 'user'])
        finally:
            DRIVER.close()
            DRIVER.switch_to.window(s.handle)


if __name__ == '__main__':
    classroom.skip_unless_browser()
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
