#!/usr/bin/env python3
"""Players' phones in a room that takes claims, in headless Chromium against tombala-call --serve
--claims itself, driven through a pipe, on a copy of the seed 1 reference cards called in the
order of seed 7 (the first çinko falls to card 17 on call 27): the keys read with check at the
terminal, card 17's from the link as its QR code carries it and card 9's typed, a claim refused
with what the row still needs, then holding on the board and the other phone, a bogey counted in
the scores; then with --marking self --late-claims, the taps kept across a reload and forgotten at
the next game, and a card joining a prize on its call; then, by hand with --prizes
early-five,tombala, a tie of early five shared by two phones each by its own button, a third card
joining it in the grace after the next call, told on the board (as a band below the number just
called, and on a board opened then) and every phone until the call after, the bogey in the
board's scores, and a press repeated while its claim waits sending one claim. The board at the prize and card 17's phone
with its buttons and answer, and card 2's phone during the tie, are looked at in screens/.

Usage: phones_test.py TOMBALA_CALL DATA_FOLDER SCREENSHOT_FOLDER. Exits 77 (skipped) when
python3-selenium, chromium or chromium-driver is not installed."""

import json
import os
import shutil
import sys
import tempfile
import urllib.request

try:
    from selenium.webdriver.common.by import By
    from chromium_room import CHROMIUM, DRIVER, Caller, browser, check, failures, free_port, wait_for
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

CALLER, DATA, SCREENS = sys.argv[1:4]
if not CHROMIUM or not DRIVER:
    print("chromium or chromium-driver is not installed")
    sys.exit(77)
os.makedirs(SCREENS, exist_ok=True)

FILLED = "document.querySelectorAll('#card td[data-n]').length == 15"
MARKED = "document.querySelectorAll('#card td.called, #card td.latest').length"


def reference_card(number):
    """Card `number`'s 15 numbers from the reference file, blocks of three lines."""
    lines = [line for line in open(os.path.join(DATA, "seed-1-40-cards.txt")) if line.strip()]
    return [int(n) for line in lines[3 * (number - 1):3 * number] for n in line.split()]


def read_until(caller, prefix):
    """Reads the terminal's lines up to the one that starts with `prefix`; those before it and it."""
    lines = []
    while True:
        line = caller.process.stdout.readline()
        if not line:
            return lines
        lines.append(line)
        if line.startswith(prefix):
            return lines


def key_of(caller, card):
    """Card `card`'s key as check shows it at the terminal: "Key X67E-XWWA" after its title,
    then its three rows."""
    caller.type(f"check {card}", answers=0)
    key = read_until(caller, "Key ")[-1].split()[-1]
    for _ in range(3):
        caller.process.stdout.readline()
    return key


def answer(driver):
    return driver.execute_script("const a = document.getElementById('claim-answer'); "
                                 "return a.hidden ? '' : a.className + ': ' + a.textContent")


def claim_button(driver, prize):
    found = driver.find_elements(By.CSS_SELECTOR, f"#claims button.claim[data-prize='{prize}']")
    return found[0] if found else None


def claim(driver, prize, calls):
    """Presses the button of `prize` once the page shows `calls` calls; the answer shown."""
    wait_for(driver, f"game.calls.length == {calls} && "
                     f"document.querySelector(\"#claims button[data-prize='{prize}']\") !== null")
    button = claim_button(driver, prize)
    if button is None:
        return "no button"
    button.click()
    wait_for(driver, "!document.getElementById('claim-answer').classList.contains('waiting') && "
                     "!document.getElementById('claim-answer').hidden")
    return answer(driver)


def fits(driver, selector):
    """Whether every element of `selector` lies within the viewport's width."""
    return driver.execute_script(
        "return [...document.querySelectorAll(arguments[0])].every((e) => "
        "e.getBoundingClientRect().left >= 0 && e.getBoundingClientRect().right <= innerWidth)",
        selector)


