#!/usr/bin/env python3
"""The room's pages for everyone, in headless Chromium against room_demo: axe-core (one version,
installed by npm into the build folder) over a table of every page in every state that matters,
at a TV's and a phone's size, in English and Turkish, for the rules of WCAG 2.0, 2.1 and 2.2 at
levels A and AA, none left out; then what the checker cannot see: the status region read from
Chromium's accessibility tree after a call, a prize and a claim; the card page by keyboard (the
order of Tab, Enter and Space, the focus shown and never covered); a marked number apart from an
unmarked one in grey; the controls' sizes on a 360 px phone; the card page at 200% text size and
at 320 px wide (looked at in screens/); no motion where the reader asks for less; and the tones.

Usage: a11y_test.py ROOM_DEMO DATA_FOLDER AXE_FOLDER AXE_VERSION SCREENSHOT_FOLDER. Exits 77
(skipped) when npm, python3-selenium, chromium or chromium-driver is not installed."""

import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import time
import urllib.request
import zlib

try:
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from chromium_room import CHROMIUM, DRIVER, browser, check, failures, wait_for
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

DEMO, DATA, AXE_FOLDER, AXE_VERSION, SCREENS = sys.argv[1:6]
NPM = shutil.which("npm")
if not CHROMIUM or not DRIVER:
    print("chromium or chromium-driver is not installed")
    sys.exit(77)
if not NPM:
    print("npm is not installed: axe-core cannot be installed to check the pages")
    sys.exit(77)
os.makedirs(SCREENS, exist_ok=True)

# axe-core at its pinned version, into the build folder (never into the sources).
AXE = os.path.join(AXE_FOLDER, "node_modules", "axe-core", "axe.min.js")
installed = os.path.join(AXE_FOLDER, "node_modules", "axe-core", "package.json")
if not os.path.exists(installed) or json.load(open(installed))["version"] != AXE_VERSION:
    subprocess.run([NPM, "install", "--no-save", "--no-package-lock", "--no-audit", "--no-fund",
                    "--prefix", AXE_FOLDER, f"axe-core@{AXE_VERSION}"], check=True)
AXE_SOURCE = open(AXE).read()
TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"]

ORDER = next(list(map(int, line.split(":")[1].split()))
             for line in open(os.path.join(DATA, "call-orders.txt")) if line.startswith("7:"))
SIZES = [(1920, 1080), (390, 844)]
DRAWN = ("typeof game != 'undefined' && game.name !== null && "
         "document.body.dataset.lastId == String(game.lastId)")
FILLED = "document.querySelectorAll('#card td[data-n]').length == 15 && " + DRAWN


