#!/usr/bin/env python3
"""The night's names and money on the room's pages, in headless Chromium against room_demo: a
name that looks like HTML shown as text on the board and the phones, a 40-letter Turkish name in
a phone's heading at 360 pixels without hiding the card, the programme's place and next game on
the board, the night's account and record on the board at its end, and a phone's results shared
through the share sheet or, without one, shown selected for copying; board and phones are looked
at in screens/.

Then the same through tombala-call itself (--names, --price, --games): the names, the money,
the programme and the night's account as the caller keeps them reach the pages.

Usage: names_browser_test.py ROOM_DEMO SCREENSHOT_FOLDER TOMBALA_CALL DATA_FOLDER. Exits 77
(skipped) when python3-selenium, chromium or chromium-driver is not installed."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    from chromium_room import (CHROMIUM, DRIVER, Caller, browser, check, failures, free_port,
                               wait_for)
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

DEMO, SCREENS, CALLER, DATA = sys.argv[1:5]
if not CHROMIUM or not DRIVER:
    print("chromium or chromium-driver is not installed")
    sys.exit(77)
os.makedirs(SCREENS, exist_ok=True)

HTML_NAME = "<b>x</b>"
# 40 code points, the longest name the caller takes.
LONG_NAME = "Şükrüye Gülşen Çağlayan-Öztürkoğlu Aydın"


class Demo:
    """room_demo in English, told what to post through its input."""

    def __init__(self):
        self.process = subprocess.Popen(
            [DEMO, "0", "0", "-", "seed-1-40-cards.txt", "game 1"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])
        self.url = f"http://127.0.0.1:{self.port}"

    def tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline()

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


def inner_text(driver, element_id):
    return driver.execute_script(f"return document.getElementById('{element_id}').innerText")


def no_markup(driver):
    """Whether no element was made of a name: the pages' own markup has no <b>."""
    return driver.execute_script("return document.querySelectorAll('b').length") == 0


def main():
    demo = Demo()
    board = browser(1920, 1080)
    phone = browser(360, 740, phone=True)
    try:
        # The seeded game's first çinko falls to card 17 on call 27; the night plays game 2
        # for money: 40 cards at 2.50 make a pot of 100.00, of which the places give 10.00,
        # 20.00 and half, 50.00, and the host keeps 20.00.
        for command in [f"name 17 {HTML_NAME}", f"name 9 {LONG_NAME}", "price 2.50 ₺",
                        "programme 6 corners=5,tombala=50%",
                        "next first-cinko=10,second-cinko=20,tombala=50%", "calls 27"]:
            demo.tell(command)
        board.get(demo.url + "/")
        check(wait_for(board, "screen.now !== null && screen.now.calls == 27"), "the board opened")
        check(wait_for(board, f"document.getElementById('prizes').innerText.includes("
                              f"'Card 17, {HTML_NAME}')"),
              "the board names the winner, the name as text")
        check(no_markup(board), "no markup made of the name on the board")
        check(inner_text(board, "programme") == "Game 2 of 6", "the board says game 2 of 6")

        phone.get(demo.url + "/card/17")
        check(wait_for(phone, f"document.getElementById('card-title').textContent == "
                              f"'Card 17, {HTML_NAME}'"),
              "the phone's heading names its card, as text")
        check(wait_for(phone, "document.getElementById('money').innerText.includes("
                              "'paid in ₺2.50')"),
              "the phone shows what its card paid in")
        check(no_markup(phone), "no markup made of the name on the phone")
        phone.save_screenshot(os.path.join(SCREENS, "names-card-17-360x740.png"))

        # The share sheet where the browser has one: the player's results as its text.
        phone.execute_script("window.shared = null; navigator.share = (data) => "
                             "{ window.shared = data; return Promise.resolve(); };")
        phone.find_element("id", "share").click()
        check(wait_for(phone, "window.shared !== null"), "the share sheet is offered")
        shared = phone.execute_script("return window.shared.text")
        check(shared.startswith(f"My Tombala night, Card 17, {HTML_NAME}:\nFirst çinko in game 2")
              and "paid in ₺2.50" in shared, f"the shared text: {shared!r}")
        check(phone.execute_script("return document.getElementById('share-text').hidden"),
              "no text shown to copy when shared")
        # Without one (a plain http:// room): the text shown, selected for copying.
        phone.execute_script("delete navigator.share; delete Navigator.prototype.share;")
        phone.find_element("id", "share").click()
        check(wait_for(phone, "(() => { const t = document.getElementById('share-text'); "
                              "return !t.hidden && document.activeElement === t && "
                              "t.selectionStart === 0 && t.selectionEnd === t.value.length && "
                              "t.value.length > 0; })()"),
              "without a share sheet the text is shown selected")
        check(phone.execute_script("return document.getElementById('share-text').value") ==
              shared, "the same text to copy")
        phone.save_screenshot(os.path.join(SCREENS, "names-share-360x740.png"))

        # The long name at phone width: the heading wraps within the page, the card whole.
        phone.get(demo.url + "/card/9")
        check(wait_for(phone, f"document.getElementById('card-title').textContent == "
                              f"'Card 9, {LONG_NAME}'"),
              "the long Turkish name in the heading")
        fits = phone.execute_script(
            "const title = document.getElementById('card-title').getBoundingClientRect();"
            "const card = document.getElementById('card').getBoundingClientRect();"
            "return [document.documentElement.scrollWidth, title.right, card.left, card.right,"
            " title.bottom <= card.top];")
        check(fits[0] <= 360 and fits[1] <= 360 and fits[2] >= 0 and fits[3] <= 360 and fits[4],
              f"the name wraps at 360 pixels, the card not hidden: {fits}")
        phone.save_screenshot(os.path.join(SCREENS, "names-long-name-360x740.png"))
        # A naming while the page is open reaches its heading, the card having won nothing.
        demo.tell("name 9 Zeynep")
        check(wait_for(phone, "document.getElementById('card-title').textContent == "
                              "'Card 9, Zeynep'"),
              "a naming reaches the open page's heading")

        # The game's end: the programme's next game; then the night's end: its account and
        # its record, every game's places with their winners, calls and amounts.
        demo.tell("calls 90")
        check(wait_for(board, "document.getElementById('next').innerText == "
                              "'Next game: Corners (₺5.00), Tombala (50%)'"),
              "the board shows the next game's prizes at the game's end")
        demo.tell("night-over")
        check(wait_for(board, "!document.getElementById('account').hidden"),
              "the night's account on the board at its end")
        check(inner_text(board, "account-line") ==
              "Paid in ₺100.00 = won ₺80.00 + not given ₺0.00 + left to the host ₺20.00",
              f"paid in is won + not given + left to the host: {inner_text(board, 'account-line')}")
        record = inner_text(board, "record")
        check(f"First çinko: Card 17, {HTML_NAME} on call 27 (₺10.00)" in record and
              "Game 1 was abandoned" in record and "Tombala: not given" in record,
              f"the night's record: {record!r}")
        check(no_markup(board), "no markup made of the name in the record")
        time.sleep(0.5)
        board.save_screenshot(os.path.join(SCREENS, "names-night-over-1920x1080.png"))
    finally:
        board.quit()
        phone.quit()
        demo.stop()


