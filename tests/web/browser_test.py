#!/usr/bin/env python3
"""The room's pages in headless Chromium through WebDriver, on the seed 1 reference cards called
in the order of seed 7: first against tombala-call --serve itself, driven through a pipe (the
board at 1920x1080 and a card at 390x844 opened after 30 calls, following new calls, undo and
drop, catching up once the caller is stopped and goes on with --resume; a night of three games
with the host's prizes, from the first prize's banner to next, a killed caller resumed and
quit), then against
room_demo, a test-only server of the same game, for what the program cannot be told to do at
will: the board at 1280x720, the sound, the pages in Turkish, the next game on the same page,
and a night of three games (a prize's banner and news, the next call ending the banner, the
prizes' names in the title each on one line, the game's end, the caller gone, the
sound kept, tap for sound, an abandoned game, the night's end), each looked at in screens/.

The board's QR code is read back from its screenshot with zbarimg.

Usage: browser_test.py ROOM_DEMO TOMBALA_CALL DATA_FOLDER SCREENSHOT_FOLDER. Exits 77 (skipped)
when python3-selenium, chromium, chromium-driver or zbar-tools is not installed."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    from selenium.webdriver.common.by import By
    from chromium_room import (CHROMIUM, DRIVER, Caller, browser, check, failures, free_port,
                               wait_for)
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

DEMO, CALLER, DATA, SCREENS = sys.argv[1:5]
ZBARIMG = shutil.which("zbarimg")
if not CHROMIUM or not DRIVER or not ZBARIMG:
    print("chromium, chromium-driver or zbar-tools is not installed")
    sys.exit(77)
os.makedirs(SCREENS, exist_ok=True)

# The reference data: the order of seed 7, and the prizes it gives on seed-1-40-cards.txt.
ORDER = next(list(map(int, line.split(":")[1].split()))
             for line in open(os.path.join(DATA, "call-orders.txt"))
             if line.startswith("7:"))
FIRST_CINKO_CALL, FIRST_CINKO_CARD = 27, 17
SET_CODE = "229V77"



class Demo:
    """room_demo, told what to post through its standard input."""

    def __init__(self, port, calls, language="-", cards="seed-1-40-cards.txt", game="game 1"):
        self.process = subprocess.Popen(
            [DEMO, str(port), str(calls), language, cards, game],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])

    def tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return int(self.process.stdout.readline().split()[1])

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


def prizes_through(calls):
    """How many prizes have fallen by call `calls`: the first çinko on call 27, the second on
    call 45, Tombala on call 77."""
    return sum(1 for call in (27, 45, 77) if call <= calls)


def wait_for_calls(driver, calls):
    """Waits until the page has taken in `calls` calls and their prizes, and drawn them."""
    wait_for(driver, f"typeof game != 'undefined' && game.calls.length == {calls} && "
                     f"game.prizes.length == {prizes_through(calls)} && "
                     "document.body.dataset.lastId == String(game.lastId)")


def check_board(driver, calls, name, fits=True):
    wait_for_calls(driver, calls)
    called = set(ORDER[:calls])
    marked = {int(cell.text) for cell in driver.find_elements(By.CSS_SELECTOR,
                                                            "#numbers td.called, #numbers td.latest")}
    check(marked == called, f"{name}: the board marks exactly the {calls} called numbers")
    latest_cells = [int(cell.text) for cell in driver.find_elements(By.CSS_SELECTOR,
                                                                   "#numbers td.latest")]
    check(latest_cells == [ORDER[calls - 1]], f"{name}: the latest number is marked apart")
    latest = driver.find_element(By.ID, "latest")
    check(latest.text == str(ORDER[calls - 1]), f"{name}: the latest number is shown large")
    height = driver.execute_script("return innerHeight")
    if fits:
        check(latest.size["height"] >= 0.4 * height,
              f"{name}: the latest number is {latest.size['height']} of {height} pixels tall")
    check(driver.find_element(By.ID, "count").text == f"Call {calls} of 90",
          f"{name}: Call {calls} of 90")
    before = [int(item.text) for item in driver.find_elements(By.CSS_SELECTOR, "#before li")]
    check(before == ORDER[max(0, calls - 6):calls - 1][::-1],
          f"{name}: the five calls before, newest first")
    prizes = driver.find_element(By.ID, "prizes").text
    if calls >= FIRST_CINKO_CALL:
        check(f"First çinko\nCard {FIRST_CINKO_CARD}" in prizes and SET_CODE not in prizes,
              f"{name}: the first çinko names card 17, the set code not on its line")
        check(driver.find_element(By.CSS_SELECTOR, ".side .set").text == f"Set {SET_CODE}",
              f"{name}: the set code shown once")
    if fits:
        overflow = driver.execute_script(
            "return document.documentElement.scrollHeight > innerHeight + 1 || "
            "document.documentElement.scrollWidth > innerWidth + 1")
        check(not overflow, f"{name}: the board fits the window")


def check_qr_code(screenshot, name, card_page=None):
    """The QR code in `screenshot` reads as the card page's address."""
    read = subprocess.run([ZBARIMG, "--quiet", "--raw", screenshot], capture_output=True,
                          text=True).stdout.strip()
    expected = card_page or base + "/card"
    check(read == expected, f"{name}: the QR code reads {read!r} (wanted {expected!r})")


def check_loopback_note(driver, port, name):
    """A board served on loopback only: the note in place of the QR code that leads nowhere."""
    join = driver.find_element(By.ID, "join")
    check(not join.find_elements(By.CSS_SELECTOR, "svg, img"), f"{name}: no QR code")
    check("Phones cannot reach these pages" in join.text and
          f"--serve 0.0.0.0:{port}" in join.text, f"{name}: the loopback note ({join.text!r})")


def check_title_names(driver, names, name):
    """The board's title names `names`, each prize's name on one line of its own."""
    lines = driver.execute_script(
        "return [...document.querySelectorAll('#title .prize')].map((span) => "
        "[span.textContent, span.getClientRects().length])")
    check([text for text, _ in lines] == names and all(count == 1 for _, count in lines),
          f"{name}: each prize's name in the title on one line ({lines})")


