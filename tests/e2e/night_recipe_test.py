#!/usr/bin/env python3
"""The README's night with phones run as written: the sh blocks of its section "A night with
phones", one after the other in a scratch folder, with the build's programs in place of
./build/program/ and the room on a free loopback port in place of its 0.0.0.0:PORT (the same
port in the sheet's --room); the caller is answered through a pipe with the commands of the
section's text block, a player's claims typed for them with claim N. Each step's outcome is
checked: the cards written, the PDF with the keys and QR codes that lead to the room's port,
the room served, the prizes claimed, the next game, the scores, quit ending with status 0 and
the log holding the night; then a caller killed in the middle of a game goes on with --resume
from its last call, on the same address.

Usage: night_recipe_test.py README PROGRAM_FOLDER"""

import os
import queue
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import urllib.request

README, PROGRAMS = sys.argv[1:3]
SECTION = "## A night with phones"
WAIT = 30  # seconds for a line the caller owes, far above what it takes

# Every prize of the default game, in order: its name on the terminal and in the log, and how
# many full rows a card needs for it.
PRIZES = [("First çinko", "first-cinko", 1), ("Second çinko", "second-cinko", 2),
          ("Tombala", "tombala", 3)]


RUNNING = []  # every caller started, ended at the last if a check fails first


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


def check(condition, what):
    if not condition:
        fail(what)
    print(f"ok: {what}")


def recipe_blocks():
    """The fenced blocks of the README's section, as (language, text) with the list item's
    indentation taken off."""
    lines = open(README, encoding="utf-8").read().split("\n")
    if SECTION not in lines:
        fail(f"the README has no line {SECTION!r}")
    start = lines.index(SECTION) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    blocks, language, indent, body = [], None, 0, []
    for line in lines[start:end]:
        stripped = line.strip()
        if language is None and stripped.startswith("```") and len(stripped) > 3:
            language, indent, body = stripped[3:], len(line) - len(line.lstrip()), []
        elif language is not None and stripped == "```":
            blocks.append((language, "\n".join(body) + "\n"))
            language = None
        elif language is not None:
            body.append(line[indent:])
    return blocks


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def read_cards(path):
    """The cards of a card file: each a list of three rows, a row the list of its numbers with
    their columns, from fields four characters wide; cards are three lines and two empty."""
    cards, rows = [], []
    for line in open(path, encoding="utf-8").read().split("\n"):
        if not line.strip():
            continue
        rows.append([(int(line[4 * c:4 * c + 4]), c) for c in range(9)
                     if line[4 * c:4 * c + 4].strip()])
        if len(rows) == 3:
            cards.append(rows)
            rows = []
    check(not rows, f"{path} ends after a whole card")
    return cards


