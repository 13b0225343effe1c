#!/usr/bin/env python3
"""A faulty all-day soak (scripts/drill soak).

    soak.py QUORVEX_CLI QUORVEX_SIM WORK [SEED]

A simulated day of three venues is imported and collected headless with the
stepped clock (--speed max), while the feed's faults.txt switches service
faults on and off at random moments of the day: odds opens refused, reads
failing in the middle of a cycle, the status and the results and change opens
failing, slow reads, and opens answered "another read cycle is open" (what a
fetch started while one runs meets). Each fault is in force in a window of the
service's own clock, so the windows are exact.

Resident memory of the collector is sampled at every simulated minute that its
error log or output reveals, and at least every 50 ms.

At the end it checks, with its own reading of the feed, not the program's
counts: every snapshot that a fetch outside the fault windows saw as the
newest of its race and kind, and that the admission rule admits after the
snapshot stored before it, is stored; nothing is stored that no fetch could
have seen; every fault window left its error in ErrorLog.txt; every record file
is whole; memory after the morning is flat (the slope is printed).
Prints one line per check ("ok ..." / "FAIL ...")."""

import glob
import os
import random
import re
import subprocess
import sys
import threading
import time

CLI, SIM, WORK = sys.argv[1:4]
SEED = int(sys.argv[4]) if len(sys.argv) > 4 else 7
HERE = os.path.dirname(os.path.abspath(__file__))
DAY = "20150605"
DAYNAME = "2015年06月05日"
ODDS = ["O1", "O2", "O3", "O4", "O5", "O6", "OA"]
SPACING_S, PRE_POST_T, EVERY = 10, 15, 2  # the defaults of Time/Second, AutoRdataGet2hasso, AutoRdataGet2


def check(name, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + name + ("" if not detail else "\n      " + str(detail)))
    sys.stdout.flush()


def minutes(hhmm):
    return int(hhmm[:2]) * 60 + int(hhmm[2:4])


