# Writes a generated test file of N questions (one text line, four choices, CR LF line ends),
# each choice after INDENT (none by default); sourced by the benchmarks and the terminal fault
# tests.
make_test() { # questions file [indent]
  awk -v n="$1" -v indent="${3:-}" 'BEGIN {
    printf "\"Generated test of %d questions\",%d,4\r\n", n, n
    for (q = 1; q <= n; q++) {
      printf "\\Which explorer of North America is question number %d about?\\\r\n", q
      printf "%sThe right answer to question %d\r\n", indent, q
      for (c = 2; c <= 4; c++) printf "%sDistractor %d of question %d, a little longer\r\n", indent, c, q
    }
  }' > "$2"
}