def check_claims(folder, cards):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    caller = Caller(CALLER, port, ["--claims", "--new-keys", "--seed", "7", "--log",
                                   os.path.join(folder, "claims.log"), cards])
    board = browser(1920, 1080)
    phone17 = browser(390, 844, phone=True)
    phone9 = browser(390, 844, phone=True)
    keys = {}
    try:
        keys = {card: key_of(caller, card) for card in (17, 9)}
        check(os.path.exists(cards + ".keys"), "the secret file made beside the cards")
        with urllib.request.urlopen(base + "/card/17") as reply:
            page = reply.read().decode()
        check("data-n=" not in page and not any(f">{n}<" in page for n in reference_card(17)),
              "none of card 17's numbers in its page without the key")

        caller.call_through(26)
        board.get(base + "/")
        # The QR code's form: the key without its dash in the fragment.
        phone17.get(f"{base}/card/17#key={keys[17].replace('-', '')}")
        check(wait_for(phone17, FILLED), "card 17 filled for the key of its link")
        check(phone17.execute_script("return location.hash") == "", "the key out of the address")
        shown = sorted(int(n) for n in phone17.execute_script(
            "return [...document.querySelectorAll('#card td[data-n]')].map((c) => c.dataset.n)"))
        check(shown == sorted(reference_card(17)), "card 17's own numbers on its phone")
        phone17.refresh()
        check(wait_for(phone17, FILLED), "the key kept across a reload")

        phone9.get(base + "/card/9")
        check(wait_for(phone9, "!document.getElementById('key-form').hidden"), "card 9's key asked")
        check(wait_for(phone9, "game.calls.length == 26"), "the page asking for the key follows the game")
        phone9.find_element(By.ID, "key").send_keys("AAAA-AAAA")
        phone9.find_element(By.CSS_SELECTOR, "#key-form button").click()
        check(wait_for(phone9, "!document.getElementById('key-refused').hidden") and
              phone9.execute_script("return " + FILLED.replace("== 15", "== 0")),
              "a wrong key asked for again, nothing of the card shown")
        field = phone9.find_element(By.ID, "key")
        field.clear()
        field.send_keys(keys[9])
        phone9.find_element(By.CSS_SELECTOR, "#key-form button").click()
        check(wait_for(phone9, FILLED) and wait_for(phone9, "document.getElementById('key-form').hidden"),
              "card 9 filled for its key typed")

        # Call 26: card 17's second row still lacks 64, called 27th.
        early = claim(phone17, "first-cinko", 26)
        check(early == "claim-answer refused: Card 17 has no first çinko: row 2 still needs the number 64.",
              f"a claim before the row is full refused with what it needs ({early!r})")
        phone17.save_screenshot(os.path.join(SCREENS, "phones-card-17-refused-390x844.png"))
        caller.call_through(27)
        held = claim(phone17, "first-cinko", 27)
        check(held == "claim-answer holds: Card 17's claim holds: first çinko.",
              f"the claim on call 27 holds ({held!r})")
        check(wait_for(board, "document.querySelector('#banner .win .cards') !== null && "
                              "document.querySelector('#banner .win .cards').textContent == 'Card 17'"),
              "the board's banner: card 17 won")
        check(board.find_element(By.CSS_SELECTOR, "#banner .kind").text == "First çinko",
              "the banner names the first çinko")
        board.save_screenshot(os.path.join(SCREENS, "phones-board-prize-1920x1080.png"))
        check(wait_for(phone9, "document.getElementById('news').textContent == "
                               "'First çinko: Card 17'"), "card 9's phone tells that card 17 won")
        check(wait_for(phone17, "document.getElementById('won').textContent.startsWith("
                                "'First çinko')"), "card 17's phone lists its prize")
        check(wait_for(phone17, "[...document.querySelectorAll('#claims button.claim')]"
                                ".map((b) => b.dataset.prize).join() == 'second-cinko,tombala'"),
              "card 17's buttons: the prizes still open")
        check(fits(phone17, "#claims button.claim, #claim-answer, #card, #news li"),
              "card 17's buttons, answer, card and news within 390 pixels")
        phone17.save_screenshot(os.path.join(SCREENS, "phones-card-17-answer-390x844.png"))

        bogus = claim(phone9, "second-cinko", 27)
        check(bogus.startswith("claim-answer refused: Card 9 has no second çinko"),
              f"card 9's bogus claim gets its answer ({bogus!r})")
        caller.type("scores", answers=0)
        read_until(caller, "The night's scores so far:")
        scores = [line.strip() for line in read_until(caller, "Card 17:")]
        scores = [line for line in scores if line.startswith("Card ") and line.endswith(
            ("bogey", "bogeys", "game 1"))]
        # Each phone's claim that did not hold is a bogey, card 17's early one too.
        check(scores == ["Card 9: 1 bogey", "Card 17: First çinko in game 1, 1 bogey"],
              f"the scores count the bogeys ({scores})")
    finally:
        for driver in (board, phone17, phone9):
            driver.quit()
        check(caller.stop() == 0, "tombala-call ends with status 0")
    return keys


