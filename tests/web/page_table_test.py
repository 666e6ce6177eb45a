"""The student page's CP437 table holds, byte for byte, the glyphs the terminal front end
shows (src/text/cp437.cpp), and the page's files use no inline script or style, which the
server's Content-Security-Policy of self only would block.
Usage: page_table_test.py SOURCE-DIR"""

import os
import re
import sys
import unittest

SOURCE = None


def read(path):
    with open(os.path.join(SOURCE, path), encoding='utf-8') as f:
        return f.read()


def hex_values(text):
    return [int(v, 16) for v in re.findall(r'0x([0-9A-Fa-f]{4})', text)]


class PageTable(unittest.TestCase):
    def test_the_page_shows_each_byte_as_the_terminal_does(self):
        cpp = read('src/text/cp437.cpp')
        low = hex_values(re.search(r'kLow = \{(.*?)\};', cpp, re.S).group(1))
        high = hex_values(re.search(r'kHigh = \{(.*?)\};', cpp, re.S).group(1))
        self.assertEqual((len(low), len(high)), (32, 128))
        self.assertIn('if (byte == 127) return 0x2302;', cpp)
        expected = low + list(range(32, 127)) + [0x2302] + high
        js = read('src/web/page/zanderfell.js')
        table = hex_values(re.search(r'const CP437 = \[(.*?)\];', js, re.S).group(1))
        self.assertEqual(len(table), 256)
        for byte, (got, want) in enumerate(zip(table, expected)):
            self.assertEqual(got, want, f'byte {byte}')

    def test_no_inline_script_or_style(self):
        for name in sorted(os.listdir(os.path.join(SOURCE, 'src/web/page'))):
            if not name.endswith('.html'):
                continue
            html = read('src/web/page/' + name)
            for script in re.findall(r'<script\b[^>]*>', html):
                self.assertRegex(script, r'\bsrc="/[\w.-]+\.js"', f'{name}: {script}')
            self.assertNotRegex(html, r'<script\b[^>]*>[^<]', f'{name}: a script with a body')
            self.assertNotRegex(html, r'<style\b', f'{name}: a style element')
            self.assertNotRegex(html, r'\sstyle=', f'{name}: a style attribute')
            self.assertNotRegex(html, r'\son[a-z]+=', f'{name}: an event attribute')
            self.assertNotRegex(html, r'(src|href)="(https?:)?//', f'{name}: a file from elsewhere')

    def test_the_pages_put_text_in_as_text(self):
        for name in ('zanderfell.js', 'teacher.js'):
            js = read('src/web/page/' + name)
            for word in ('innerHTML', 'outerHTML', 'insertAdjacentHTML', 'document.write', 'eval('):
                self.assertNotIn(word, js, name)


if __name__ == '__main__':
    SOURCE = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
