#!/usr/bin/env python3
"""Writes a generated question bank for the import bench: make_bank.py SHAPE COUNT OUT.
Shapes: gift (names, feedback, one question a line), gift-html (HTML marks, entities, answers
on lines of their own, accented letters), aiken (lettered options, ANSWER lines)."""
import sys

shape, count, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
places = ["Quebec", "Montreal", "Hudson Bay", "the Mississippi", "Florida", "Labrador",
          "the Great Lakes", "Newfoundland", "the Saint Lawrence", "Acadia"]
people = ["Jacques Cartier", "Samuel de Champlain", "Henry Hudson", "John Cabot",
          "Louis Jolliet", "Jacques Marquette", "Hernando de Soto", "Ponce de Leon"]
with open(out, "w", encoding="utf-8", newline="\n") as f:
    if shape.startswith("gift"):
        f.write("// generated bank\n$CATEGORY: $course$/top/Explorers/Generated bank\n\n")
    for n in range(count):
        place = places[n % len(places)]
        who = [people[(n + k) % len(people)] for k in range(4)]
        year = 1490 + n % 200
        if shape == "gift":
            f.write(f"::Q{n}:: Which explorer, sailing in the year {year} with a small crew, "
                    f"first reached {place} and wrote of it? {{={who[0]} #right, well done "
                    f"~{who[1]} #no ~{who[2]} ~{who[3]} ####read chapter {n % 9}}}\n\n")
        elif shape == "gift-html":
            f.write(f"::Q{n}::[html]<p>Which explorer, in <b>{year}</b>, reached {place} "
                    f"&amp; wrote of Qu&eacute;bec?</p>{{\n"
                    f"  ={who[0]} # right\n  ~{who[1]}\n  ~<i>{who[2]}</i>\n"
                    f"  ~{who[3]} &ndash; {n % 97}\n}}\n\n")
        else:
            f.write(f"Which explorer, sailing in the year {year} with a small crew, first "
                    f"reached {place} and wrote of it in his journal?\n"
                    f"A. {who[1]}\nB) {who[0]}\nC. {who[2]}\nD. {who[3]}\nANSWER: B\n\n")