def through_the_caller():
    """tombala-call on the seed 1 reference cards, seed 1, two named cards, a price and a
    programme of two games: game 1 gives 10.00, 20.00 and half of the pot of 40 cards at 2.50
    (100.00), all of it given by the 90th call."""
    folder = tempfile.mkdtemp(prefix="names-")
    shutil.copy(os.path.join(DATA, "seed-1-40-cards.txt"), folder)
    with open(os.path.join(folder, "names.txt"), "w", encoding="utf-8") as names:
        names.write(f"17 {HTML_NAME}\n9 {LONG_NAME}\n")
    with open(os.path.join(folder, "games.txt"), "w", encoding="utf-8") as games:
        games.write("first-cinko=10,second-cinko=20,tombala=50%\ncorners=5,tombala=50%\n")
    os.chdir(folder)
    port = free_port()
    caller = Caller(CALLER, port, ["seed-1-40-cards.txt", "--seed", "1", "--names", "names.txt",
                                   "--price", "2.50", "--currency", "₺", "--games", "games.txt",
                                   "--log", "night.log"], dict(os.environ, LANGUAGE="en"))
    board = browser(1920, 1080)
    phone = browser(360, 740, phone=True)
    try:
        board.get(f"http://127.0.0.1:{port}/")
        check(wait_for(board, "document.getElementById('programme').innerText == 'Game 1 of 2'"),
              "the caller's board says game 1 of 2")
        phone.get(f"http://127.0.0.1:{port}/card/17")
        caller.call_through(1)
        check(wait_for(phone, f"document.getElementById('card-title').textContent == "
                              f"'Card 17, {HTML_NAME}' && document.getElementById('money')"
                              ".innerText.includes('paid in ₺2.50')"),
              "the caller's phone names its card and what it paid in")
        check(no_markup(phone), "no markup made of the caller's names")
        # Enter calls on to the game's end, which takes them all within 90.
        for _ in range(89):
            caller.process.stdin.write("\n")
        caller.process.stdin.flush()
        check(wait_for(board, "document.getElementById('next').innerText == "
                              "'Next game: Corners (₺5.00), Tombala (50%)'", timeout=40),
              "the caller's board shows the programme's next game at the game's end")
        caller.process.stdin.write("quit\n")
        caller.process.stdin.flush()
        check(wait_for(board, "document.getElementById('account-line').innerText == 'Paid in "
                              "₺100.00 = won ₺80.00 + not given ₺0.00 + left to the host ₺20.00'"),
              "the caller's night's account on the board at its end")
        board.save_screenshot(os.path.join(SCREENS, "names-caller-night-over-1920x1080.png"))
    finally:
        board.quit()
        phone.quit()
        caller.stop()


main()
through_the_caller()
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
