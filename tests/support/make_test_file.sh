# Writes a generated test file of N questions (one text line, four choices, CR LF line ends);
# sourced by the benchmarks and the terminal fault tests.
make_test() { # questions file
  awk -v n="$1" 'BEGIN {
    printf "\"Generated test of %d questions\",%d,4\r\n", n, n
    for (q = 1; q <= n; q++) {
      printf "\\Which explorer of North America is question number %d about?\\\r\n", q
      printf "The right answer to question %d\r\n", q
      for (c = 2; c <= 4; c++) printf "Distractor %d of question %d, a little longer\r\n", c, q
    }
  }' > "$2"
}
