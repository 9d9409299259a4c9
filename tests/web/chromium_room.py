"""What the browser tests share: Chromium started for pages on loopback only, waiting for a
page's state, tombala-call --serve driven through a pipe, and the tally of checks."""

import os
import shutil
import socket
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Caller:
    """tombala-call --serve on the seeded game, its commands typed through a pipe."""

    def __init__(self, caller, port, arguments, environment=None):
        """`caller` is the program; `port` is --serve's value; None serves as the log says (--resume alone). The
        addresses announced are read, and the line after them."""
        serve = [] if port is None else ["--serve", str(port)]
        self.process = subprocess.Popen(
            [caller] + serve + arguments, env=environment,
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.announced = [self.process.stdout.readline()]
        while True:
            line = self.process.stdout.readline()
            self.announced.append(line)
            if not line.startswith(("  http://", "  https://")):
                break
        self.calls = 0

    def type(self, line, answers=1):
        """Types one command and reads the lines it answers with."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        return [self.process.stdout.readline() for _ in range(answers)]

    def call_through(self, calls):
        while self.calls < calls:
            line = self.type("")[0]
            while not line.startswith(("Call ", "Çekiliş ")):
                line = self.process.stdout.readline()
            self.calls += 1

    def stop(self):
        self.process.stdin.close()
        self.process.stdout.read()
        return self.process.wait(timeout=20)


def browser(width, height, phone=False, strict_autoplay=False, extra_arguments=()):
    """Chromium at a viewport of `width` x `height`; `extra_arguments` go after its own flags,
    as --ignore-certificate-errors for a server with a certificate of its own making."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    if strict_autoplay:
        # As a TV's browser after a reload: no sound before a tap on the page.
        options.add_argument("--autoplay-policy=document-user-activation-required")
    # Nothing but the pages on loopback: no updates, sync, metrics or lookups of other hosts,
    # and a profile of its own. The sandbox cannot start as root, so only root goes without it.
    profile = tempfile.mkdtemp(prefix="chromium-")
    arguments = ["--headless=new", "--disable-gpu", "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-quic", "--disable-domain-reliability",
                 "--disable-features=MediaRouter,OptimizationHints,AutofillServerCommunication",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1, EXCLUDE localhost",
                 f"--user-data-dir={profile}", f"--window-size={max(width, 600)},{height}"]
    if os.geteuid() == 0:
        arguments.append("--no-sandbox")
    arguments.extend(extra_arguments)
    for argument in arguments:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    # The viewport of a TV or a phone, exactly (a window is never narrower than 500 pixels).
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})
    return driver


def wait_for(driver, script, timeout=20):
    """Waits until the JavaScript expression `script` is true; whether it became so."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if driver.execute_script("return " + script):
            return True
        time.sleep(0.05)
    return False