class Demo:
    """room_demo in `language` with `room` ("claims", "claims+taps"), told what to post."""

    def __init__(self, calls, language, room):
        self.process = subprocess.Popen(
            [DEMO, "0", str(calls), language, "seed-1-40-cards.txt", "game 1", room],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.url = f"http://127.0.0.1:{self.process.stdout.readline().split()[1]}"

    def tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().split()[1]

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            self.process.wait(timeout=20)


def size(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    driver.execute_async_script(
        "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done))")


def violations(driver):
    """axe-core's violations of the page as it is: ["rule: target (why)", ...]."""
    if not driver.execute_script("return typeof axe != 'undefined'"):
        driver.execute_script(AXE_SOURCE)
    found = driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "axe.run(document, {runOnly: {type: 'tag', values: arguments[0]},"
        " resultTypes: ['violations']}).then((result) => done(result.violations.map((rule) =>"
        " rule.id + ' on ' + rule.nodes.length + ': ' + rule.nodes.slice(0, 3).map((node) =>"
        " node.target.join(' ')).join(', ') + ' (' + rule.nodes[0].failureSummary"
        ".replace(/\\s+/g, ' ') + ')')))"
        ".catch((error) => done(['axe failed: ' + error]))", TAGS)
    return found


def checked(driver, language, name):
    """axe-core over the page in the state it is in, at each size of SIZES."""
    for width, height in SIZES:
        size(driver, width, height)
        found = violations(driver)
        check(not found, f"{language}, {name}, {width}x{height}: no violation {found}")
    size(driver, 390, 844)


def opened(driver, url, ready):
    driver.get("about:blank")  # a new page even where only the fragment differs
    driver.get(url)
    check(wait_for(driver, ready), f"opened {url} ({ready})")


def click_claim(driver, expect):
    """Presses the first claim button; waits for an answer of class `expect`."""
    wait_for(driver, "document.querySelector('#claims button.claim') !== null")
    driver.execute_script("document.querySelector('#claims button.claim').click()")
    return wait_for(driver, f"document.getElementById('claim-answer').classList.contains('{expect}')")


def check_every_state(driver, language):
    """Every page in every state that matters, as one table: the states below, each checked at
    each size, in the order a night goes."""
    claims = Demo(0, language, "claims")
    taps = Demo(10, language, "claims+taps")
    key = {card: claims.tell(f"key {card}") for card in (9, 17)}
    # A night of named players playing for money in a programme, as every page may show it.
    for command in ("name 17 Ayşe Yılmaz", "name 9 Şükrüye Gülşen Çağlayan-Öztürkoğlu Aydın",
                    "price 2.50 ₺", "programme 6 corners=5,tombala=50%"):
        claims.tell(command)
    over = "!document.getElementById('over').hidden && " + DRAWN
    states = [
        # (name, what room_demo is told first, which demo, path, ready when, the calls shown)
        ("the board before the first call", None, claims, "/", DRAWN, 0),
        ("the join page", None, claims, "/card", "document.getElementById('n') !== null", None),
        ("the page of a card the set lacks", None, claims, "/card/41", "true", None),
        ("the error page", None, claims, "/nowhere", "true", None),
        ("the card asking for its key", None, claims, "/card/17",
         "!document.getElementById('key-form').hidden", 0),
        ("the card with a wrong key", None, claims, "/card/17#key=0000-0000",
         "!document.getElementById('key-refused').hidden", 0),
        ("the board during a game", "calls 20", claims, "/", DRAWN, 20),
        ("the card in play, marked by the calls", None, claims, f"/card/17#key={key[17]}",
         FILLED, 20),
        ("the card in play, marked by the player", None, taps, f"/card/17#key=" +
         taps.tell("key 17"), FILLED, 10),
        ("a claim refused", None, claims, f"/card/9#key={key[9]}", FILLED, 20),
        ("the board at a prize", "calls 27", claims, "/",
         "!document.getElementById('banner').hidden && " + DRAWN, 27),
        ("a claim that holds", None, claims, f"/card/17#key={key[17]}", FILLED, 27),
        ("the board at the game's end", "calls 77", claims, "/", over, 77),
        ("the card at the game's end", None, claims, f"/card/9#key={key[9]}", over, 77),
        ("the card's results shown to copy", None, claims, f"/card/17#key={key[17]}",
         "!document.getElementById('share-box').hidden && " + FILLED, 77),
        ("the board at the night's end", "night-over", claims, "/", over, 77),
        ("the board with the caller gone", None, taps, "/", DRAWN, 10),
    ]
    try:
        for name, command, demo, path, ready, calls in states:
            if command:
                demo.tell(command)
            if calls is not None:
                ready += f" && game.calls.length == {calls}"
            opened(driver, demo.url + path, ready)
            if name == "a claim refused":
                check(click_claim(driver, "refused"), f"{language}: {name}")
            elif name == "a claim that holds":
                check(click_claim(driver, "holds"), f"{language}: {name}")
            elif name == "the card's results shown to copy":
                driver.execute_script("delete navigator.share; delete Navigator.prototype.share;"
                                      "document.getElementById('share').click()")
                check(wait_for(driver, "!document.getElementById('share-text').hidden"),
                      f"{language}: {name}")
            elif name == "the board with the caller gone":
                demo.stop()
                check(wait_for(driver, "document.body.classList.contains('offline')"),
                      f"{language}: {name}")
            checked(driver, language, name)
            if language == "tr" or name.startswith("the card in play"):
                driver.save_screenshot(os.path.join(
                    SCREENS, f"a11y-{language}-{name.replace(' ', '-').replace(',', '')}.png"))
    finally:
        claims.stop()
        taps.stop()


def said(driver):
    """The status regions in Chromium's accessibility tree: for each, its text's parts."""
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    by_id = {node["nodeId"]: node for node in nodes}

    def texts(node):
        if node.get("role", {}).get("value") == "StaticText":
            return [node["name"]["value"]]
        return [part for child in node.get("childIds", []) if child in by_id
                for part in texts(by_id[child])]

    return [texts(node) for node in nodes if node.get("role", {}).get("value") == "status"]


def counting(driver):
    """Counts from now the changes of the status region's content, in window.told."""
    driver.execute_script(
        "window.told = 0; if (!window.watching) { window.watching = new MutationObserver("
        "(changes) => { window.told += changes.length; }); window.watching.observe("
        "document.getElementById('said'), {childList: true, characterData: true, subtree: true}); }")


def said_once(driver, expected):
    """Waits until the page's one status region says `expected` (its sentences), then a moment
    more; what it says, if it was said in one change since counting(), else with how many."""
    deadline = time.time() + 10
    while said(driver) != [expected] and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(0.5)  # long enough for a second announcement to follow, were there one
    changes = driver.execute_script("return window.told")
    return said(driver) if changes == 1 else said(driver) + [f"{changes} changes"]


def check_announcements(driver):
    """A call, a prize and a claim's answer, each once in the one status region, which is in
    the page as it is served."""
    demo = Demo(20, "en", "claims")
    try:
        key = demo.tell("key 17")
        for path in ("/", "/card/17"):
            with urllib.request.urlopen(demo.url + path) as reply:
                check('id="said" role="status"' in reply.read().decode(),
                      f"{path}: the status region in the page from its start")
        board = browser(1920, 1080)
        try:
            opened(board, demo.url + "/", DRAWN + " && game.calls.length == 20")
            opened(driver, f"{demo.url}/card/17#key={key}", FILLED + " && game.calls.length == 20")
            # What the pages say as they open (the latest call) is said before counting starts.
            for page in (driver, board):
                wait_for(page, "document.getElementById('said').textContent != ''")
                counting(page)
            demo.tell("calls 21")
            for page in (driver, board):
                wait_for(page, "game.calls.length == 21 && " + DRAWN)
            for page, where in ((driver, "card"), (board, "board")):
                heard = said_once(page, [f"Number {ORDER[20]}"])
                check(heard == [[f"Number {ORDER[20]}"]], f"{where}: call 21 announced ({heard})")
            # Call 27 gives card 17 the first çinko: the call and the prize in one announcement.
            for page in (driver, board):
                counting(page)
            demo.tell("calls 27")
            for page in (driver, board):
                wait_for(page, "game.prizes.length == 1 && " + DRAWN)
            for page, where, prize in ((driver, "card", "You won First çinko!"),
                                       (board, "board", "First çinko: Card 17")):
                heard = said_once(page, [f"Number {ORDER[26]}", prize])
                check(heard == [[f"Number {ORDER[26]}", prize]],
                      f"{where}: call 27 and its prize announced together ({heard})")
            counting(driver)
            click_claim(driver, "holds")
            heard = said_once(driver, ["Card 17 has second-cinko on call 27"])
            check(heard == [["Card 17 has second-cinko on call 27"]],
                  f"card: the claim's answer announced ({heard})")
            # The game's end: 77 calls give the last prize.
            counting(driver)
            demo.tell("calls 77")
            wait_for(driver, "game.calls.length == 77 && " + DRAWN)
            heard = said_once(driver, [f"Number {ORDER[76]}", "Tombala: Card 6, Card 8",
                                       "Game 1 is over"])
            parts = heard[0] if heard else []
            check(parts[:1] == [f"Number {ORDER[76]}"] and parts[-1:] == ["Game 1 is over"],
                  f"card: the last call and the game's end announced together ({parts})")
        finally:
            board.quit()
    finally:
        demo.stop()


def focused(driver):
    return driver.execute_script(
        "const e = document.activeElement; return e.id || e.className || e.tagName")


def check_keyboard(driver):
    """Card 17 where the player marks, by keyboard alone: the key typed in its form, then Tab
    through the numbers, the claim buttons, the sound, the tones and another card; Space and
    Enter use each; each shows its focus and is not covered."""
    demo = Demo(10, "en", "claims+taps")
    try:
        key = demo.tell("key 17")
        size(driver, 390, 844)
        opened(driver, demo.url + "/card/17", "!document.getElementById('key-form').hidden")
        check(focused(driver) == "key", "keyboard: the key's field has the focus")
        driver.switch_to.active_element.send_keys(Keys.TAB)
        check(driver.execute_script("return document.activeElement.type") == "submit",
              "keyboard: Tab goes on to the form's button")
        driver.switch_to.active_element.send_keys(Keys.SHIFT + Keys.TAB)
        driver.switch_to.active_element.send_keys(key + Keys.ENTER)
        check(wait_for(driver, FILLED), "keyboard: the key typed and sent with Enter")
        wait_for(driver, "document.querySelectorAll('#claims button.claim').length == 3")
        driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0)")
        order = []
        shown = []
        body = driver.find_element(By.TAG_NAME, "body")
        body.send_keys(Keys.TAB)
        for _ in range(25):
            order.append(focused(driver))
            shown.append(driver.execute_script(
                "const e = document.activeElement; const s = getComputedStyle(e);"
                "const r = e.getBoundingClientRect();"
                "const top = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);"
                "return [s.outlineStyle != 'none' && parseFloat(s.outlineWidth) >= 2,"
                " r.top >= 0 && r.bottom <= innerHeight && top !== null &&"
                " (top === e || e.contains(top))]"))
            if order[-1] == "A":
                break
            driver.switch_to.active_element.send_keys(Keys.TAB)
        expected = ["mark"] * 15 + ["claim"] * 3 + ["sound", "tones", "A"]
        check(order == expected, f"keyboard: Tab goes through the card's numbers, the claims, "
              f"the sound, the tones and another card ({order})")
        check(all(ring for ring, _ in shown), "keyboard: every control shows its focus")
        check(all(seen for _, seen in shown), "keyboard: nothing covers the focused control")

        # The tap for sound across the foot of the page, as where the browser wants a tap
        # before it plays: the last control, reached with Tab, is not under it.
        driver.execute_script("document.getElementById('tap').hidden = false;"
                              "document.querySelector('#claims button.claim').focus()")
        for _ in range(5):
            driver.switch_to.active_element.send_keys(Keys.TAB)
        check(focused(driver) == "A" and driver.execute_script(
            "const e = document.activeElement; const r = e.getBoundingClientRect();"
            "return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === e"),
            "keyboard: the tap for sound covers no control reached with Tab")
        driver.execute_script("document.getElementById('tap').hidden = true")

        marks = driver.find_elements(By.CSS_SELECTOR, "#card button.mark")
        marks[0].send_keys(Keys.SPACE)
        marks[1].send_keys(Keys.ENTER)
        check(wait_for(driver, "document.querySelectorAll('#card td.called').length == 2") and
              marks[0].get_attribute("aria-pressed") == "true",
              "keyboard: Space and Enter mark a number, pressed for a screen reader")
        marks[1].send_keys(Keys.SPACE)
        check(wait_for(driver, "document.querySelectorAll('#card td.called').length == 1"),
              "keyboard: Space takes a mark back")
        driver.find_element(By.ID, "sound").send_keys(Keys.SPACE)
        driver.find_element(By.ID, "tones").send_keys(Keys.ENTER)
        check(driver.find_element(By.ID, "sound").get_attribute("aria-pressed") == "true" and
              driver.find_element(By.ID, "tones").get_attribute("aria-pressed") == "true",
              "keyboard: the sound and the tones turned on with Space and Enter")
        driver.find_element(By.CSS_SELECTOR, "#claims button.claim").send_keys(Keys.ENTER)
        check(wait_for(driver, "document.getElementById('claim-answer').classList.contains('holds')"),
              "keyboard: a claim sent with Enter")
        driver.find_element(By.CSS_SELECTOR, ".other a").send_keys(Keys.ENTER)
        check(wait_for(driver, "location.pathname == '/card'"), "keyboard: another card with Enter")
    finally:
        demo.stop()


