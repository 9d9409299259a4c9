#!/usr/bin/env python3
"""The card page's script time for one call: card 17 at 390x844 in headless Chromium against
tombala-call --serve on the seed 1 reference cards, with the sound, the tones and the status
region's announcements on; each of 40 calls timed from Chromium's timeline, the page's handler
of the stream's message plus the frame's draw it asks for and the timers it sets (the
announcement's among them; performance.measure around each),
and Chromium's own ScriptDuration over the call (CDP Performance.getMetrics). Prints the median
and the largest of each, in milliseconds; the goal is under 16 ms, one frame.

Usage: card_page_bench.py TOMBALA_CALL CARD_FILE"""

import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
from chromium_room import CHROMIUM, DRIVER, Caller, browser, free_port, wait_for  # noqa: E402

CALLER, CARDS = sys.argv[1:3]
CALLS = 40
if not CHROMIUM or not DRIVER:
    sys.exit("chromium or chromium-driver is not installed")

# Before the page's own scripts: each listener of a stream's message, each frame callback and
# each timer's callback, wrapped in a performance.measure of its own.
TIMED = """
(() => {
  const wrap = (name, callback) => function (...values) {
    const start = performance.now();
    try {
      return callback.apply(this, values);
    } finally {
      performance.measure(name, {start, end: performance.now()});
    }
  };
  const listen = EventSource.prototype.addEventListener;
  EventSource.prototype.addEventListener = function (type, callback, options) {
    return listen.call(this, type, type === 'message' ? wrap('message', callback) : callback,
                       options);
  };
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => frame(wrap('draw', callback));
  const later = window.setTimeout.bind(window);
  window.setTimeout = (callback, ...rest) => later(wrap('later', callback), ...rest);
})();
"""

folder = tempfile.mkdtemp()
port = free_port()
caller = Caller(CALLER, port, ["--seed", "7", "--log", os.path.join(folder, "bench.log"), CARDS])
phone = browser(390, 844, phone=True)
try:
    phone.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIMED})
    phone.execute_cdp_cmd("Performance.enable", {})
    url = f"http://127.0.0.1:{port}/card/17"
    phone.get(url)
    phone.execute_script("localStorage.setItem('tombala-sound', 'on');"
                         "localStorage.setItem('tombala-tones', 'on')")
    phone.get(url)
    wait_for(phone, "document.body.dataset.sound == 'on' && document.body.dataset.tones == 'on'")
    handler = []
    script = []
    for call in range(1, CALLS + 1):
        phone.execute_script("performance.clearMeasures()")
        told = phone.execute_script("return document.getElementById('said').textContent")
        before = {m["name"]: m["value"] for m in
                  phone.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
        caller.call_through(call)
        wait_for(phone, f"game.calls.length == {call} && "
                        "document.body.dataset.lastId == String(game.lastId) && "
                        f"document.getElementById('said').textContent != {told!r}")
        after = {m["name"]: m["value"] for m in
                 phone.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
        handler.append(phone.execute_script(
            "return performance.getEntriesByType('measure').reduce((sum, m) => sum + m.duration,"
            " 0)"))
        script.append(1000 * (after["ScriptDuration"] - before["ScriptDuration"]))
    print("per call:", " ".join(f"{h:.1f}" for h in handler))
    print(f"== the card page at 390x844, sound, tones and announcements on: {CALLS} calls")
    print(f"handler, draw and timers: median {statistics.median(handler):.2f} ms, "
          f"largest {max(handler):.2f} ms")
    print(f"Chromium's script time over a call: median {statistics.median(script):.2f} ms, "
          f"largest {max(script):.2f} ms (goal: under 16 ms)")
finally:
    phone.quit()
    caller.stop()