def check_taps(folder, cards, keys):
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    caller = Caller(CALLER, port, ["--claims", "--late-claims", "--marking", "self", "--seed", "7",
                                   "--log", os.path.join(folder, "taps.log"), cards])
    board = browser(1920, 1080)
    phone17 = browser(390, 844, phone=True)
    phone23 = browser(390, 844, phone=True)
    try:
        key17 = key_of(caller, 17)
        check(key17 == keys.get(17), "the secret file kept: card 17's key the same")
        key23 = key_of(caller, 23)
        # Card 17 has 19, 76, 60, 12 and 43 among the first 20 calls.
        caller.call_through(20)
        board.get(base + "/")
        phone17.get(f"{base}/card/17#key={key17}")
        check(wait_for(phone17, FILLED) and wait_for(phone17, "game.calls.length == 20"),
              "card 17 filled where the players mark")
        check(phone17.execute_script("return " + MARKED) == 0, "nothing marked by the calls")
        for number in (12, 20):
            phone17.find_element(By.CSS_SELECTOR, f"#card td[data-n='{number}']").click()
        check(wait_for(phone17, MARKED + " == 2"), "the two numbers tapped marked")
        needs = phone17.find_element(By.ID, "needs").text
        check("Row 1: needs 4" in needs and "Row 2: needs 4" in needs,
              f"the rows' needs count the taps ({needs!r})")
        phone17.refresh()
        check(wait_for(phone17, FILLED) and wait_for(phone17, "game.calls.length == 20") and
              wait_for(phone17, MARKED + " == 2"), "the taps kept across a reload")
        phone23.get(f"{base}/card/23#key={key23}")
        check(wait_for(phone23, FILLED), "card 23 filled")

        # Late claims: card 17's row full since call 27 and card 23's since 29 both claim on 29.
        caller.call_through(29)
        check(wait_for(phone17, "game.calls.length == 29") and
              phone17.execute_script("return " + MARKED) == 2, "the calls mark nothing still")
        held = claim(phone17, "first-cinko", 29)
        check(held == "claim-answer holds: Card 17's claim holds: first çinko.",
              f"card 17's late claim holds ({held!r})")
        caller.type("claim 23", answers=0)
        read_until(caller, "First çinko: Card 23")
        check(wait_for(board, "document.querySelector('#prizes li .cards').textContent == "
                              "'Card 17, Card 23'"), "the board's prizes: card 23 joined card 17")
        check(wait_for(board, "document.querySelectorAll('#banner .win').length == 1 && "
                              "document.querySelector('#banner .win .cards').textContent == "
                              "'Card 17Card 23'"), "one banner for the place, with both cards")
        board.save_screenshot(os.path.join(SCREENS, "phones-board-joined-1920x1080.png"))
        check(wait_for(phone23, "document.getElementById('news').textContent == "
                                "'You won First çinko!'"), "card 23's phone tells it won")
        check(wait_for(phone23, "document.getElementById('won').textContent.startsWith("
                                "'First çinko')") and
              board.execute_script("return game.prizes.length") == 1,
              "card 23's prize listed, one prize on the board")
        caller.type("undo", answers=0)
        read_until(caller, "Taken back:")
        check(wait_for(board, "document.querySelector('#prizes li .cards').classList.contains('open')")
              and wait_for(phone23, "document.getElementById('won').textContent == 'None yet'"),
              "undo takes the joined prize back")

        caller.type("next", answers=0)
        read_until(caller, "Game 1 is not over")
        caller.type("next", answers=0)
        check(wait_for(phone17, "document.getElementById('title').textContent.startsWith('Game 2')")
              and wait_for(phone17, MARKED + " == 0"), "the taps forgotten at the next game")
        phone17.refresh()
        check(wait_for(phone17, FILLED) and wait_for(phone17, "document.body.dataset.lastId > 0") and
              phone17.execute_script("return " + MARKED) == 0, "and after a reload too")
    finally:
        for driver in (board, phone17, phone23):
            driver.quit()
        check(caller.stop() == 0, "tombala-call ends with status 0")