def png_grey(png):
    """The grey of each pixel of an 8-bit RGB or RGBA PNG without interlace, as rows of 0..255:
    0.2126 R + 0.7152 G + 0.0722 B."""
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", png[16:29])
    assert depth == 8 and colour in (2, 6) and interlace == 0
    channels = 3 if colour == 2 else 4
    data = b""
    at = 8
    while at < len(png):
        length, kind = struct.unpack(">I4s", png[at:at + 8])
        if kind == b"IDAT":
            data += png[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(data)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                near = min((abs(p - left), left), (abs(p - up), up), (abs(p - corner), corner),
                           key=lambda pair: pair[0])
                line[x] = (line[x] + near[1]) & 255
        rows.append([0.2126 * line[x] + 0.7152 * line[x + 1] + 0.0722 * line[x + 2]
                     for x in range(0, stride, channels)])
        previous = line
    return rows


def cell_grey(rows, box):
    """The median grey of the cell in `box` ({x, y, width, height}), inside its borders: the
    cell's ground rather than its digits."""
    values = sorted(rows[y][x] for y in range(int(box["y"]) + 5, int(box["y"] + box["height"]) - 5)
                    for x in range(int(box["x"]) + 5, int(box["x"] + box["width"]) - 5))
    return values[len(values) // 2]


def check_sight(driver):
    """A marked number apart from an unmarked one in grey; the controls and cells large enough
    on a 360 px phone; the card page at 200% text size and at 320 px; no motion asked for."""
    demo = Demo(20, "en", "claims")
    taps = Demo(10, "en", "claims+taps")
    try:
        size(driver, 390, 844)
        opened(driver, f"{demo.url}/card/17#key={demo.tell('key 17')}",
               FILLED + " && game.calls.length == 20")
        boxes = driver.execute_script(
            "const box = (s) => { const e = document.querySelector(s); if (!e) return null;"
            " const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, width: r.width,"
            " height: r.height}; }; document.getElementById('card').scrollIntoView();"
            "return [box('#card td.called'), box('#card td[data-n]:not(.called):not(.latest)'),"
            " box('#card td.latest')]")
        rows = png_grey(base64.b64decode(driver.get_screenshot_as_base64()))
        called, unmarked, latest = (cell_grey(rows, box) if box else None for box in boxes)
        # By hand: white paper is grey 255, the called blue #1d3f8f grey 61, amber #ffb300 182.
        check(called is not None and unmarked - called >= 100,
              f"sight: a called number is darker than an unmarked one in grey ({called} against "
              f"{unmarked})")
        check(latest is None or unmarked - latest >= 50,
              f"sight: the latest number is darker than an unmarked one in grey ({latest})")

        opened(driver, f"{taps.url}/card/17#key={taps.tell('key 17')}",
               FILLED + " && game.calls.length == 10")
        wait_for(driver, "document.querySelectorAll('#claims button.claim').length == 3")
        size(driver, 360, 800)
        # Every control but the numbers, which the cells' own rule below holds to.
        small = driver.execute_script(
            "return [...document.querySelectorAll('button:not(.mark), a, input')].filter((e) =>"
            " e.getClientRects().length > 0).map((e) => [e.id || e.className || e.tagName,"
            " e.getBoundingClientRect().width, e.getBoundingClientRect().height])"
            ".filter(([, w, h]) => w < 44 || h < 44)")
        check(not small, f"sight: every control at least 44x44 px at 360 px wide {small}")
        card = driver.execute_script(
            "const t = document.getElementById('card').getBoundingClientRect().width;"
            "return [t, [...document.querySelectorAll('#card td')].map((c) =>"
            " [c.getBoundingClientRect().width, c.getBoundingClientRect().height])]")
        check(all(abs(w - card[0] / 9) <= 1.5 and h >= 44 for w, h in card[1]),
              f"sight: each cell a ninth of the card's {card[0]} px and 44 px tall at least")

        for name, width, fonts in (("200% text", 390, 32), ("320 px", 320, 16)):
            driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": fonts,
                                                                       "fixed": fonts * 13 // 16}})
            size(driver, width, 844)
            title = driver.execute_script(
                "return getComputedStyle(document.querySelector('h1')).fontSize")
            check(title == f"{28 * fonts // 16}px", f"sight: at {name} the title in {title} type")
            trouble = driver.execute_script(
                "const main = document.querySelector('main');"
                "const parts = [...main.querySelectorAll('h1, .set, p, li, button, a, input,"
                " label, td, strong, .count')].filter((e) => e.getClientRects().length > 0 &&"
                " !e.closest('.said'));"
                "const out = [];"
                "if (document.documentElement.scrollWidth > innerWidth) out.push('scrolls sideways');"
                "for (const e of parts) {"
                " const r = e.getBoundingClientRect();"
                " if (r.left < 0 || r.right > innerWidth) out.push('outside: ' + e.outerHTML.slice(0, 40));"
                " if (e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).display != 'inline')"
                "  out.push('cut: ' + e.outerHTML.slice(0, 40)); }"
                "const leaves = [...main.querySelectorAll('button, a, input, label, td, h1, .set,"
                " .state, .needs li, .latest, .count')].filter((e) => e.getClientRects().length > 0);"
                "for (let i = 0; i < leaves.length; ++i) for (let j = i + 1; j < leaves.length; ++j) {"
                " const a = leaves[i], b = leaves[j]; if (a.contains(b) || b.contains(a)) continue;"
                " const p = a.getBoundingClientRect(), q = b.getBoundingClientRect();"
                " if (p.left < q.right - 1 && q.left < p.right - 1 && p.top < q.bottom - 1 &&"
                "  q.top < p.bottom - 1) out.push('overlap: ' + (a.id || a.className || a.tagName) +"
                "  ' and ' + (b.id || b.className || b.tagName)); }"
                "return out")
            check(not trouble, f"sight: the card page at {name} without overlap or cut {trouble}")
            # The whole page, in a viewport as tall as it is.
            size(driver, width, driver.execute_script(
                "return document.documentElement.scrollHeight"))
            driver.save_screenshot(os.path.join(
                SCREENS, f"a11y-card-{name.replace(' ', '-').replace('%', '')}.png"))
        driver.execute_cdp_cmd("Page.setFontSizes", {"fontSizes": {"standard": 16, "fixed": 13}})

        # Less motion: nothing moves, nothing glides, a pressed claim button stays put.
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        moving = driver.execute_script(
            "const out = [];"
            "for (const e of document.querySelectorAll('*')) { const s = getComputedStyle(e);"
            " if (s.animationName != 'none' || s.transitionDuration.split(',').some((d) =>"
            "  parseFloat(d) > 0)) out.push(e.id || e.className || e.tagName); }"
            "const still = (rules) => [...rules].flatMap((rule) => rule.cssRules &&"
            " !(rule.media && matchMedia(rule.media.mediaText).matches) ? [] : rule.cssRules ?"
            " still(rule.cssRules) : [rule]);"
            "for (const sheet of document.styleSheets) for (const rule of still(sheet.cssRules))"
            " if (rule.style && rule.style.transform && rule.style.transform != 'none' &&"
            "  ![...document.styleSheets].some((other) => [...other.cssRules].some((m) => m.media &&"
            "  m.media.mediaText.includes('reduced-motion') && matchMedia(m.media.mediaText).matches"
            "  && [...m.cssRules].some((r) => r.selectorText == rule.selectorText &&"
            "  r.style.transform == 'none')))) out.push(rule.selectorText);"
            "return out")
        check(not moving, f"sight: no animation, transition or movement with reduced motion "
              f"{moving}")
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    finally:
        demo.stop()
        taps.stop()


def check_tones(driver):
    """The tones: off until turned on, kept across a reload, and a tone of its own for a call, a
    tap, a claim that holds and one refused."""
    demo = Demo(10, "en", "claims+taps")
    try:
        opened(driver, f"{demo.url}/card/17#key={demo.tell('key 17')}",
               FILLED + " && game.calls.length == 10")
        driver.execute_script("localStorage.removeItem('tombala-tones')")
        driver.refresh()
        wait_for(driver, FILLED)
        tones = driver.find_element(By.ID, "tones")
        check(tones.text == "Tones on" and tones.get_attribute("aria-pressed") == "false",
              "tones: off at first")
        tones.click()
        driver.refresh()
        check(wait_for(driver, FILLED + " && document.body.dataset.tones == 'on'"),
              "tones: kept on across a reload")
        heard = {}
        demo.tell("calls 11")
        wait_for(driver, "game.calls.length == 11 && " + DRAWN)
        heard["call"] = driver.execute_script("return document.body.dataset.tone")
        driver.find_element(By.CSS_SELECTOR, "#card button.mark").click()
        heard["mark"] = driver.execute_script("return document.body.dataset.tone")
        click_claim(driver, "holds")
        heard["holds"] = driver.execute_script("return document.body.dataset.tone")
        other = Demo(10, "en", "claims")
        try:
            opened(driver, f"{other.url}/card/9#key={other.tell('key 9')}",
                   FILLED + " && game.calls.length == 10")
            # Another room is another origin, which keeps its own choice.
            driver.find_element(By.ID, "tones").click()
            click_claim(driver, "refused")
            heard["refused"] = driver.execute_script("return document.body.dataset.tone")
        finally:
            other.stop()
        check(all((heard[name] or "").startswith(name + ":") for name in heard),
              f"tones: a call, a tap, a claim that holds and one refused each sound ({heard})")
        check(len({(tone or "").split(":", 1)[-1] for tone in heard.values()}) == 4,
              "tones: four tones, each of its own shape")
    finally:
        demo.stop()


driver = browser(390, 844, phone=True)
driver.set_script_timeout(60)
try:
    for language in ("en", "tr"):
        check_every_state(driver, language)
    check_announcements(driver)
    check_keyboard(driver)
    check_sight(driver)
    check_tones(driver)
finally:
    driver.quit()

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