def check_in_view(driver, selector, name):
    """Nothing covers the element of `selector`: it is what lies at its centre, in the window."""
    found = driver.execute_script(
        "const e = document.querySelector(arguments[0]); if (!e) return 'none';"
        "const r = e.getBoundingClientRect(); const x = r.left + r.width / 2,"
        "  y = r.top + r.height / 2;"
        "if (x < 0 || y < 0 || x > innerWidth || y > innerHeight) return 'out of the window';"
        "const at = document.elementFromPoint(x, y);"
        "return at && (at === e || e.contains(at)) ? 'seen' :"
        "  at ? at.tagName + '#' + at.id + '.' + at.className : 'nothing'", selector)
    check(found == "seen", f"{name}: {selector} is in view ({found})")


def check_news_clear(driver, name):
    """The phone's news, shown, covers neither the card's heading nor any row of the card."""
    check(shown(driver, "news"), f"{name}: the news is shown")
    check_in_view(driver, ".card-head h1", name)
    for row in range(1, 4):
        check_in_view(driver, f"#card tr:nth-child({row}) td:first-child", f"{name}, row {row}")


def check_scores_centred(driver, name):
    """The night's scores on the board centred under their heading: the middle of their lines'
    words within 1% of the window's width of the heading's."""
    middles = driver.execute_script(
        "const middle = (r) => (r.left + r.right) / 2;"
        "const lines = [...document.querySelectorAll('#scores li')].map((item) => {"
        "  const range = document.createRange(); range.selectNodeContents(item);"
        "  return range.getBoundingClientRect(); });"
        "if (lines.length == 0) return null;"
        "const heading = document.getElementById('scores-title');"
        "const range = document.createRange(); range.selectNodeContents(heading);"
        "return [middle(range.getBoundingClientRect()), (Math.min(...lines.map((r) => r.left)) +"
        "  Math.max(...lines.map((r) => r.right))) / 2, innerWidth]")
    check(middles is not None and abs(middles[0] - middles[1]) <= 0.01 * middles[2],
          f"{name}: the night's scores centred under their heading ({middles})")


def check_card(driver, number, calls, name, playing=True, set_code=SET_CODE):
    wait_for_calls(driver, calls)
    cells = driver.find_elements(By.CSS_SELECTOR, "#card td[data-n]")
    numbers = {int(cell.get_attribute("data-n")) for cell in cells}
    check(len(numbers) == 15, f"{name}: card {number} shows its 15 numbers")
    marked = {int(cell.get_attribute("data-n")) for cell in cells
              if "called" in cell.get_attribute("class") or "latest" in cell.get_attribute("class")}
    check(marked == numbers & set(ORDER[:calls]),
          f"{name}: the card marks only its own called numbers")
    rows = driver.find_elements(By.CSS_SELECTOR, "#card tr")
    needs = [item.text for item in driver.find_elements(By.CSS_SELECTOR, "#needs li")]
    expected = []
    for index, row in enumerate(rows):
        row_numbers = {int(cell.get_attribute("data-n"))
                       for cell in row.find_elements(By.CSS_SELECTOR, "td[data-n]")}
        missing = len(row_numbers - set(ORDER[:calls]))
        expected.append(f"Row {index + 1}: " + ("full" if missing == 0 else f"needs {missing}"))
    check(needs == expected, f"{name}: what each row still needs ({needs})")
    state = driver.find_element(By.ID, "state").text
    check(state == ("In play" if playing else "Not in play"), f"{name}: {state}")
    check(driver.find_element(By.ID, "latest").text == str(ORDER[calls - 1]),
          f"{name}: the latest number")
    won = driver.find_element(By.ID, "won").text
    if number == FIRST_CINKO_CARD and calls >= FIRST_CINKO_CALL:
        check("First çinko on call 27" in won, f"{name}: the card names its prize")
    check(f"Card {number}" in driver.find_element(By.TAG_NAME, "h1").text and
          (set_code is None or set_code in driver.page_source),
          f"{name}: Card {number} and the set code")


def check_program():
    """tombala-call --serve: the real caller's events on the real pages."""
    global base
    folder = tempfile.mkdtemp()
    log = os.path.join(folder, "game.log")
    cards = os.path.join(DATA, "seed-1-40-cards.txt")
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    caller = Caller(CALLER, port, ["--seed", "7", "--log", log, cards])
    check(caller.announced[1].strip() == base + "/",
          f"tombala-call announces its address ({caller.announced})")
    tv = browser(1920, 1080)
    phone = browser(390, 844, phone=True)
    try:
        # Opened after 30 calls: both pages show all 30.
        caller.call_through(30)
        tv.get(base + "/")
        check_board(tv, 30, "tombala-call: board 1920x1080")
        tv.save_screenshot(os.path.join(SCREENS, "program-board-1920x1080.png"))
        check_loopback_note(tv, port, "tombala-call on 127.0.0.1: board 1920x1080")
        phone.get(base + "/card/17")
        check_card(phone, 17, 30, "tombala-call: card 17 at 390x844")
        phone.save_screenshot(os.path.join(SCREENS, "program-card-390x844.png"))
        caller.call_through(31)
        check_board(tv, 31, "tombala-call: board after call 31")
        check_card(phone, 17, 31, "tombala-call: card 17 after call 31")
        caller.type("undo")
        caller.calls -= 1
        check_board(tv, 30, "tombala-call: board after an undo")
        check_card(phone, 17, 30, "tombala-call: card 17 after an undo")
        caller.type("drop 17")
        check(wait_for(phone, "document.getElementById('state').textContent == 'Not in play'"),
              "tombala-call: card 17 not in play once dropped")
        caller.type("play 17")
        check(wait_for(phone, "document.getElementById('state').textContent == 'In play'"),
              "tombala-call: card 17 in play again")
        caller.call_through(32)

        # Stopped and resumed: the open pages catch up without a reload.
        for driver in (tv, phone):
            driver.execute_script("window.notReloaded = true")
        check(caller.stop() == 0, "tombala-call ends at the end of its input")
        check(wait_for(tv, "document.body.classList.contains('offline')"),
              "tombala-call: the board shows that it lost the server")
        caller = Caller(CALLER, port, ["--resume", log])
        caller.calls = 32
        caller.call_through(34)
        check_board(tv, 34, "tombala-call: board after --resume")
        check_card(phone, 17, 34, "tombala-call: card 17 after --resume")
        check(all(driver.execute_script("return window.notReloaded === true")
                  for driver in (tv, phone)), "tombala-call: the pages were not reloaded")
        # A browser opened now gets the same game, with the ids of the run before.
        fresh = browser(390, 844, phone=True)
        try:
            fresh.get(base + "/card/17")
            check_card(fresh, 17, 34, "tombala-call: card 17 opened after --resume")
            check(fresh.execute_script("return document.body.dataset.lastId") ==
                  phone.execute_script("return document.body.dataset.lastId"),
                  "tombala-call: the resumed game's events keep their ids")
        finally:
            fresh.quit()
    finally:
        for driver in (tv, phone):
            driver.quit()
        caller.stop()
        shutil.rmtree(folder)