def call_number(caller, number):
    """Calls `number` at the prompt of a game by hand."""
    caller.type(str(number), answers=0)
    read_until(caller, "Call ")


def check_ties(folder, cards):
    """Cards 1, 3 and 4 reach five numbers with 24, the 13th number called by hand, after
    four numbers of each of cards 1, 3 and 4 that the other two lack; card 2 holds none of them."""
    port = free_port()
    base = f"http://127.0.0.1:{port}"
    log = os.path.join(folder, "ties.log")
    caller = Caller(CALLER, port, ["--claims", "--manual", "--prizes", "early-five,tombala",
                                   "--log", log, cards])
    board = browser(1920, 1080)
    phones = {card: browser(390, 844, phone=True) for card in (1, 3, 2)}
    try:
        keys = {card: key_of(caller, card) for card in (1, 3, 4, 2)}
        for number in (2, 6, 23, 38, 4, 11, 20, 35, 1, 21, 39, 43):
            call_number(caller, number)
        board.get(base + "/")
        for card, phone in phones.items():
            phone.get(f"{base}/card/{card}#key={keys[card]}")
            check(wait_for(phone, FILLED) and wait_for(phone, "game.calls.length == 12"),
                  f"card {card} filled on call 12")

        # Card 2 presses twice while its claim waits: one claim reaches the game, one bogey.
        check(wait_for(phones[2], "document.querySelector(\"#claims button[data-prize='early-five']\")"
                                  " !== null"), "card 2's button for early five")
        phones[2].execute_script("const b = document.querySelector(\"#claims button[data-prize="
                                 "'early-five']\"); b.click(); b.click();")
        check(wait_for(phones[2], "document.getElementById('claim-answer').className == "
                                  "'claim-answer refused'"), "card 2's claim refused")

        call_number(caller, 24)
        first = claim(phones[1], "early-five", 13)
        check(first == "claim-answer holds: Card 1's claim holds: early five.",
              f"card 1's early five holds ({first!r})")
        check(wait_for(phones[3], "game.prizes.length == 1"), "card 3's phone has card 1's prize")
        second = claim(phones[3], "early-five", 13)
        check(second == "claim-answer holds: Card 3's claim holds: early five.",
              f"card 3 shares it from its own button, its page still showing the button ({second!r})")
        check(wait_for(phones[1], "[...document.querySelectorAll('#claims button.claim')]"
                                  ".map((b) => b.dataset.prize).join() == 'tombala'"),
              "card 1 has no button for the early five it won")
        check(wait_for(phones[2], "[...document.querySelectorAll('#claims button.claim')]"
                                  ".map((b) => b.dataset.prize).join() == 'early-five,tombala'"),
              "card 2 keeps the early five's button while the moment lasts")
        phones[2].save_screenshot(os.path.join(SCREENS, "phones-card-2-tie-390x844.png"))
        check(wait_for(board, "document.querySelector('#prizes li .cards').textContent == "
                              "'Card 1, Card 3'"), "the board: cards 1 and 3 share the early five")

        # Call 14, then card 4's phone, still on call 13, claims within the grace.
        call_number(caller, 90)
        body = json.dumps({"card": 4, "key": keys[4], "prize": "early-five", "call": 13,
                           "game": 1}).encode()
        request = urllib.request.Request(base + "/claim", data=body,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request) as reply:
            grace = json.loads(reply.read().decode())
        check(grace == {"holds": True, "message": "Card 4's claim holds: early five."},
              f"card 4's claim for call 13 holds in the grace ({grace})")
        check(wait_for(board, "!document.getElementById('banner').hidden && "
                              "document.querySelector('#banner .win .cards').textContent == "
                              "'Card 1Card 3Card 4'"), "the board's banner tells the grace's claim")
        check(board.execute_script(
            "const e = document.getElementById('latest'); const r = e.getBoundingClientRect();"
            "return e.textContent == '90' && document.elementFromPoint(r.left + r.width / 2, "
            "r.top + r.height / 2) === e"), "the grace's banner leaves call 14's number in view")
        board.save_screenshot(os.path.join(SCREENS, "phones-board-grace-1920x1080.png"))
        # A board opened now draws the same banner, from the caller's state.
        late = browser(1920, 1080)
        try:
            late.get(base + "/")
            check(wait_for(late, "!document.getElementById('banner').hidden && "
                                 "document.querySelector('#banner .win .cards').textContent == "
                                 "'Card 1Card 3Card 4'"), "a board opened after the claim shows its banner")
        finally:
            late.quit()
        check(wait_for(phones[2], "!document.getElementById('news').hidden && "
                                  "document.getElementById('news').textContent == "
                                  "'Early five: Card 1, Card 3, Card 4'"),
              "card 2's phone tells of it")
        check(wait_for(phones[1], "document.getElementById('news').textContent == "
                                  "'You won Early five!'"), "and card 1's")
        check(wait_for(phones[2], "[...document.querySelectorAll('#claims button.claim')]"
                                  ".map((b) => b.dataset.prize).join() == 'tombala'"),
              "the early five's button gone after call 14")
        check(board.execute_script("return JSON.stringify(nightScores())") ==
              '[{"card":1,"wins":[{"game":1,"kind":"early-five"}],"bogeys":0},'
              '{"card":3,"wins":[{"game":1,"kind":"early-five"}],"bogeys":0},'
              '{"card":4,"wins":[{"game":1,"kind":"early-five"}],"bogeys":0}]',
              "while the game goes on the board has the night's scores of the cards that won "
              "from the caller (card 2's bogey waits for the game's end, where scores are drawn)")
        # The next call ends the grace's band at once, on the board and on the phones.
        call_number(caller, 89)
        check(wait_for(board, "game.calls.length == 15 && document.getElementById('banner').hidden")
              and wait_for(phones[2], "game.calls.length == 15 && "
                                      "document.getElementById('news').hidden"),
              "call 15 ends the band and the news")
    finally:
        for driver in [board, *phones.values()]:
            driver.quit()
        check(caller.stop() == 0, "tombala-call ends with status 0")
    events = open(log).read().split("calls\n", 1)[1].splitlines()
    check([line for line in events if not line.startswith("call ")] ==
          ["bogey 2 early-five 12", "claim 1 early-five 13", "claim 3 early-five 13",
           "claim 4 early-five 13"], f"the log: one bogey, three claims ({events})")


def main():
    folder = tempfile.mkdtemp(prefix="phones-")
    # A copy, so that the secret file made for the keys lands in the scratch folder.
    cards = shutil.copy(os.path.join(DATA, "seed-1-40-cards.txt"), folder)
    keys = check_claims(folder, cards)
    check_taps(folder, cards, keys)
    check_ties(folder, cards)


main()
print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