def hm(m):
    return "%02d:%02d" % (m // 60, m % 60)


def feed_records(feed):
    """Odds records of the day by (race key, kind): [(reveal minute, order, hhmm, data kind)] and the
    change notices by race key: [(reveal minute, new post)]."""
    odds, changes = {}, {}
    folder = os.path.join(feed, "realtime", DAY)
    names = sorted(n for n in os.listdir(folder) if re.match(r"^\d{6}-.*\.txt$", n))
    order = 0
    for name in names:
        reveal = int(name[0:2]) * 3600 + int(name[2:4]) * 60 + int(name[4:6])
        for line in open(os.path.join(folder, name), "rb").read().split(b"\n"):
            line = line.rstrip(b"\r")
            if len(line) < 39 or line[11:19] != DAY.encode():
                continue
            kind, key = line[0:2].decode(), line[11:27].decode()
            order += 1
            if kind in ODDS:
                odds.setdefault((key, kind), []).append((reveal, order, line[31:35].decode(), line[2:3].decode()))
            elif kind == "TC":
                changes.setdefault(key, []).append((reveal, line[35:39].decode()))
    return odds, changes


def stored_minutes(home):
    out = {}
    for path in glob.glob(os.path.join(home, "Data", DAY, "*.nvO*")):
        kind = path[-2:]
        size = {"O1": 962, "O2": 2042, "O3": 2654, "O4": 4031, "O5": 12293, "O6": 83285, "OA": 693}[kind]
        data = open(path, "rb").read()
        short = os.path.basename(path)[:8]
        out[(short, kind)] = [data[i + 31:i + 35].decode() for i in range(0, len(data) - size + 1, size)]
    return out


def make_faults(rng, first, last):
    """Random fault windows over the day: [(from, to, kind, lines, loses)]."""
    kinds = [
        ("odds open refused", ["NVRTOpen 0B30 * -502"], True),
        ("one race's odds open refused", None, True),
        ("read error mid-cycle", ["NVRead 0B30 3 -502"], True),
        ("another read cycle open", ["NVRTOpen 0B30 * -202"], True),
        ("status and results/changes opens refused",
         ["NVStatus 1 -504", "NVRTOpen 0B12 * -504", "NVRTOpen 0B14 * -504"], False),
        ("slow reads", ["NVReadDelay 2"], False),
    ]
    windows = []
    m = first + rng.randint(5, 20)
    while m < last - 20:
        name, lines, loses = kinds[len(windows) % len(kinds)] if len(windows) < len(kinds) else rng.choice(kinds)
        length = rng.randint(4, 12)
        windows.append([m, m + length, name, lines, loses])
        m += length + rng.randint(10, 40)
    return windows


def main():
    rng = random.Random(SEED)
    feed, home = os.path.join(WORK, "soak-feed"), os.path.join(WORK, "soak-home")
    subprocess.run([SIM, "--out", feed, "--day", "2015-06-05", "--seed", str(SEED), "--venues", "3"],
                   check=True, stdout=subprocess.DEVNULL)
    code = subprocess.run([CLI, "--home", home, "--now", "2015-06-05T08:00:00", "import", "--feed", feed,
                           "--from", "2015-06-04"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
    check("soak: the day's cards imported", code == 0, code)
    races = {}
    ra = open(os.path.join(home, "Data", DAYNAME + ".nvRA"), "rb").read()
    for i in range(0, len(ra) - 1271, 1272):
        r = ra[i:i + 1270]
        races[r[11:27].decode()] = r[873:877].decode()
    odds, changes = feed_records(feed)
    posts = {k: sorted({p} | {c for _, c in changes.get(k, [])}) for k, p in races.items()}
    last_post = max(minutes(p) for ps in posts.values() for p in ps)

    # The fault windows; one race's open refused names a race that is fetched
    # for the whole window.
    windows = make_faults(rng, 9 * 60 + 15, last_post)
    lines = []
    for w in windows:
        if w[3] is None:
            listed = sorted(k for k, ps in posts.items() if min(minutes(p) for p in ps) + 15 >= w[1])
            w[3] = ["NVRTOpen 0B30 %s -502" % rng.choice(listed)] if listed else ["NVRTOpen 0B30 * -502"]
        lines += ["%s-%s %s" % (hm(w[0]), hm(w[1]), l) for l in w[3]]
    with open(os.path.join(feed, "faults.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

    # Collect, sampling the collector's resident memory.
    samples = []  # (simulated minute or None, rss kB)
    proc = subprocess.Popen([CLI, "--home", home, "--now", "2015-06-05T09:00:00", "--speed", "max", "collect",
                             "--feed", feed], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    seen = {"minute": 9 * 60}
    output = []

    def reader():
        for raw in proc.stdout:
            line = raw.decode("utf-8", "replace")
            output.append(line)
            # A fetch line begins with the simulated time: "09:15:00\todds\t...".
            t = re.match(r"^(\d\d):(\d\d):\d\d\t", line)
            if t:
                seen["minute"] = max(seen["minute"], int(t.group(1)) * 60 + int(t.group(2)))
    thread = threading.Thread(target=reader)
    thread.start()
    log_path = os.path.join(home, "ErrorLog.txt")
    started = time.time()
    while proc.poll() is None:
        try:
            rss = int(re.search(r"VmRSS:\s+(\d+)", open("/proc/%d/status" % proc.pid).read()).group(1))
            # The error log's newest entry also tells the simulated time.
            if os.path.exists(log_path):
                tail = open(log_path, "rb").read()[-200:].decode("cp932", "replace")
                for t in re.findall(r"】(\d\d):(\d\d):\d\d", tail):
                    seen["minute"] = max(seen["minute"], int(t[0]) * 60 + int(t[1]))
            samples.append((seen["minute"], rss))
        except (OSError, AttributeError):
            pass
        time.sleep(0.05)
    thread.join()
    elapsed = time.time() - started
    check("soak: the collector ran the day to its end (exit %d, %.0f s)" % (proc.returncode, elapsed),
          proc.returncode in (0, 1) and any(l.startswith("collected:") for l in output), "".join(output[-5:]))

    # Every admissible snapshot outside the fault windows is stored.
    stored = stored_minutes(home)
    losing = [(a, b) for a, b, _, _, loses in windows if loses]

    def in_fault(t):
        # A window holds the fetches from its first minute to the minute before its end.
        return any(a <= t < b for a, b in losing)
    missing = extra = skipped = 0
    expected_set = set()
    missing_list, extra_list = [], []
    for key, post in sorted(races.items()):
        for kind in ODDS:
            recs = sorted(odds.get((key, kind), []), key=lambda r: (r[0], r[1]))
            got = stored.get((key[8:], kind), [])
            got_minutes = sorted(set(minutes(h) for h in got))
            seen_minutes = set()
            t = 9 * 60 + 15
            while t <= 21 * 60 + 31:
                # The race is fetched while post + 15 has not passed, by every post it may have had.
                listed = {t <= minutes(p) + 15 for p in posts[key]}
                if listed == {True}:
                    newest = [r for r in recs if r[0] <= t * 60]
                    if newest:
                        r = newest[-1]
                        a = minutes(r[2])
                        seen_minutes.add(a)
                        if r[3] in "09" or in_fault(t):
                            skipped += 1
                        else:
                            before = [m for m in got_minutes if m < a]
                            admit = {(not before) or (a - before[-1] >= SPACING_S) or (minutes(p) - a < PRE_POST_T)
                                     for p in posts[key]}
                            if admit == {True} and (key, kind, a) not in expected_set:
                                expected_set.add((key, kind, a))
                                if a not in got_minutes:
                                    missing += 1
                                    missing_list.append("%s %s %s (fetch %s)" % (key, kind, r[2], hm(t)))
                            elif len(admit) > 1:
                                skipped += 1
                elif len(listed) > 1:
                    skipped += 1
                t += EVERY
            for m in got_minutes:
                if m not in seen_minutes:
                    extra += 1
                    extra_list.append("%s %s %s" % (key, kind, hm(m)))
            if len(got) != len(set(got)):
                extra += 1
                extra_list.append("%s %s: a minute stored twice" % (key, kind))
    total = sum(len(v) for v in stored.values())
    expected = len(expected_set)
    check("soak: every admissible snapshot outside the fault windows stored (%d expected by the feed, %d missing; "
          "%d snapshots stored in all; %d race-kind fetches in fault windows or undecidable skipped)"
          % (expected, missing, total, skipped), missing == 0 and expected > 0, missing_list[:5])
    check("soak: nothing stored that no fetch could have seen (%d)" % extra, extra == 0, extra_list[:5])

    # Every fault window left an error in the log (slow reads lose nothing and log nothing).
    log = open(log_path, "rb").read().decode("cp932", "replace") if os.path.exists(log_path) else ""
    logged = [int(h) * 60 + int(m) for h, m in re.findall(r"【エラー】(\d\d):(\d\d):\d\d", log)]
    unlogged = []
    # The results (every 10 minutes) and change (every 5) timers fetch from
    # the post time of the first race of the list less 40 and 70 minutes.
    first = minutes(races[sorted(races)[0]])
    results_end = max(18 * 60, last_post + 60)

    def timer_due(a, b):
        return any((t >= first - 70) or (t % 10 == 0 and first - 40 <= t <= results_end)
                   for t in range(a, b) if t % 5 == 0)
    for a, b, name, _, _ in windows:
        if name == "slow reads" or (name.startswith("status") and not timer_due(a, b)):
            continue
        if not any(a <= x < b for x in logged):
            unlogged.append("%s-%s %s" % (hm(a), hm(b), name))
    check("soak: %d faults injected in %d windows (%s), each in ErrorLog.txt (%d error entries)"
          % (sum(len(w[3]) for w in windows), len(windows),
             ", ".join(sorted({w[2] for w in windows})), len(logged)), not unlogged, unlogged)

    p = subprocess.run([sys.executable, os.path.join(HERE, "storecheck.py"), home], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT)
    check("soak: every record file whole", p.returncode == 0, p.stdout.decode(errors="replace"))

    # Memory: the slope of resident memory over simulated time after the morning.
    after = [(m, r) for m, r in samples if m is not None and m >= 12 * 60]
    peak = max(r for _, r in samples) if samples else 0
    final = samples[-1][1] if samples else 0
    if len(after) >= 10 and len({m for m, _ in after}) > 1:
        n = len(after)
        mx = sum(m for m, _ in after) / n
        my = sum(r for _, r in after) / n
        slope = sum((m - mx) * (r - my) for m, r in after) / sum((m - mx) ** 2 for m, _ in after)
        span = (max(m for m, _ in after) - min(m for m, _ in after)) / 60
        growth = slope * 60 * span
        check("soak: memory flat after the morning: slope %.1f kB per simulated hour over %.1f h "
              "(%.0f kB in all), peak %d kB, final %d kB, %d samples" % (slope * 60, span, growth, peak, final,
                                                                      len(samples)),
              growth < max(8192, 0.1 * my))
    else:
        check("soak: memory sampled after the morning", False, "%d samples after 12:00" % len(after))


if __name__ == "__main__":
    main()