def check_turkish(url, calls, name):
    """The pages of a game served in Turkish after `calls` calls, at `url`."""
    tv = browser(1920, 1080)
    phone = browser(390, 844, phone=True)
    try:
        tv.get(url + "/")
        wait_for_calls(tv, calls)
        check(tv.find_element(By.TAG_NAME, "html").get_attribute("lang") == "tr",
              f"{name}: the board is in Turkish")
        check(tv.find_element(By.ID, "count").text == f"Çekiliş {calls} / 90",
              f"{name}: Çekiliş {calls} / 90")
        check(f"Birinci çinko\nKart {FIRST_CINKO_CARD}" in tv.find_element(By.ID, "prizes").text,
              f"{name}: the prize in Turkish")
        check(tv.find_element(By.ID, "title").text ==
              "1. oyun · Birinci çinko, İkinci çinko, Tombala", f"{name}: the game's title")
        check_title_names(tv, ["Birinci çinko", "İkinci çinko", "Tombala"], name)
        check(tv.find_element(By.ID, "sound").text == "Sesi aç", f"{name}: Sesi aç")
        tv.save_screenshot(os.path.join(SCREENS, "board-tr-1920x1080.png"))
        phone.get(url + "/card/17")
        wait_for_calls(phone, calls)
        check(phone.find_element(By.TAG_NAME, "h1").text == "Kart 17", f"{name}: Kart 17")
        check(phone.find_element(By.ID, "state").text == "Oyunda", f"{name}: Oyunda")
        needs = [item.text for item in phone.find_elements(By.CSS_SELECTOR, "#needs li")]
        expected = []
        for index, row in enumerate(phone.find_elements(By.CSS_SELECTOR, "#card tr")):
            missing = len({int(cell.get_attribute("data-n"))
                           for cell in row.find_elements(By.CSS_SELECTOR, "td[data-n]")}
                          - set(ORDER[:calls]))
            expected.append(f"{index + 1}. sıra: " +
                            ("tamam" if missing == 0 else f"{missing} sayı kaldı"))
        check(needs == expected, f"{name}: what each row needs ({needs})")
        check("Birinci çinko, çekiliş 27" in phone.find_element(By.ID, "won").text,
              f"{name}: the card's prize in Turkish")
        phone.save_screenshot(os.path.join(SCREENS, "card-tr-390x844.png"))
        phone.get(url + "/card/41")
        check(phone.find_element(By.TAG_NAME, "h1").text == "Kart 41 yok", f"{name}: Kart 41 yok")
    finally:
        tv.quit()
        phone.quit()


check_program()

# In Turkish: through tombala-call --lang tr where the program has it, and room_demo always.
if "--lang" in subprocess.run([CALLER, "--help"], capture_output=True, text=True).stdout:
    folder = tempfile.mkdtemp()
    port = free_port()
    caller = Caller(CALLER, port, ["--lang", "tr", "--seed", "7", "--log", os.path.join(folder, "g.log"),
                           os.path.join(DATA, "seed-1-40-cards.txt")])
    caller.call_through(30)
    check_turkish(f"http://127.0.0.1:{port}", 30, "tombala-call --lang tr")
    caller.stop()
    shutil.rmtree(folder)


def check_resumed_room():
    """A Turkish game served on 0.0.0.0, killed, and resumed with --resume LOG alone in an
    English environment: the same address and language, its pages Turkish, its QR code the
    machine's first address."""
    folder = tempfile.mkdtemp()
    log = os.path.join(folder, "g.log")
    port = free_port()
    english = dict(os.environ, LANGUAGE="en", LC_ALL="C.UTF-8")
    caller = Caller(CALLER, f"0.0.0.0:{port}", ["--lang", "tr", "--seed", "7", "--log", log,
                                        os.path.join(DATA, "seed-1-40-cards.txt")], english)
    caller.call_through(29)
    caller.process.kill()
    caller.process.wait(timeout=20)
    caller = Caller(CALLER, None, ["--resume", log], english)
    try:
        check(caller.announced[1:-1] and caller.announced[1].strip().endswith(f":{port}/"),
              f"--resume alone: serves on the recorded port ({caller.announced})")
        card_page = caller.announced[1].strip() + "card"
        caller.calls = 29
        caller.call_through(30)
        check_turkish(f"http://127.0.0.1:{port}", 30, "tombala-call --resume alone")
        tv = browser(1920, 1080)
        try:
            tv.get(f"http://127.0.0.1:{port}/")
            wait_for_calls(tv, 30)
            shot = os.path.join(SCREENS, "resumed-board-1920x1080.png")
            tv.save_screenshot(shot)
            check_qr_code(shot, "resumed on 0.0.0.0: board 1920x1080", card_page)
        finally:
            tv.quit()
    finally:
        caller.stop()
        shutil.rmtree(folder)


