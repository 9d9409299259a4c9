#!/usr/bin/env python3
"""A room behind nginx over HTTPS, as docs/nginx-tombala.conf serves it to guests from far away:
that very file, its placeholders replaced, run by an nginx of the test's own (its prefix in a
scratch folder, listening on loopback) with a certificate made for the test, in front of
tombala-call --serve 127.0.0.1:PORT --public-url https://localhost:NGINXPORT on the seed 1
reference cards called in the order of seed 7. Chromium follows the board through the proxy,
an event stream read through it gets each call while it stays open, a claim's body is bounded,
plain HTTP is sent on to HTTPS, and with --claims a wrong key is refused through the proxy and
the card's own key (read with check at the terminal) gets the game's answer.

Usage: proxy_test.py TOMBALA_CALL DATA_FOLDER NGINX_SITE. Exits 77 (skipped) when nginx,
openssl, chromium, chromium-driver or python3-selenium is not installed."""

import http.client
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

try:
    from selenium.webdriver.common.by import By
    from chromium_room import CHROMIUM, DRIVER, Caller, browser, check, failures, free_port, wait_for
except ImportError:
    print("python3-selenium is not installed")
    sys.exit(77)

CALLER, DATA, SITE = sys.argv[1:4]
# Debian puts nginx in /usr/sbin, which an ordinary user's PATH may lack.
NGINX = shutil.which("nginx") or shutil.which("nginx", path="/usr/sbin:/sbin")
OPENSSL = shutil.which("openssl")
if not NGINX or not OPENSSL or not CHROMIUM or not DRIVER:
    print("nginx, openssl, chromium or chromium-driver is not installed")
    sys.exit(77)

ORDER = next(list(map(int, line.split(":")[1].split()))
             for line in open(os.path.join(DATA, "call-orders.txt"))
             if line.startswith("7:"))
# The test's own certificate: its clients take it without checking.
UNCHECKED = ssl.create_default_context()
UNCHECKED.check_hostname = False
UNCHECKED.verify_mode = ssl.CERT_NONE


def replaced(text, old, new):
    """`text` with `old` replaced; a placeholder that the site no longer has fails the test."""
    if old not in text:
        sys.exit(f"FAIL {SITE} no longer has {old!r}")
    return text.replace(old, new)


def nginx_config(prefix, https_port, http_port, caller_port):
    """The site on loopback ports with the test's certificate, inside a main configuration that
    keeps every file nginx writes under `prefix`; the path of that configuration."""
    site = open(SITE).read()
    site = replaced(site, "listen 443 ssl http2;", f"listen 127.0.0.1:{https_port} ssl http2;")
    site = replaced(site, "listen [::]:443 ssl http2;", "")
    site = replaced(site, "listen 80;", f"listen 127.0.0.1:{http_port};")
    site = replaced(site, "listen [::]:80;", "")
    site = replaced(site, "/etc/letsencrypt/live/tombala.example.org/fullchain.pem",
                    os.path.join(prefix, "cert.pem"))
    site = replaced(site, "/etc/letsencrypt/live/tombala.example.org/privkey.pem",
                    os.path.join(prefix, "key.pem"))
    site = replaced(site, "server_name tombala.example.org;", "server_name localhost;")
    site = replaced(site, "127.0.0.1:8090", f"127.0.0.1:{caller_port}")
    with open(os.path.join(prefix, "site.conf"), "w") as out:
        out.write(site)
    temp = {name: os.path.join(prefix, name) for name in
            ("client_body_temp", "proxy_temp", "fastcgi_temp", "uwsgi_temp", "scgi_temp")}
    # As root nginx would run its workers as nobody, who cannot enter the scratch folder.
    user = "user root;\n" if os.geteuid() == 0 else ""
    main = f"""{user}daemon off;
worker_processes 1;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 64; }}
http {{
    access_log {prefix}/access.log;
    client_body_temp_path {temp['client_body_temp']};
    proxy_temp_path {temp['proxy_temp']};
    fastcgi_temp_path {temp['fastcgi_temp']};
    uwsgi_temp_path {temp['uwsgi_temp']};
    scgi_temp_path {temp['scgi_temp']};
    include {prefix}/site.conf;
}}
"""
    path = os.path.join(prefix, "nginx.conf")
    with open(path, "w") as out:
        out.write(main)
    return path


