"""Sessions of the classroom are processes of their own, seen from three browser tabs: SIGKILL
of one ends that tab's session only and a new one starts; a closed tab leaves no process after
5 seconds; SIGTERM to the server ends every tab's session.
Usage: browser_isolation_test.py PATH-TO-zanderfell"""

import os
import signal
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import classroom  # noqa: E402

PROGRAM = None


def alive(pid):
    return os.path.exists(f'/proc/{pid}')


class Isolation(unittest.TestCase):
    def setUp(self):
        self.server = classroom.Server(PROGRAM, args=('--sound', 'off'))
        self.driver = classroom.start_browser()

    def tearDown(self):
        self.driver.quit()
        self.server.stop()

    def open_tabs(self, names):
        """A tab for each name, each joined, with the session process it got."""
        tabs = []
        for i, name in enumerate(names):
            if i:
                self.driver.switch_to.new_window('tab')
            student = classroom.Student(self.driver, self.server)
            known = set(self.server.sessions())
            student.join(name)
            pids = classroom.wait_for(lambda: set(self.server.sessions()) - known,
                                      what=f'the session process of {name}')
            self.assertEqual(len(pids), 1, pids)
            tabs.append((student, pids.pop()))
        return tabs

    def test_a_killed_session_ends_alone_and_a_new_one_starts(self):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        tabs = self.open_tabs(['One', 'Two', 'Three'])
        victim, victim_pid = tabs[1]
        os.kill(victim_pid, signal.SIGKILL)
        classroom.wait_for(lambda: victim.shown('ended'), what='the ended page of the killed one')
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, '#ended h1').text,
                         'The session has ended')
        self.assertEqual(self.driver.find_element(By.ID, 'ended-reason').text,
                         'The program stopped because of a fault.')
        classroom.wait_for(lambda: not alive(victim_pid), 5, 'the killed process reaped')
        for student, pid in (tabs[0], tabs[2]):
            self.assertTrue(alive(pid))
            student.type(Keys.ENTER)
            student.wait_text('MAIN QUIZ MENU:')
        victim.focus()
        self.driver.find_element(By.ID, 'again').click()
        classroom.wait_for(lambda: victim.shown('play'), what='the page playing again')
        victim.wait_text('Press the <ENTER> Key to Continue')
        victim.type(Keys.ENTER)
        victim.wait_text('MAIN QUIZ MENU:')
        self.assertEqual(len(self.server.sessions()), 3)

    def test_a_closed_tab_leaves_no_process_after_5_seconds(self):
        tabs = self.open_tabs(['Stays', 'Leaves'])
        (stays, stays_pid), (leaves, leaves_pid) = tabs
        leaves.focus()
        self.driver.close()
        closed = time.monotonic()
        classroom.wait_for(lambda: not alive(leaves_pid), 5,
                           'no process of the closed tab within 5 s')
        self.assertLess(time.monotonic() - closed, 5.0)
        self.driver.switch_to.window(stays.handle)
        self.assertTrue(alive(stays_pid))
        self.assertEqual(self.server.sessions(), [stays_pid])

    def test_sigterm_ends_every_session(self):
        tabs = self.open_tabs(['First', 'Second'])
        self.server.process.send_signal(signal.SIGTERM)
        self.assertEqual(self.server.process.wait(timeout=10), 0)
        for student, pid in tabs:
            classroom.wait_for(lambda s=student: s.shown('ended'), what='the ended page')
            self.assertFalse(alive(pid))


if __name__ == '__main__':
    classroom.skip_unless_browser()
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