check_resumed_room()
demo = Demo(0, 30, "tr")
check_turkish(f"http://127.0.0.1:{demo.port}", 30, "room_demo in Turkish")
demo.stop()

demo = Demo(0, 30, "en")
base = f"http://127.0.0.1:{demo.port}"
tv = browser(1920, 1080)
small_tv = browser(1280, 720)
phone = browser(390, 844, phone=True)
try:
    # Opened after 30 calls: every page shows all 30.
    tv.get(base + "/")
    check_board(tv, 30, "board 1920x1080")
    tv.save_screenshot(os.path.join(SCREENS, "board-1920x1080.png"))
    check_qr_code(os.path.join(SCREENS, "board-1920x1080.png"), "board 1920x1080")
    small_tv.get(base + "/")
    check_board(small_tv, 30, "board 1280x720")
    small_tv.save_screenshot(os.path.join(SCREENS, "board-1280x720.png"))
    check_qr_code(os.path.join(SCREENS, "board-1280x720.png"), "board 1280x720")
    phone.get(base + "/card/17")
    check_card(phone, 17, 30, "card 17 at 390x844")
    phone.save_screenshot(os.path.join(SCREENS, "card-390x844.png"))
    check(phone.execute_script("return innerWidth == 390 && "
                               "document.documentElement.scrollWidth <= innerWidth"),
          "card 17 at 390x844: no sideways scrolling")

    # Each page at the other's size too: the card on the TV, the board on the phone.
    tv.get(base + "/card/17")
    check_card(tv, 17, 30, "card 17 at 1920x1080")
    tv.save_screenshot(os.path.join(SCREENS, "card-1920x1080.png"))
    phone.get(base + "/")
    check_board(phone, 30, "board 390x844", fits=False)
    phone.save_screenshot(os.path.join(SCREENS, "board-390x844.png"))
    check(phone.execute_script("return document.documentElement.scrollWidth <= innerWidth"),
          "board 390x844: no sideways scrolling")
    gaps = phone.execute_script(
        "const r = [...document.querySelectorAll('#before li')].map((li) => "
        "li.getBoundingClientRect()); return r.slice(1).map((box, i) => box.left - r[i].right)")
    check(len(gaps) == 4 and min(gaps) >= 6,
          f"board 390x844: the five calls before stand apart ({gaps} pixels between)")
    tv.get(base + "/")
    check_board(tv, 30, "board 1920x1080 again")

    # The form, and a card that the file does not have.
    phone.get(base + "/card")
    phone.find_element(By.ID, "n").send_keys("9")
    phone.find_element(By.CSS_SELECTOR, "form button").click()
    wait_for(phone, "location.pathname == '/card/9'")
    check_card(phone, 9, 30, "card 9 through the form")
    phone.get(base + "/card/41")
    check("No card 41" in phone.find_element(By.TAG_NAME, "h1").text, "card 41: no such card")

    # New calls and a dropped card reach the open pages.
    phone.get(base + "/card/17")
    check_card(phone, 17, 30, "card 17 again")
    demo.tell("calls 31")
    check_board(tv, 31, "board after call 31")
    check_card(phone, 17, 31, "card 17 after call 31")
    # An undo takes the call back on every page, and the call after it comes again.
    demo.tell("undo")
    check_board(tv, 30, "board after an undo")
    check_card(phone, 17, 30, "card 17 after an undo")
    demo.tell("calls 31")
    check_board(tv, 31, "board after call 31 again")
    demo.tell("drop 17")
    check(wait_for(phone, "document.getElementById('state').textContent == 'Not in play'"),
          "card 17: not in play once dropped")
    demo.tell("play 17")
    check(wait_for(phone, "document.getElementById('state').textContent == 'In play'"),
          "card 17: in play again")

    # The server stops and comes back with the same events, as --resume replays its log, and
    # three more calls: the open pages catch up without a reload.
    for driver in (tv, phone):
        driver.execute_script("window.notReloaded = true")
    port = demo.port
    demo.stop()
    check(wait_for(tv, "document.body.classList.contains('offline')"),
          "the board shows that it lost the server")
    demo = Demo(port, 30, "en")
    for command in ("calls 31", "undo", "calls 31", "drop 17", "play 17", "calls 34"):
        demo.tell(command)
    check_board(tv, 34, "board after the restart")
    check_card(phone, 17, 34, "card 17 after the restart")
    check(all(driver.execute_script("return window.notReloaded === true")
              for driver in (tv, phone)), "the pages were not reloaded")

    # The sound button, then a call is spoken to its end.
    tv.find_element(By.ID, "sound").click()
    check(tv.find_element(By.ID, "sound").text == "Sound is on", "the sound button turns on")
    demo.tell("calls 35")
    check(wait_for(tv, "document.body.dataset.spoken == '1'", timeout=30),
          "call 35 was spoken to its end")

    # The next game under the same name (a log removed and the next one made on the same
    # inode) with fewer events than the pages have seen: they reconnect with an id beyond it,
    # get it from its first event and rebuild themselves on it, without a reload; the board
    # speaks its next call, and none of those it rebuilt from.
    demo.stop()
    for driver in (tv, phone):
        driver.execute_script("window.notReloaded = true")
    demo = Demo(port, 3, "en")
    check_board(tv, 3, "board of the next game under the same name")
    check_card(phone, 17, 3, "card 17 in the next game under the same name")
    check(all(driver.execute_script("return window.notReloaded === true")
              for driver in (tv, phone)), "the pages rebuilt themselves without a reload")
    demo.tell("calls 4")
    check_board(tv, 4, "board after the next game's call 4")
    check(wait_for(tv, "document.body.dataset.spoken == '2'", timeout=30),
          "the next game's call 4 was spoken to its end")
    spoken = tv.execute_script(
        "return performance.getEntriesByType('resource').map((entry) => entry.name)"
        ".filter((name) => name.includes('/say/')).map((name) => new URL(name).pathname)")
    check(spoken == [f"/say/{ORDER[34]}.wav", f"/say/{ORDER[3]}.wav"],
          f"the board spoke call 35, then only the next game's call 4 ({spoken})")

    # A page left open when the next game runs on the same cards starts afresh on it.
    demo.stop()
    for driver in (tv, phone):
        driver.execute_script("window.notReloaded = true")
    demo = Demo(port, 3, "-", "seed-1-40-cards.txt", "game 2")
    check(wait_for(tv, "window.notReloaded === undefined"), "the board reloads for the next game")
    check_board(tv, 3, "board of the next game")
    check(wait_for(phone, "window.notReloaded === undefined"),
          "the card page reloads for the next game")
    check_card(phone, 17, 3, "card 17 in the next game")

    # And one on other cards too.
    phone.execute_script("window.notReloaded = true")
    demo.stop()
    demo = Demo(port, 5, "-", "seed-0-40-cards.txt")
    check(wait_for(phone, "window.notReloaded === undefined && "
                          f"!document.body.textContent.includes('{SET_CODE}')"),
          "the card page reloads for a game on other cards")
    check_card(phone, 17, 5, "card 17 of the other cards", set_code=None)
