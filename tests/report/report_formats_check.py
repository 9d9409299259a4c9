"""tombala-call --report's CSV and JSON read back by Python's own csv and json modules.

A night of two games is played through a pipe on three hand-made cards, then its record is
read back as a spreadsheet or a program would: every row and field as written by hand.
Usage: report_formats_check.py TOMBALA-CALL
"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

# Card 1 and card 3 share their top row; card 2 and card 3 their two lower rows.
CARDS = [
    [[1, 11, 21, 31, 41], [45, 55, 65, 75, 85], [3, 13, 23, 33, 58]],
    [[2, 12, 22, 32, 42], [46, 56, 66, 76, 86], [4, 14, 24, 34, 59]],
    [[1, 11, 21, 31, 41], [46, 56, 66, 76, 86], [4, 14, 24, 34, 59]],
]

# Game 1: the first çinko to cards 1 and 3 with call 5 (41), the second to card 1 with call 10
# (85), Tombala to card 1 with call 15 (58, after 7 was taken back). Game 2, for corners and
# Tombala: both to card 2, with call 4 (59) and call 15 (34).
NIGHT = ("1 11 21 31 41 45 55 65 75 85 3 13 23 33 7 undo 58 next_corners,tombala "
         "2 42 4 59 12 22 32 46 56 66 76 86 14 24 34 quit").replace(" ", "\n").replace("_", " ")

ROWS = [
    ["game", "place", "kind", "card", "name", "call", "amount"],
    ["1", "1", "first-cinko", "1", "", "5", ""],
    ["1", "1", "first-cinko", "3", "", "5", ""],
    ["1", "2", "second-cinko", "1", "", "10", ""],
    ["1", "3", "tombala", "1", "", "15", ""],
    ["2", "1", "corners", "2", "", "4", ""],
    ["2", "2", "tombala", "2", "", "15", ""],
]


def card_text(rows):
    """A card as tombala writes it: three lines of nine four-character fields, two empty lines."""
    lines = []
    for row in rows:
        cells = [""] * 9
        for number in row:
            cells[min(number // 10, 8)] = str(number)
        lines.append("".join(cell.rjust(4) for cell in cells))
    return "\n".join(lines) + "\n\n\n"


def given(place, kind, cards, call, number):
    return {"place": place, "kind": kind, "ordinal": 1, "cards": cards, "call": call,
            "number": number}


def expected_json(set_code):
    return {
        "format": 1, "set": set_code, "cards": 3,
        "games": [
            {"game": 1, "mode": "manual", "prizes": ["first-cinko", "second-cinko", "tombala"],
             "end": "over", "calls": 15,
             "given": [given(1, "first-cinko", [1, 3], 5, 41),
                       given(2, "second-cinko", [1], 10, 85),
                       given(3, "tombala", [1], 15, 58)],
             "notGiven": [], "bogeys": []},
            {"game": 2, "mode": "manual", "prizes": ["corners", "tombala"], "end": "over",
             "calls": 15,
             "given": [given(1, "corners", [2], 4, 59), given(2, "tombala", [2], 15, 34)],
             "notGiven": [], "bogeys": []},
        ],
        "scores": [
            {"card": 1, "wins": [{"game": 1, "kind": "first-cinko"},
                                 {"game": 1, "kind": "second-cinko"},
                                 {"game": 1, "kind": "tombala"}], "bogeys": 0},
            {"card": 2, "wins": [{"game": 2, "kind": "corners"}, {"game": 2, "kind": "tombala"}],
             "bogeys": 0},
            {"card": 3, "wins": [{"game": 1, "kind": "first-cinko"}], "bogeys": 0},
        ],
    }


def report(program, folder, output_format):
    done = subprocess.run([program, "--report", "night.log", "--format", output_format],
                          cwd=folder, capture_output=True, check=False, timeout=60)
    if done.returncode != 0 or done.stderr:
        sys.exit(f"--format {output_format}: status {done.returncode}: {done.stderr!r}")
    return done.stdout.decode("utf-8")


def main():
    program = os.path.abspath(sys.argv[1])
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "cards.txt"), "w", encoding="utf-8") as cards:
            cards.write("".join(card_text(card) for card in CARDS))
        played = subprocess.run([program, "--manual", "--log", "night.log", "cards.txt"],
                                cwd=folder, input=NIGHT.encode(), capture_output=True,
                                check=False, timeout=60,
                                env={**os.environ, "LANGUAGE": "en"})
        if played.returncode != 0:
            sys.exit(f"the night: status {played.returncode}: {played.stderr!r}")
        with open(os.path.join(folder, "night.log"), encoding="utf-8") as log:
            header = log.read()
        set_code = header.split("\nset ", 1)[1].split("\n", 1)[0]

        text = report(program, folder, "csv")
        # RFC 4180: every line ends in CRLF; the csv module reads the records either way.
        if not text.endswith("\r\n") or text.count("\n") != text.count("\r\n"):
            failures.append(f"lines not ended in CRLF: {text!r}")
        rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
        if rows != ROWS:
            failures.append(f"CSV rows {rows}, expected {ROWS}")
        records = list(csv.DictReader(io.StringIO(text, newline="")))
        if [(r["game"], r["card"], r["call"]) for r in records][:2] != [("1", "1", "5"),
                                                                        ("1", "3", "5")]:
            failures.append(f"the shared first çinko's rows: {records[:2]}")

        record = json.loads(report(program, folder, "json"))
        if record != expected_json(set_code):
            failures.append(f"JSON {json.dumps(record)}, expected "
                            f"{json.dumps(expected_json(set_code))}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
