#!/usr/bin/env python3
"""A room that takes claims, in headless Chromium against room_demo (its claims and its players'
marking on): the card's key from the link's fragment kept across a reload, nothing of the card
in the page without its key, a wrong key asked for again, a claim sent and its answer shown, the
numbers tapped kept across a reload and forgotten at the next game, the card page's sound
button, and a phone that has shown its key playing on through a flood of wrong keys while one
that comes during it waits; the card page with its claim buttons is looked at in screens/.

Usage: claims_browser_test.py ROOM_DEMO SCREENSHOT_FOLDER. Exits 77 (skipped) when
python3-selenium, chromium or chromium-driver is not installed."""

import os
import subprocess
import sys
import urllib.error
import urllib.request

try:
    from selenium.webdriver.common.by import By
    from chromium_room import CHROMIUM, DRIVER, browser, check, failures, wait_for
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

DEMO, SCREENS = sys.argv[1:3]
if not CHROMIUM or not DRIVER:
    print("chromium or chromium-driver is not installed")
    sys.exit(77)
os.makedirs(SCREENS, exist_ok=True)


class Demo:
    """room_demo with `room` ("claims", "claims+taps"), told what to post through its input."""

    def __init__(self, calls, room):
        self.process = subprocess.Popen(
            [DEMO, "0", str(calls), "-", "seed-1-40-cards.txt", "game 1", room],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[1])
        self.url = f"http://127.0.0.1:{self.port}"

    def tell(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        return self.process.stdout.readline().split()[1]

    def key(self, card):
        return self.tell(f"key {card}")

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=20)


def fetch(url, headers=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {})) as reply:
            return reply.status, reply.read().decode()
    except urllib.error.HTTPError as error:
        return error.code, error.read().decode()


FILLED = "document.querySelectorAll('#card td[data-n]').length == 15"


def check_claims():
    demo = Demo(30, "claims")
    phone = browser(390, 844, phone=True)
    other = browser(390, 844, phone=True)
    try:
        key = demo.key(17)
        status, data = fetch(demo.url + "/card/17/data", {"X-Card-Key": key})
        check(status == 200, "the card's data for its key")
        import json
        numbers = [n for row in json.loads(data)["grid"] for n in row if n != 0]
        status, page = fetch(demo.url + "/card/17")
        check(status == 200 and "data-n=" not in page and
              not any(f">{n}<" in page for n in numbers),
              "nothing of the card's numbers in the page without its key")
        check(fetch(demo.url + "/card/17/data")[0] == 404, "the data without a key is a 404")

        phone.get(f"{demo.url}/card/17#key={key}")
        check(wait_for(phone, FILLED), "the card filled for the key of the link")
        check(phone.execute_script("return location.hash") == "", "the key taken out of the address")
        check(all(f"data-n=\"{n}\"" in phone.page_source for n in numbers[:3]),
              "the card's own numbers shown")
        phone.refresh()
        check(wait_for(phone, FILLED), "the key kept across a reload")
        check(wait_for(phone, "document.querySelectorAll('#claims button.claim').length == 2"),
              "a button for each open prize")
        names = [b.text for b in phone.find_elements(By.CSS_SELECTOR, "#claims button.claim")]
        check(names == ["Second çinko!", "Tombala!"], f"the buttons name the open prizes: {names}")
        phone.save_screenshot(os.path.join(SCREENS, "claims-card-390x844.png"))
        phone.find_elements(By.CSS_SELECTOR, "#claims button.claim")[0].click()
        check(wait_for(phone, "document.getElementById('claim-answer').textContent == "
                              "'Card 17 has second-cinko on call 30'"),
              "the claim sent with its prize and call, and the answer shown")
        check(wait_for(phone, "document.getElementById('claim-answer').classList.contains('holds')"),
              "an answer that holds shown as such")
        phone.save_screenshot(os.path.join(SCREENS, "claims-answer-390x844.png"))
        for _ in range(6):
            phone.find_elements(By.CSS_SELECTOR, "#claims button.claim")[1].click()
        check(wait_for(phone, "document.getElementById('claim-answer').textContent == "
                              "'Too many claims: wait a moment.'"),
              "beyond the card's bound: wait a moment")

        sound = phone.find_element(By.ID, "sound")
        check(sound.text == "Sound on", "the card page's sound button")
        sound.click()
        check(wait_for(phone, "document.body.dataset.sound == 'on'"), "sound turned on on the card page")

        other.get(f"{demo.url}/card/18#key=0000-0000")
        check(wait_for(other, "!document.getElementById('key-refused').hidden"),
              "a wrong key asked for again, with why")
        check(other.execute_script("return document.querySelectorAll('#card td[data-n]').length") == 0,
              "nothing of the card shown for a wrong key")
        field = other.find_element(By.ID, "key")
        field.send_keys(demo.key(18).lower().replace("-", ""))
        other.find_element(By.CSS_SELECTOR, "#key-form button").click()
        check(wait_for(other, FILLED), "the key typed, in lower case without its dash")
        check(wait_for(other, "document.getElementById('key-form').hidden"), "the form gone")
    finally:
        phone.quit()
        other.quit()
        demo.stop()