finally:
    for driver in (tv, small_tv, phone):
        driver.quit()
    demo.stop()

def font_share(driver, selector):
    """The font size of the first element of `selector` as a share of the window's height,
    and the height of its box too."""
    return driver.execute_script(
        "const e = document.querySelector(arguments[0]); return [parseFloat("
        "getComputedStyle(e).fontSize) / innerHeight, e.getBoundingClientRect().height / "
        "innerHeight]", selector)


def shown(driver, element_id):
    return driver.execute_script(
        f"const e = document.getElementById('{element_id}'); return !!e && !e.hidden && "
        "getComputedStyle(e).display != 'none'")


def check_night():
    """A night of three games on room_demo: every page follows them without a reload; each
    prize as a banner on the board until the next call and news on the phones beside the card;
    the game's end; the caller gone;
    the sound kept; the night's end."""
    demo = Demo(0, 26, "en")
    url = f"http://127.0.0.1:{demo.port}"
    tvs = {"1920x1080": browser(1920, 1080), "1280x720": browser(1280, 720)}
    tv = tvs["1920x1080"]
    winner = browser(390, 844, phone=True)  # card 17, the first çinko's
    loser = browser(390, 844, phone=True)   # card 9, which wins nothing in game 1
    strict = browser(1280, 720, strict_autoplay=True)
    pages = list(tvs.values()) + [winner, loser]
    try:
        for driver in tvs.values():
            driver.get(url + "/")
        winner.get(url + "/card/17")
        loser.get(url + "/card/9")
        for driver in pages:
            wait_for_calls(driver, 26)
            driver.execute_script("document.body.setAttribute('data-night-mark', 'kept')")
        check(tv.find_element(By.ID, "title").text ==
              "Game 1 · First çinko, Second çinko, Tombala", "night: the board names game 1")
        for size, driver in tvs.items():
            check_title_names(driver, ["First çinko", "Second çinko", "Tombala"],
                              f"night {size}")
        check(not shown(tv, "banner"), "night: no banner for a prize still to fall")

        # The first çinko falls on call 27: a banner on the board, news on every phone.
        demo.tell("calls 27")
        fell = time.time()
        for size, driver in tvs.items():
            check(wait_for(driver, "!document.getElementById('banner').hidden", timeout=5),
                  f"night {size}: a prize shows as a banner")
            banner = driver.find_element(By.ID, "banner").text
            check("First çinko" in banner and "Card 17" in banner,
                  f"night {size}: the banner names the prize and card 17 ({banner!r})")
            font, box = font_share(driver, "#banner .cards")
            check(font >= 0.15 and box >= 0.15,
                  f"night {size}: the banner's card is {font:.0%} of the window's height "
                  f"(its box {box:.0%})")
            driver.save_screenshot(os.path.join(SCREENS, f"night-board-prize-{size}.png"))
        check(wait_for(winner, "document.querySelector('#news li.mine') !== null", timeout=5),
              "night: card 17's phone says that it won")
        check(winner.find_element(By.ID, "news").text == "You won First çinko!",
              "night: card 17's phone: You won First çinko!")
        check(winner.execute_script(
            "return parseFloat(getComputedStyle(document.querySelector('#news li.mine'))"
            ".fontSize) >= 32 && getComputedStyle(document.getElementById('news'))"
            ".backgroundColor != getComputedStyle(document.querySelector('.card-page .over'))"
            ".backgroundColor"), "night: the winning phone's news is large, in its own colour")
        winner.save_screenshot(os.path.join(SCREENS, "night-card-won-390x844.png"))
        check(wait_for(loser, "document.getElementById('news').textContent == "
                              "'First çinko: Card 17'", timeout=5),
              "night: card 9's phone says who won what")
        # The news in the page's flow: the card's heading and rows stay in view, on a
        # 390 px phone and on a 320 px one, for the winner's large news too.
        for phone, who in ((winner, "card 17"), (loser, "card 9")):
            check_news_clear(phone, f"night: {who}'s phone at 390x844")
            phone.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 320, "height": 568, "deviceScaleFactor": 1, "mobile": True})
            check_news_clear(phone, f"night: {who}'s phone at 320x568")
            if phone is winner:
                phone.save_screenshot(os.path.join(SCREENS, "night-card-won-320x568.png"))
            phone.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        check(wait_for(tv, "document.getElementById('banner').hidden", timeout=12),
              "night: the banner goes after a while")
        check(time.time() - fell >= 4, f"night: the banner stood {time.time() - fell:.1f} s")
        check(wait_for(loser, "document.getElementById('news').hidden", timeout=5),
              "night: the phone's news goes after a while")
        check("First çinko\nCard 17" in tv.find_element(By.ID, "prizes").text,
              "night: the prize then stands in the list")

        # The caller gone: the board says so in large type until it is back.
        port = demo.port
        demo.stop()
        check(wait_for(tv, "document.body.classList.contains('offline')"),
              "night: the board sees the caller gone")
        check(shown(tv, "gone") and tv.find_element(By.ID, "gone").text ==
              "The game waits for the caller…", "night: the board says the game waits")
        font, _ = font_share(tv, "#gone")
        colour = tv.execute_script(
            "return getComputedStyle(document.getElementById('latest')).color")
        # Greyed (#8a95b5) from the live number's amber, and still readable.
        check(font >= 0.05 and colour == "rgb(138, 149, 181)",
              f"night: the wait in {font:.1%} type, the number greyed to {colour}")
        tv.save_screenshot(os.path.join(SCREENS, "night-board-caller-gone-1920x1080.png"))
        demo = Demo(port, 27, "en")
        check(wait_for(tv, "!document.body.classList.contains('offline')") and
              not shown(tv, "gone"), "night: the notice goes once the caller is back")

        # The second çinko to card 38 on call 45, and a call a moment later: the call ends the
        # banner, its number and its cell on the board in view, the prize in the list.
        demo.tell("calls 45")
        for size, driver in tvs.items():
            check(wait_for(driver, "!document.getElementById('banner').hidden", timeout=5) and
                  "Card 38" in driver.find_element(By.ID, "banner").text,
                  f"night {size}: the second çinko's banner")
        demo.tell("calls 46")
        for size, driver in tvs.items():
            wait_for_calls(driver, 46)
            check(not shown(driver, "banner"), f"night {size}: the next call ends the banner")
            check(driver.find_element(By.ID, "latest").text == str(ORDER[45]),
                  f"night {size}: the board shows call 46")
            check_in_view(driver, "#latest", f"night {size}: after the next call")
            check_in_view(driver, "#numbers td.latest", f"night {size}: after the next call")
            check(driver.execute_script(
                "const item = document.querySelectorAll('#prizes li')[1];"
                "return item.classList.contains('newest') && item.textContent") ==
                "Second çinkoCard 38", f"night {size}: the second çinko stays told in the list")
            driver.save_screenshot(os.path.join(SCREENS, f"night-board-next-call-{size}.png"))

        # Game 1 over at Tombala on call 77: its winners across the board, on every phone.
        demo.tell("calls 77")
        for size, driver in tvs.items():
            wait_for_calls(driver, 77)
            # The banner of Tombala first, then the end alone.
            wait_for(driver, "document.getElementById('banner').hidden", timeout=12)
            check(wait_for(driver, "!document.getElementById('over').hidden"),
                  f"night {size}: the game's end across the board")
            check(driver.find_element(By.ID, "over-title").text == "Game 1 is over",
                  f"night {size}: Game 1 is over")
            font, _ = font_share(driver, "#over-title")
            winners, _ = font_share(driver, "#winners .cards")
            check(font >= 0.08 and winners >= 0.07,
                  f"night {size}: the end in {font:.0%} type, the winners in {winners:.0%}")
            check("Card 17: First çinko in game 1" in driver.find_element(By.ID, "scores").text,
                  f"night {size}: the night's scores between games")
            check_scores_centred(driver, f"night {size}: game 1 over")
            driver.save_screenshot(os.path.join(SCREENS, f"night-board-game-over-{size}.png"))
        wait_for_calls(loser, 77)
        check(wait_for(loser, "!document.getElementById('over').hidden") and
              loser.find_element(By.ID, "over-title").text == "Game 1 is over" and
              "First çinko: Card 17" in loser.find_element(By.ID, "winners").text,
              "night: the losing phone says the game is over and who won")
        loser.save_screenshot(os.path.join(SCREENS, "night-card-game-over-390x844.png"))
        late = browser(390, 844, phone=True)
        try:
            late.get(url + "/card/9")
            check(wait_for(late, "!document.getElementById('over').hidden") and
                  late.find_element(By.ID, "winners").text ==
                  loser.find_element(By.ID, "winners").text,
                  "night: a phone opened after the end sees the same")
        finally:
            late.quit()
        # An undo reopens the game.
        demo.tell("undo")
        check(wait_for(tv, "document.getElementById('over').hidden"),
              "night: an undo reopens the game")
        demo.tell("calls 77")
        check(wait_for(tv, "!document.getElementById('over').hidden"),
              "night: the game over again at call 77")

        # The sound, on and kept across a reload and the next game.
        tv.find_element(By.ID, "sound").click()
        check(tv.execute_script("return localStorage.getItem('tombala-sound')") == "on",
              "night: the browser keeps the sound's choice")
        tv.refresh()
        wait_for_calls(tv, 77)
        check(tv.find_element(By.ID, "sound").text == "Sound is on" and
              tv.find_element(By.ID, "sound").get_attribute("aria-pressed") == "true",
              "night: the sound is still on after a reload")
        tv.execute_script("document.body.setAttribute('data-night-mark', 'kept')")

        # Game 2, for Tombala alone: every page follows it without a reload.
        demo.tell("next tombala")
        for driver in pages:
            check(wait_for(driver, "game.number == 2 && game.calls.length == 0 && "
                                   "document.body.dataset.lastId == String(game.lastId)"),
                  "night: a page takes game 2 in")
        check(tv.find_element(By.ID, "title").text == "Game 2 · Tombala",
              "night: the board names game 2 and its prize")
        check(not shown(tv, "over"), "night: game 2 clears the end of game 1")
        check(tv.find_element(By.ID, "sound").text == "Sound is on", "night: sound on in game 2")
        check(winner.find_element(By.ID, "night").text == "Your night: First çinko in game 1",
              "night: card 17's page tells its night")
        check(winner.find_element(By.ID, "won").text == "None yet",
              "night: card 17 has won nothing in game 2")
        demo.tell("calls 77")
        check(wait_for(tv, "!document.getElementById('over').hidden") and
              tv.find_element(By.ID, "over-title").text == "Game 2 is over",
              "night: game 2 over at its one prize")

        # Tap for sound: a browser that refuses to play before a tap says so.
        strict.get(url + "/")
        strict.execute_script("localStorage.setItem('tombala-sound', 'on')")
        strict.refresh()
        wait_for(strict, "game.number == 2")

        # Game 3 abandoned, then the night over.
        demo.tell("next early-five,tombala,tombala")
        check(wait_for(tv, "document.getElementById('title').textContent == "
                           "'Game 3 · Early five, Tombala, Second Tombala'"),
              "night: the board names a second prize of a kind")
        # Early five would break after "Early" on the side of either board.
        for size, driver in tvs.items():
            wait_for(driver, "document.getElementById('title').textContent.startsWith('Game 3')")
            check_title_names(driver, ["Early five", "Tombala", "Second Tombala"],
                              f"night {size}: game 3")
        demo.tell("calls 3")
        check(wait_for(strict, "!document.getElementById('tap').hidden", timeout=30),
              "night: a browser that refuses sound gets a tap asked for")
        font, _ = font_share(strict, "#tap")
        check(strict.find_element(By.ID, "tap").text == "Tap for sound" and font >= 0.05,
              f"night: Tap for sound in {font:.0%} type")
        spoken = strict.execute_script("return document.body.dataset.spoken || '0'")
        strict.find_element(By.ID, "tap").click()
        check(wait_for(strict, f"document.body.dataset.spoken > '{spoken}'", timeout=30) and
              not shown(strict, "tap"), "night: after the tap the call is spoken")
        demo.tell("abandon")
        check(wait_for(tv, "document.getElementById('over-title').textContent == "
                           "'Game 3 was abandoned'"), "night: game 3 shows as abandoned")
        demo.tell("night-over")
        for driver in pages:
            check(wait_for(driver, "document.getElementById('over-title').textContent == "
                                   "'The night is over'"), "night: every page says it is over")
        check("Card 17: First çinko in game 1" in tv.find_element(By.ID, "scores").text,
              "night: the board shows the night's scores at its end")
        for size, driver in tvs.items():
            check_scores_centred(driver, f"night {size}: the night over")
        check("Card 17" in loser.find_element(By.ID, "winners").text,
              "night: a phone shows the night's scores at its end")
        demo.stop()
        time.sleep(2.5)
        check(not tv.execute_script("return document.body.classList.contains('offline')") and
              not shown(tv, "gone") and loser.execute_script(
                  "return getComputedStyle(document.body, '::before').content") in ("none", ""),
              "night: no wait for the caller nor Reconnecting once the night is over")
        tv.save_screenshot(os.path.join(SCREENS, "night-board-night-over-1920x1080.png"))
        tvs["1280x720"].save_screenshot(
            os.path.join(SCREENS, "night-board-night-over-1280x720.png"))
        loser.save_screenshot(os.path.join(SCREENS, "night-card-night-over-390x844.png"))
        check(all(driver.execute_script(
            "return document.body.getAttribute('data-night-mark') == 'kept'") for driver in pages),
            "night: no page reloaded across the three games")
    finally:
        for driver in pages + [strict]:
            driver.quit()
        demo.stop()


