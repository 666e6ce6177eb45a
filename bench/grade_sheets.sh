# Writes a generated key manifest and answers file for --grade; sourced by the grade benchmark
# and by the test that compares streamed grading with a whole-file reference.
# make_grade_key FORMS QUESTIONS FILE       forms A.. of QUESTIONS four-choice positions
# make_grade_answers KEY SHEETS SHAPE FILE  SHEETS rows answering KEY's forms in turn;
#   SHAPE plain: name,A,ABCD...   quoted: "Doe, Ann 1", a, abcd... (blanks after the commas)
#   blanks: every third answer left as - or a blank, LF line ends
make_grade_key() { # forms questions file
  awk -v forms="$1" -v n="$2" 'BEGIN {
    srand(7)
    printf "form,position,question,answer,order,text,seed,sha256\r\n"
    for (f = 0; f < forms; f++) {
      letter = sprintf("%c", 65 + f)
      for (q = 1; q <= n; q++) used[q] = 0
      for (i = 1; i <= n; i++) {
        do { q = 1 + int(rand() * n) } while (used[q])
        used[q] = 1
        order = "1234"
        for (k = 4; k > 1; k--) {
          j = 1 + int(rand() * k)
          a = substr(order, j, 1); b = substr(order, k, 1)
          order = substr(order, 1, j - 1) b substr(order, j + 1)
          order = substr(order, 1, k - 1) a substr(order, k + 1)
        }
        right = sprintf("%c", 64 + index(order, "1"))
        printf "%s,%d,%d,%s,%s,Which explorer is question %d about?,7,ab\r\n", letter, i, q, right, order, q
      }
    }
  }' > "$3"
}
make_grade_answers() { # key sheets shape file
  awk -F, -v sheets="$2" -v shape="$3" '
    NR > 1 { key[$1] = key[$1] $4; if (!($1 in seen)) { seen[$1] = 1; letters[++forms] = $1 } }
    END {
      srand(11)
      end = shape == "blanks" ? "\n" : "\r\n"
      printf "student,form,answers%s", end
      for (s = 1; s <= sheets; s++) {
        f = letters[1 + (s - 1) % forms]
        right = key[f]
        n = length(right)
        skill = rand()
        out = ""
        for (i = 1; i <= n; i++) {
          r = rand()
          if (shape == "blanks" && i % 3 == 0 && r < 0.3) c = (r < 0.15 ? "-" : " ")
          else if (r < skill) c = substr(right, i, 1)
          else c = substr("ABCD", 1 + int(rand() * 4), 1)
          out = out c
        }
        if (shape == "quoted") printf "\"Doe, Ann %06d\", %s, %s%s", s, tolower(f), tolower(out), end
        else printf "Student %06d,%s,%s%s", s, f, out, end
      }
    }' "$1" > "$4"
}