def check_taps():
    demo = Demo(10, "claims+taps")
    phone = browser(390, 844, phone=True)
    try:
        phone.get(f"{demo.url}/card/17#key={demo.key(17)}")
        check(wait_for(phone, FILLED), "the card filled where the players mark")
        check(wait_for(phone, "document.body.dataset.lastId > 0"), "the game taken in")
        marked = "document.querySelectorAll('#card td.called').length"
        check(phone.execute_script("return " + marked) == 0, "nothing marked by the page itself")
        cells = phone.find_elements(By.CSS_SELECTOR, "#card td[data-n]")
        cells[0].click()
        cells[6].click()
        check(wait_for(phone, marked + " == 2"), "the numbers tapped marked")
        check("Row 1: needs 4" in phone.find_element(By.ID, "needs").text,
              "the row's needs count the taps")
        phone.refresh()
        check(wait_for(phone, FILLED) and wait_for(phone, marked + " == 2"),
              "the taps kept across a reload")
        demo.tell("next")
        check(wait_for(phone, "document.getElementById('title').textContent.startsWith('Game 2')"),
              "the next game on the page")
        check(wait_for(phone, marked + " == 0"), "the taps forgotten at the next game")
        phone.refresh()
        check(wait_for(phone, FILLED) and wait_for(phone, "document.body.dataset.lastId > 0") and
              phone.execute_script("return " + marked) == 0, "and after a reload too")
    finally:
        phone.quit()
        demo.stop()


def check_flood():
    """A phone that has shown its key plays on through a flood of wrong keys from many
    addresses; a phone that comes during it waits, told so."""
    demo = Demo(30, "claims")
    phone = browser(390, 844, phone=True)
    late = browser(390, 844, phone=True)
    try:
        phone.get(f"{demo.url}/card/17#key={demo.key(17)}")
        check(wait_for(phone, FILLED), "the card filled for the key of the link")
        cookies = {c["name"]: c for c in phone.get_cookies()}
        kept = cookies.get("tombala-card-17", {})
        check(kept.get("httpOnly") is True and kept.get("sameSite") == "Strict" and
              kept.get("path") == "/", f"the card's token kept as a cookie: {kept.keys()}")
        check(phone.execute_script("return document.cookie") == "",
              "the token out of the page script's reach")
        # Through the proxy's header, as nginx passes each guest's address on.
        answers = [fetch(demo.url + "/card/4/data",
                         {"X-Card-Key": "ZZZZ-ZZZZ", "X-Real-IP": f"10.9.{i // 250}.{i % 250 + 1}"})[0]
                   for i in range(300)]
        check(answers.count(404) == 60 and answers.count(429) == 240,
              f"the room's bound holds: {answers.count(404)} judged")
        check(wait_for(phone, "document.querySelectorAll('#claims button.claim').length == 2"),
              "the buttons still there")
        phone.find_elements(By.CSS_SELECTOR, "#claims button.claim")[0].click()
        check(wait_for(phone, "document.getElementById('claim-answer').textContent == "
                              "'Card 17 has second-cinko on call 30'"),
              "the phone that joined before claims through the flood")
        phone.refresh()
        check(wait_for(phone, FILLED), "and gets its card again after a reload")
        late.get(f"{demo.url}/card/18#key={demo.key(18)}")
        check(wait_for(late, "document.getElementById('key-refused').textContent == "
                             "'Too many claims: wait a moment.'"),
              "a phone that comes during the flood is told to wait")
        check(late.find_element(By.ID, "key").get_attribute("value") == demo.key(18),
              "its key kept in the field to try again")
        late.save_screenshot(os.path.join(SCREENS, "claims-wait-390x844.png"))
    finally:
        phone.quit()
        late.quit()
        demo.stop()


check_claims()
check_taps()
check_flood()

print(f"{len(failures)} failed" if failures else "all passed")
sys.exit(1 if failures else 0)