def check_program_night():
    """A night of three games through tombala-call itself, the host's prizes on seed 7 (the
    first çinko to card 17 on call 27, corners to card 27 on call 30, Tombala to cards 6 and 8
    on call 77; game 2 plays seed 8 for two Tombalas, the second to cards 6 and 36 on call 67):
    the board and two phones follow it without a reload, across a killed caller and its
    --resume, to the night's end."""
    folder = tempfile.mkdtemp()
    log = os.path.join(folder, "night.log")
    port = free_port()
    url = f"http://127.0.0.1:{port}"
    caller = Caller(CALLER, port, ["--seed", "7", "--log", log, "--prizes", "corners,first-cinko,tombala",
                           os.path.join(DATA, "seed-1-40-cards.txt")])
    tv = browser(1920, 1080)
    winner = browser(390, 844, phone=True)  # card 17, the first çinko's
    loser = browser(390, 844, phone=True)   # card 9, which wins nothing
    pages = [tv, winner, loser]

    def wait_calls(calls, number=None):
        for driver in pages:
            wait_for(driver, f"typeof game != 'undefined' && game.calls.length == {calls} && "
                             + (f"game.number == {number} && " if number else "") +
                             "document.body.dataset.lastId == String(game.lastId)")

    def title_of(driver, element_id):
        return driver.execute_script(f"return document.getElementById('{element_id}').textContent")

    try:
        tv.get(url + "/")
        winner.get(url + "/card/17")
        loser.get(url + "/card/9")
        wait_calls(0)
        for driver in pages:
            driver.execute_script("document.body.setAttribute('data-night-mark', 'kept')")
        check(title_of(tv, "title") == "Game 1 · Corners, First çinko, Tombala",
              "program night: the board names game 1 and the host's prizes")
        lines = tv.execute_script(
            "const t = document.getElementById('title'); return Math.round("
            "t.getBoundingClientRect().height / parseFloat(getComputedStyle(t).lineHeight))")
        check(lines <= 2, f"program night: the board's title on {lines} lines at 1920x1080")
        check_title_names(tv, ["Corners", "First çinko", "Tombala"], "program night")

        # The first çinko: the banner names card 17 large, its phone says it won.
        caller.call_through(FIRST_CINKO_CALL)
        check(wait_for(tv, "!document.getElementById('banner').hidden", timeout=5) and
              "Card 17" in tv.find_element(By.ID, "banner").text,
              "program night: the banner names card 17")
        font, box = font_share(tv, "#banner .cards")
        check(font >= 0.15 and box >= 0.15,
              f"program night: the banner's card is {font:.0%} of the window's height")
        tv.save_screenshot(os.path.join(SCREENS, "program-night-prize-1920x1080.png"))
        check(wait_for(winner, "document.getElementById('news').textContent == "
                               "'You won First çinko!'", timeout=5),
              "program night: card 17's phone says that it won")
        check(wait_for(loser, "document.getElementById('news').textContent == "
                              "'First çinko: Card 17'", timeout=5),
              "program night: card 9's phone says who won")
        # The next call ends the banner at once: its number is seen, the prize in the list.
        caller.call_through(FIRST_CINKO_CALL + 1)
        wait_calls(FIRST_CINKO_CALL + 1)
        check(not shown(tv, "banner"), "program night: the next call ends the banner")
        check_in_view(tv, "#latest", "program night: after the next call")
        check("First çinko\nCard 17" in tv.find_element(By.ID, "prizes").text,
              "program night: the prize stays in the list")

        # Game 1 over at Tombala: the losing phone says so, and who won.
        caller.call_through(77)
        wait_calls(77)
        check(wait_for(loser, "!document.getElementById('over').hidden") and
              title_of(loser, "over-title") == "Game 1 is over" and
              "Tombala: Card 6, Card 8" in loser.find_element(By.ID, "winners").text,
              "program night: the losing phone says game 1 is over and who won")
        loser.save_screenshot(os.path.join(SCREENS, "program-night-card-game-over-390x844.png"))
        check(wait_for(tv, "!document.getElementById('over').hidden") and
              title_of(tv, "over-title") == "Game 1 is over",
              "program night: the board shows game 1's end")
        tv.save_screenshot(os.path.join(SCREENS, "program-night-game-over-1920x1080.png"))

        # next with other prizes: game 2 on the open pages.
        caller.type("next tombala,tombala", answers=0)
        caller.calls = 0
        wait_calls(0, 2)
        check(all(driver.execute_script("return game.number") == 2 for driver in pages) and
              title_of(tv, "title") == "Game 2 · Tombala, Second Tombala" and
              not shown(tv, "over") and not shown(loser, "over"),
              "program night: next starts game 2 on every open page")

        # The caller killed in game 2: the board says the game waits; --resume brings it back.
        caller.call_through(10)
        caller.process.kill()
        caller.process.wait(timeout=20)
        check(wait_for(tv, "document.body.classList.contains('offline')") and shown(tv, "gone"),
              "program night: the board says the game waits for the caller")
        caller = Caller(CALLER, None, ["--resume", log])
        caller.calls = 10
        caller.call_through(67)
        wait_calls(67, 2)
        check(not shown(tv, "gone") and title_of(tv, "over-title") == "Game 2 is over" and
              "Second Tombala: Card 6, Card 36" in loser.find_element(By.ID, "winners").text,
              "program night: after --resume the pages follow game 2 to its end")

        # Game 3, then quit: every page says the night is over.
        caller.type("next corners", answers=0)
        caller.calls = 0
        caller.call_through(3)
        wait_calls(3, 3)
        check(title_of(tv, "title") == "Game 3 · Corners", "program night: game 3 on the board")
        caller.type("quit", answers=0)
        for driver in pages:
            check(wait_for(driver, "document.getElementById('over-title').textContent == "
                                   "'The night is over'"),
                  "program night: the page says that the night is over")
        check("Card 17: First çinko in game 1" in winner.find_element(By.ID, "winners").text,
              "program night: the night's scores on a phone")
        tv.save_screenshot(os.path.join(SCREENS, "program-night-over-1920x1080.png"))
        check(all(driver.execute_script(
            "return document.body.getAttribute('data-night-mark') == 'kept'") for driver in pages),
            "program night: no page reloaded across the three games")
    finally:
        for driver in pages:
            driver.quit()
        caller.stop()
        shutil.rmtree(folder)