def wait_for_port(port, process, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline and process.poll() is None:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def wait_for_calls(driver, calls):
    return wait_for(driver, "document.getElementById('latest').textContent == "
                    f"'{ORDER[calls - 1]}' && document.querySelectorAll("
                    f"'#numbers td.called, #numbers td.latest').length == {calls}")


def post(url, body):
    """POSTs `body` through the proxy; the status and the body of the answer."""
    request = urllib.request.Request(url, data=body, method="POST",
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, context=UNCHECKED, timeout=20) as response:
            return response.status, response.read().decode()
    except urllib.error.HTTPError as refusal:
        return refusal.code, refusal.read().decode()


def read_until_call(stream, call):
    """Reads the event stream until the event of call `call`; whether it came."""
    try:
        while True:
            line = stream.readline()
            if not line:
                return False
            if line.startswith(b"data: ") and json.loads(line[6:]).get("call") == call and \
                    json.loads(line[6:]).get("type") == "call":
                return True
    except (TimeoutError, socket.timeout):
        return False


def main():
    prefix = tempfile.mkdtemp(prefix="nginx-")
    made = subprocess.run([OPENSSL, "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                           "-subj", "/CN=localhost", "-keyout", os.path.join(prefix, "key.pem"),
                           "-out", os.path.join(prefix, "cert.pem")], capture_output=True, text=True)
    if made.returncode != 0:
        sys.exit("FAIL openssl made no certificate: " + made.stderr)
    https_port, http_port, caller_port = free_port(), free_port(), free_port()
    config = nginx_config(prefix, https_port, http_port, caller_port)
    error_log = os.path.join(prefix, "error.log")
    nginx = [NGINX, "-p", prefix, "-c", config, "-e", error_log]
    tested = subprocess.run(nginx + ["-t"], capture_output=True, text=True)
    check(tested.returncode == 0, f"nginx takes the site ({tested.stderr.strip()})")
    if tested.returncode != 0:
        return

    public = f"https://localhost:{https_port}"
    # A copy of the cards, so that a secret made for their keys lands in the scratch folder.
    cards = shutil.copy(os.path.join(DATA, "seed-1-40-cards.txt"), prefix)
    caller = Caller(CALLER, f"127.0.0.1:{caller_port}",
                    ["--public-url", public, "--seed", "7", "--log", os.path.join(prefix, "g.log"),
                     "--claims", "--new-keys", cards])
    check(caller.announced[1].strip() == public + "/",
          f"tombala-call announces the public address ({caller.announced})")
    server = subprocess.Popen(nginx)
    tv = None
    try:
        check(wait_for_port(https_port, server), f"nginx listens on {https_port}")
        tv = browser(1280, 720, extra_arguments=["--ignore-certificate-errors"])
        caller.call_through(2)
        tv.get(public + "/")
        check(wait_for_calls(tv, 2), "through nginx: the board shows the calls so far")
        join = tv.find_elements(By.CSS_SELECTOR, "#join .url")
        shown = join[0].text if join else tv.find_element(By.ID, "join").text
        # Not http://localhost/card, the Host that nginx passes on.
        check(shown == public + "/card", f"through nginx: the board's join address ({shown!r})")
        for calls in (3, 4, 5):
            caller.call_through(calls)
            check(wait_for_calls(tv, calls), f"through nginx: the board shows call {calls} live")

        # An event stream of its own: call 6 reaches it while it stays open, so nginx holds
        # nothing back (a buffered stream would bring it only once the response ended).
        try:
            with urllib.request.urlopen(public + "/events", context=UNCHECKED,
                                        timeout=20) as stream:
                check(stream.headers.get("Content-Type", "").startswith("text/event-stream"),
                      f"through nginx: /events is an event stream ({stream.headers})")
                check(read_until_call(stream, 5), "through nginx: the stream begins with the game")
                caller.call_through(6)
                check(read_until_call(stream, 6),
                      "through nginx: call 6 arrives on the open stream")
        except (TimeoutError, urllib.error.URLError) as failure:
            check(False, f"through nginx: /events answers ({failure})")
        check(wait_for_calls(tv, 6), "through nginx: the board shows call 6")

        check(post(public + "/claim", b"{" + b" " * 2048 + b"}")[0] == 413,
              "through nginx: a claim's body beyond 1 KiB is refused (413)")
        wrong = json.dumps({"card": 17, "key": "AAAA-AAAA", "prize": "first-cinko",
                            "call": 6}).encode()
        check(post(public + "/claim", wrong)[0] == 404,
              "through nginx: a claim with a wrong key is refused (404)")
        # The card's key as the terminal shows it: "Key X67E-XWWA" after the card's title.
        key = caller.type("check 17", answers=5)[1].split()[-1]
        right = json.dumps({"card": 17, "key": key, "prize": "first-cinko", "call": 6}).encode()
        status, body = post(public + "/claim", right)
        try:
            answer = json.loads(body)
        except ValueError:
            answer = {}
        # None of card 17's numbers is among the first six of seed 7.
        check(status == 200 and answer.get("holds") is False and
              answer.get("message", "").startswith("Card 17 has no first çinko"),
              f"through nginx: the card's own key gets the game's answer ({status} {body!r})")

        plain = http.client.HTTPConnection("127.0.0.1", http_port, timeout=20)
        plain.request("GET", "/card/17", headers={"Host": "localhost"})
        moved = plain.getresponse()
        check(moved.status == 301 and moved.getheader("Location") == "https://localhost/card/17",
              f"plain HTTP is sent on to HTTPS ({moved.status} {moved.getheader('Location')})")
        plain.close()
    finally:
        if tv is not None:
            tv.quit()
        check(caller.stop() == 0, "tombala-call ends with status 0")
        if server.poll() is None:
            server.send_signal(signal.SIGQUIT)  # nginx's graceful stop
            server.wait(timeout=20)
    if failures and os.path.exists(error_log):
        print("nginx's error log:\n" + open(error_log).read())


main()
print(f"{len(failures)} failed" if failures else "proxy test passed")
sys.exit(1 if failures else 0)