def check_card_rules(cards):
    for number, rows in enumerate(cards, 1):
        numbers = [n for row in rows for n, _ in row]
        good = (all(len(row) == 5 for row in rows) and len(set(numbers)) == 15 and
                all((c == 0 and 1 <= n <= 9) or (c == 8 and 80 <= n <= 90) or
                    (1 <= c <= 7 and n // 10 == c) for row in rows for n, c in row))
        if not good:
            fail(f"card {number} breaks the card rules: {rows}")
    print(f"ok: every one of the {len(cards)} cards keeps the card rules")


def run_step(command, folder, what):
    """Runs one sh block as bash -e in `folder`; its status and output."""
    done = subprocess.run(["bash", "-e", "-c", command], cwd=folder, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120)
    print(f"== {what}: {command.strip()}\n{done.stdout}{done.stderr}", end="")
    return done


def get(url):
    """The body of `url`, asked for on the loopback without any proxy."""
    opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))
    with opener.open(url, timeout=WAIT) as response:
        return response.status, response.read().decode("utf-8", "replace")


class Caller:
    """tombala-call started by a recipe's command, its standard input a pipe and its output
    read line by line."""

    def __init__(self, command, folder):
        self.process = subprocess.Popen(
            ["bash", "-c", "exec " + command], cwd=folder, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, bufsize=1)
        RUNNING.append(self.process)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            print(f"caller: {line}", end="")
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def type(self, line):
        print(f"typed: {line!r}")
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def expect(self, pattern):
        """The match of the first line from now on that `pattern` finds."""
        while True:
            try:
                line = self.lines.get(timeout=WAIT)
            except queue.Empty:
                fail(f"the caller printed no line matching {pattern!r} within {WAIT} s")
            if line is None:
                fail(f"the caller ended (status {self.process.wait()}) before a line matching "
                     f"{pattern!r}")
            found = re.search(pattern, line)
            if found:
                return found

    def end(self):
        """The caller's status once its input is closed."""
        self.process.stdin.close()
        try:
            return self.process.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("the caller did not end after quit")

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()

    def call(self, count):
        """Enter at the prompt, and the number the caller calls as its call `count`."""
        self.type("")
        return int(self.expect(rf"^Call {count} of 90: (\d+)$").group(1))


def full_rows(card, called):
    return sum(all(n in called for n, _ in row) for row in card)


def play_game(caller, cards, enter):
    """Calls numbers with `enter` (the recipe's key for a call) until Tombala falls, claiming
    each prize for the card that first completes it, on the call that completes it, as its
    player would; the prizes won, as (card, prize index, call)."""
    called, wins, prize = set(), [], 0
    for count in range(1, 91):
        caller.type(enter)
        number = int(caller.expect(rf"^Call {count} of 90: (\d+)$").group(1))
        before = [full_rows(card, called) for card in cards]
        called.add(number)
        need = PRIZES[prize][2]
        completed = [c + 1 for c, card in enumerate(cards)
                     if before[c] < need <= full_rows(card, called)]
        if completed:
            caller.type(f"claim {completed[0]}")
            caller.expect(rf"^{PRIZES[prize][0]}: Card {completed[0]} \(set ")
            wins.append((completed[0], prize, count))
            prize += 1
            if prize == len(PRIZES):
                return wins
    fail("90 calls and Tombala never fell")


def main():
    blocks = recipe_blocks()
    commands = [text for language, text in blocks if language == "sh"]
    typed = [text for language, text in blocks if language == "text"]
    check(len(commands) == 4 and len(typed) == 1,
          "the recipe holds four sh blocks (cards, sheet, room, resume) and one text block")
    make, sheet, room, resume = commands
    count = re.search(r"printf '(\d+)\\n", make)
    serve = re.search(r"--serve 0\.0\.0\.0:(\d+)", room)
    check(count and "tombala" in make, "step 1 pipes the count of cards into tombala")
    check("tombala-sheet" in sheet and "--keys" in sheet, "step 2 prints the cards with keys")
    check(serve and "--claims" in room, "step 3 serves the room on 0.0.0.0:PORT with claims")
    check("--resume" in resume, "step 5 resumes the caller from its log")
    words = [line.split()[0] for line in typed[0].split("\n") if line.strip()]
    check(words == ["(Enter)", "next", "scores", "quit"],
          f"the caller's commands are Enter, next, scores and quit: {words}")

    port = free_port()

    def for_the_test(command):
        command = command.replace("./build/program/", shlex.quote(PROGRAMS) + "/")
        command = command.replace(f"0.0.0.0:{serve.group(1)}", f"127.0.0.1:{port}")
        return re.sub(rf"(--room \S*:){serve.group(1)}\b", rf"\g<1>{port}", command)

    night = tempfile.mkdtemp(prefix="night-recipe-")
    try:
        # 1. The cards.
        done = run_step(for_the_test(make), night, "the cards")
        check(done.returncode == 0, "tombala ends with status 0")
        cards = read_cards(os.path.join(night, "cards.txt"))
        check(len(cards) == int(count.group(1)), f"cards.txt holds {count.group(1)} cards")
        check_card_rules(cards)

        # 2. The sheet with the keys and the room's address.
        done = run_step(for_the_test(sheet), night, "the sheet")
        check(done.returncode == 0, "tombala-sheet --keys --room :PORT ends with status 0")
        said = done.stdout + done.stderr
        pdf = os.path.join(night, "cards.pdf")
        with open(pdf, "rb") as file:
            check(file.read(5) == b"%PDF-", "cards.pdf is a PDF")
        secret = os.stat(os.path.join(night, "cards.txt.keys"))
        check(secret.st_mode & 0o777 == 0o600, "cards.txt.keys is made, owner-only")
        check(f":{port}" in said, f"the sheet says which address it chose for port {port}")
        keys = {}
        if shutil.which("pdftoppm") and shutil.which("zbarimg"):
            subprocess.run(["pdftoppm", "-r", "300", "-f", "1", "-l", "1", "-png", "-singlefile",
                            pdf, os.path.join(night, "page")], check=True)
            codes = subprocess.run(["zbarimg", "-q", "--raw", os.path.join(night, "page.png")],
                                   capture_output=True, text=True).stdout.split()
            rooms = set()
            for code in codes:
                link = re.fullmatch(rf"(http://[^/]+:{port})/card/(\d+)#key=(\w{{8}})", code)
                check(link, f"the QR code {code} opens a card in the room on port {port}")
                rooms.add(link.group(1))
                keys[int(link.group(2))] = link.group(3)
            check(sorted(keys) == list(range(1, 13)), "page 1's QR codes open cards 1 to 12")
            check(len(rooms) == 1 and rooms.pop() in said,
                  "every QR code leads to the one address the sheet named")
        else:
            print("note: pdftoppm or zbarimg is missing; the QR codes are not read back")

        # 3 and 4. The room, and the night played at its prompt.
        caller = Caller(for_the_test(room), night)
        caller.expect(rf"^  http://127\.0\.0\.1:{port}/$")
        log = caller.expect(r"^Game log: '([^']+)'$").group(1)
        status, board = get(f"http://127.0.0.1:{port}/")
        check(status == 200 and "<html" in board.lower(), "the room serves the board")
        if keys:
            caller.type("check 1")
            key = caller.expect(r"^Key (\S+)$").group(1)
            check(key.replace("-", "") == keys[1], "check 1 shows the key of card 1's QR code")
        wins = play_game(caller, cards, "")
        print(f"ok: the prizes claimed and given: {wins}")
        caller.type("next")
        caller.expect(r"^Game 2 begins: ")
        caller.type("scores")
        caller.expect(r"^The night's scores so far:$")
        expected = {}
        for card, prize, _ in wins:
            expected.setdefault(card, []).append(f"{PRIZES[prize][0]} in game 1")
        expected = {f"Card {card}: " + ", ".join(names) for card, names in expected.items()}
        shown = {caller.expect(r"^Card \d+: .*$").group(0) for _ in expected}
        check(shown == expected, f"scores shows every card's prizes: {sorted(expected)}")
        caller.type("quit")
        caller.expect(rf"^The game is saved in '{re.escape(log)}'")
        check(caller.end() == 0, "quit ends the caller with status 0")
        lines = open(os.path.join(night, log), encoding="utf-8").read().split("\n")
        for card, prize, call in wins:
            check(f"claim {card} {PRIZES[prize][1]} {call}" in lines,
                  f"the log keeps the claim of card {card} on call {call}")
        check(any(line.startswith("game 2 ") for line in lines), "the log opens game 2")

        # 5. A caller killed in the middle of a game, and --resume going on.
        laptop = os.path.join(night, "laptop")
        os.mkdir(laptop)
        for name in ("cards.txt", "cards.txt.keys"):
            shutil.copy2(os.path.join(night, name), laptop)
        caller = Caller(for_the_test(room), laptop)
        log = caller.expect(r"^Game log: '([^']+)'$").group(1)
        before = [caller.call(count) for count in (1, 2, 3)]
        caller.kill()
        print(f"ok: the caller is killed after the calls {before}")
        command = for_the_test(re.sub(r"tombala-game-[\w-]+\.log", log, resume))
        caller = Caller(command, laptop)
        caller.expect(rf"^  http://127\.0\.0\.1:{port}/$")
        status, _ = get(f"http://127.0.0.1:{port}/")
        check(status == 200, "the resumed caller serves the room on the same address")
        caller.expect(rf"^Resumed: 3 of 90 called, the last {before[-1]}\.$")
        fourth = caller.call(4)
        check(fourth not in before, f"the resumed game goes on with call 4, {fourth}")
        caller.type("quit")
        check(caller.end() == 0, "the resumed caller ends with status 0")
        calls = [int(line.split()[1]) for line in
                 open(os.path.join(laptop, log), encoding="utf-8").read().split("\n")
                 if line.startswith("call ")]
        check(calls == before + [fourth], "the log holds the four calls in order")
    finally:
        for process in RUNNING:
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(night, ignore_errors=True)


main()