def check_timer():
    """The caller's timer on the board of room_demo: the seconds to the next number counting
    down under the latest, "Timer paused", and nothing once it is off; in Turkish too. The
    state frames carry no id, so the game's ids stay as they were."""
    demo = Demo(0, 12, "en")
    url = f"http://127.0.0.1:{demo.port}"
    tv = browser(1920, 1080)
    try:
        tv.get(url + "/")
        wait_for_calls(tv, 12)
        check(not shown(tv, "timer"), "timer: nothing shown before the caller has a timer")
        last_id = tv.execute_script("return game.lastId")
        demo.tell("timer running 9.5")
        wait_for(tv, "document.getElementById('timer').textContent.startsWith('Next number in')")
        first = tv.find_element(By.ID, "timer").text
        check(first in ("Next number in 10 s", "Next number in 9 s"),
              f"timer: counts down from 10 s ({first!r})")
        wait_for(tv, "document.getElementById('timer').textContent == 'Next number in 8 s'")
        check(tv.execute_script("return game.lastId") == last_id,
              "timer: the state frame takes no id")
        size, _ = font_share(tv, "#timer")
        latest, _ = font_share(tv, "#latest")
        check(0.045 <= size < latest / 4, f"timer: readable across the room ({size:.3f} of the "
              "height) and well below the latest number")
        tv.save_screenshot(os.path.join(SCREENS, "timer-board-running-1920x1080.png"))
        demo.tell("timer paused")
        wait_for(tv, "document.getElementById('timer').textContent == 'Timer paused'")
        check(shown(tv, "timer"), "timer: paused is shown")
        tv.save_screenshot(os.path.join(SCREENS, "timer-board-paused-1920x1080.png"))
        # A board opened now gets the latest state after the game's events.
        late = browser(1920, 1080)
        try:
            late.get(url + "/")
            wait_for_calls(late, 12)
            wait_for(late, "document.getElementById('timer').textContent == 'Timer paused'")
        finally:
            late.quit()
        demo.tell("timer off")
        wait_for(tv, "document.getElementById('timer').hidden")
        check(tv.execute_script("return game.lastId") == last_id,
              "timer: the ids stay those of the game's events")
    finally:
        tv.quit()
    demo.stop()
    demo = Demo(0, 12, "tr")
    tv = browser(1920, 1080)
    try:
        tv.get(f"http://127.0.0.1:{demo.port}/")
        wait_for_calls(tv, 12)
        demo.tell("timer running 30")
        wait_for(tv, "document.getElementById('timer').textContent.startsWith('Sonraki say\u0131 ')")
        demo.tell("timer paused")
        wait_for(tv, "document.getElementById('timer').textContent == 'Zamanlay\u0131c\u0131 durdu'")
        tv.save_screenshot(os.path.join(SCREENS, "timer-board-tr-paused-1920x1080.png"))
    finally:
        tv.quit()
    demo.stop()


check_timer()
check_program_night()
check_night()

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
