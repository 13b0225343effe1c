#!/usr/bin/env python3
"""Hostile inputs (scripts/drill hostile): the built quorvex-cli over a table of
hostile feed records, damaged store files and damaged settings files.

    hostile.py QUORVEX_CLI QUORVEX_SIM WORK     (WORK/feed: a simulated day)

Every case runs in its own folder WORK/<case>/: the feed beside a box that
holds the base folder. For every case it checks:
  - no crash: every run ends with status 0, 1 or 2 and no sanitizer report;
  - no write outside the base folder: nothing in the case folder outside the
    base folder changes, and nothing appears at the absolute paths the case
    points at;
  - a clear error naming the file and the record, where one is due;
  - nothing stored that the readers cannot read: every record file whole
    (scripts/storecheck.py) and every race of the day shown by the readers;
  - every other record processed: the record files equal those of the same
    runs over the undamaged input, but for the files the case may change.
Prints one line per check; "N passed, M failed" is left to the caller, which
counts the lines beginning with "ok" and "FAIL"."""

import hashlib
import os
import random
import shutil
import subprocess
import sys

CLI, SIM, WORK = sys.argv[1:4]
HERE = os.path.dirname(os.path.abspath(__file__))
DAY = "20150605"
DAYNAME = "2015年06月05日"
SIZES = {"RA": 1272, "SE": 555, "HR": 719, "O1": 962, "O2": 2042, "O6": 83285, "TC": 45}
results = {"passed": 0, "failed": 0}


def check(name, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + name + ("" if ok or not detail else "\n      " + str(detail)))
    sys.stdout.flush()


def run(home, now, *args, feed=None):
    cmd = [CLI, "--home", home, "--now", now] + list(args)
    if feed:
        cmd += ["--feed", feed]
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    return p.returncode, p.stdout.decode("utf-8", "replace") + p.stderr.decode("utf-8", "replace")


def rec(kind, key, fill=b" ", data_kind=b"1"):
    r = bytearray(fill * (SIZES[kind] - 2))
    r[0:2] = kind.encode()
    r[2:3] = data_kind
    r[3:11] = b"20150604"
    r[11:27] = key
    return r


def listing(folder, skip):
    """Every path below folder (but those below skip) with its size and hash."""
    out = {}
    for d, dirs, files in os.walk(folder):
        dirs[:] = [x for x in dirs if os.path.join(d, x) not in skip]
        for f in files + dirs:
            p = os.path.join(d, f)
            if p in skip:
                continue
            if os.path.isfile(p) and not os.path.islink(p):
                out[p] = hashlib.sha256(open(p, "rb").read()).hexdigest()
            else:
                out[p] = "dir"
    return out


def state(home, exclude=()):
    """The record files of a base folder, by path inside it."""
    out = {}
    for sub in ("Data", "CHG"):
        for d, _, files in os.walk(os.path.join(home, sub)):
            for f in files:
                p = os.path.join(d, f)
                rel = os.path.relpath(p, home)
                # A quarantine file holds what a rewrite left out; the
                # record files themselves are compared.
                if any(x in rel for x in exclude) or not os.path.isfile(p) or f.endswith(".damaged"):
                    continue
                out[rel] = hashlib.sha256(open(p, "rb").read()).hexdigest()
    return out


def readers(home, races, damaged):
    """Every race of the day through the readers: (ok, detail). A reader may
    refuse only with an error that names a file left damaged."""
    def refused_clearly(out):
        # The file named, or the race named as one that lacks its data when
        # its race or runner records are the damaged ones.
        return any(os.path.basename(p) in out for p in damaged) or (
            "データが不十分です" in out and any(p.endswith((".nvSEr", ".nvRA")) for p in damaged))
    code, out = run(home, "2015-06-05T23:30:00", "races", DAY)
    if code != 0 and not (code == 1 and refused_clearly(out)):
        return False, "races: exit %d: %s" % (code, out[-300:])
    for n in range(races):
        for view in (["show", "racecard"], ["show", "snapshots"], ["show", "payouts"], ["show", "model"]):
            code, out = run(home, "2015-06-05T23:30:00", *(view + [DAY, "#%d" % n]))
            if crashed(out) or (code != 0 and not (code == 1 and refused_clearly(out))):
                return False, "%s #%d: exit %d: %s" % (" ".join(view), n, code, out[-300:])
    return True, ""


def damaged_files(case):
    """The files of the base folder that the damage left as it made them."""
    out = []
    for p, digest in case.damaged.items():
        if os.path.isdir(p) or (os.path.isfile(p) and digest == hashlib.sha256(open(p, "rb").read()).hexdigest()):
            out.append(p)
    return out


def crashed(out):
    return "Sanitizer" in out or "runtime error:" in out or "Segmentation" in out


class Case:
    def __init__(self, name):
        self.name = name
        self.folder = os.path.join(WORK, "cases", name.replace(" ", "-").replace("/", "_"))
        self.box = os.path.join(self.folder, "box")
        self.home = os.path.join(self.box, "home")
        self.feed = os.path.join(self.folder, "feed")
        os.makedirs(self.box)
        shutil.copytree(os.path.join(WORK, "feed"), self.feed)
        self.damaged = {}


def steps(home, feed):
    """The writers over a day: import, then the three fetches. [(code, out)]"""
    return [
        run(home, "2015-06-05T08:00:00", "import", "--from", "2015-06-04", feed=feed),
        run(home, "2015-06-05T11:00:00", "fetch", "odds", DAY, feed=feed),
        run(home, "2015-06-05T23:00:00", "fetch", "results", DAY, feed=feed),
        run(home, "2015-06-05T23:00:00", "fetch", "changes", DAY, feed=feed),
    ]


def judge(case, outs, expect_error=None, exclude=(), escapes=(), reference=None, races=3):
    """The five checks of a case whose runs are done."""
    codes = [c for c, _ in outs]
    text = "\n".join(o for _, o in outs)
    log = os.path.join(case.home, "ErrorLog.txt")
    if os.path.isfile(log):
        text += open(log, "rb").read().decode("cp932", "replace")
    ok = all(c in (0, 1, 2) for c in codes) and not crashed(text)
    check("%s: no crash (exit %s)" % (case.name, ",".join(map(str, codes))), ok, text[-400:])
    results["passed" if ok else "failed"] += 1
    outside = listing(case.folder, {case.home})
    ok = outside == case.before and not any(os.path.lexists(p) for p in escapes)
    check("%s: nothing written outside the base folder" % case.name, ok,
          "changed: %s" % sorted(set(outside.items()) ^ set(case.before.items()))[:3])
    results["passed" if ok else "failed"] += 1
    if expect_error:
        ok = 1 in codes and all(word in text for word in expect_error)
        check("%s: exit 1 and an error naming %s" % (case.name, " and ".join(expect_error)), ok,
              [l for l in text.splitlines() if "エラー" in l or "不正" in l or "でき" in l][:4] or text[-400:])
        results["passed" if ok else "failed"] += 1
    # A damaged file that no writer touched is the case's own input, not
    # something the program stored.
    left = damaged_files(case)
    p = subprocess.run([sys.executable, os.path.join(HERE, "storecheck.py"), case.home, "strict"] + left,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    ok, detail = p.returncode == 0, p.stdout.decode(errors="replace")
    if ok:
        ok, detail = readers(case.home, races, left)
    check("%s: every stored file whole and read by the readers" % case.name, ok, detail)
    results["passed" if ok else "failed"] += 1
    if reference is not None:
        mine, theirs = state(case.home, exclude), state(reference, exclude)
        ok = mine == theirs
        diff = sorted(set(mine.items()) ^ set(theirs.items()))
        check("%s: every other record processed (record files equal the undamaged run)" % case.name, ok,
              "differs: %s" % [d[0] for d in diff][:4])
        results["passed" if ok else "failed"] += 1


def feed_case(name, setup=None, realtime=None, expect_error=None, exclude=(), escapes=(), dirs=()):
    """A sound feed with hostile files added; the four writers run over it."""
    case = Case(name)
    if setup is not None:
        with open(os.path.join(case.feed, "setup", "20150604190000-hostile.txt"), "wb") as f:
            f.write(setup)
    if realtime is not None:
        with open(os.path.join(case.feed, "realtime", DAY, "110000-zz-hostile.txt"), "wb") as f:
            f.write(realtime)
    for d in dirs:
        os.makedirs(os.path.join(case.feed, d))
    case.before = listing(case.folder, {case.home})
    outs = steps(case.home, case.feed)
    judge(case, outs, expect_error, exclude, escapes, os.path.join(WORK, "reference"))


def store_case(name, damage, commands, expect_error=None, exclude=(), escapes=(), compare=True):
    """The undamaged day's base folder, damaged, then readers and writers."""
    case = Case(name)
    shutil.copytree(os.path.join(WORK, "reference"), case.home)
    before = listing(case.home, set())
    damage(case.home)
    after = listing(case.home, set())
    case.damaged = {p: d for p, d in after.items() if before.get(p) != d}
    case.before = listing(case.folder, {case.home})
    outs = [run(case.home, now, *args, feed=case.feed if feed else None) for now, args, feed in commands]
    judge(case, outs, expect_error, exclude, escapes, os.path.join(WORK, "reference") if compare else None)


def write(path, content):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)


def main():
    # WORK/feed: the drill's simulated day (one venue, 3 races, seed 3).
    reference = os.path.join(WORK, "reference")
    outs = steps(reference, os.path.join(WORK, "feed"))
    ok = [c for c, _ in outs] == [0, 0, 0, 0]
    check("the undamaged day: import and the three fetches exit 0", ok, "\n".join(o[-300:] for _, o in outs))
    results["passed" if ok else "failed"] += 1
    if not ok:
        return
    first = open(os.path.join(reference, "Data", DAYNAME + ".nvRA"), "rb").read()[:1270]
    key = first[11:27]  # race 1 of the day
    base = key[:14]     # day, venue, meeting, day number
    rng = random.Random(17)
    # The odds the fetch asks for are those of the race table; a hostile odds
    # record goes under the key of race 1 with the newest announcement time.
    o1 = bytearray(open(os.path.join(WORK, "feed", "realtime", DAY, sorted(
        f for f in os.listdir(os.path.join(WORK, "feed", "realtime", DAY)) if "odds" in f)[0]), "rb").read()[:960])

    # --- hostile feed records, each among the sound records of the day ------
    short = rec("RA", base + b"09")[:-1]
    feed_case("feed: race record one byte short", setup=bytes(short) + b"\r\n",
              expect_error=["20150604190000-hostile.txt", "1 件目", "長さ"])
    ra = rec("RA", key[:8] + b"../../09")
    ra[873:877] = b"1500"
    ra[881:883] = b"08"
    feed_case("feed: ../ in the race key", setup=bytes(ra) + b"\r\n",
              expect_error=["20150604190000-hostile.txt"], escapes=[os.path.join(WORK, "cases", "09")])
    ra = rec("RA", key[:8] + b"/tmp/q09")
    ra[873:877] = b"1500"
    ra[881:883] = b"08"
    se = rec("SE", key[:8] + b"/tmp/q09")
    se[28:30] = b"01"
    feed_case("feed: absolute path in the race key", setup=bytes(ra) + b"\r\n" + bytes(se) + b"\r\n",
              expect_error=["20150604190000-hostile.txt"], escapes=["/tmp/q09", "/tmp/q09.nvO1", "/tmp/q0"])
    ra = rec("RA", base + b"10")
    ra[873:877] = b"1a40"
    ra[881:883] = b"08"
    feed_case("feed: letters in the post time", setup=bytes(ra) + b"\r\n",
              expect_error=["20150604190000-hostile.txt", "10R"])
    tc = rec("TC", key)
    tc[27:35] = b"06050930"
    tc[35:39] = b"xx45"
    feed_case("feed: letters in a change notice's post time", realtime=bytes(tc) + b"\r\n",
              expect_error=["110000-zz-hostile.txt"])
    bad = bytearray(o1)
    bad[11:27] = key
    bad[27:35] = b"06051100"
    bad[45:49] = b"12a4"
    race1_o1 = (key[8:].decode() + ".nvO1",)
    feed_case("feed: letters in an odds field", realtime=bytes(bad) + b"\r\n",
              expect_error=["110000-zz-hostile.txt", "12a4"], exclude=race1_o1)
    bad = bytearray(o1)
    bad[11:27] = key
    bad[27:35] = b"0605ab00"
    feed_case("feed: letters in the announcement time", realtime=bytes(bad) + b"\r\n",
              expect_error=["110000-zz-hostile.txt"], exclude=race1_o1)
    ra = rec("RA", base + b"11")
    ra[873:877] = b"1500"
    ra[881:883] = b"08"
    ra[100] = 0x0D
    feed_case("feed: CR inside a race record", setup=bytes(ra) + b"\r\n",
              expect_error=["20150604190000-hostile.txt"])
    ra[100] = 0x0A
    feed_case("feed: LF inside a race record", setup=bytes(ra) + b"\r\n",
              expect_error=["20150604190000-hostile.txt", "長さ"])
    se = rec("SE", base + b"12")
    se[28:30] = b"01"
    se[40:76] = bytes([0xFF, 0x80, 0x00, 0xA0, 0x81, 0x0D] * 6)
    se[40 + 5] = 0x20  # no CR: invalid CP932 and NUL only
    feed_case("feed: invalid CP932 and NUL in a horse name", setup=bytes(se) + b"\r\n",
              exclude=(".nvSEr",))
    feed_case("feed: empty file", setup=b"", realtime=b"")
    noise = bytes(rng.getrandbits(8) for _ in range(4096)).replace(b"\n", b" ").replace(b"\r", b" ")
    huge = bytes(o1[:11]) + key + noise * 5000
    # The service answers -403 for a record longer than the buffer, which ends
    # that race's fetch: race 1's odds of that fetch are lost, the others not.
    feed_case("feed: huge file of one 20 MB line", realtime=huge, expect_error=["-403"],
              exclude=(key[8:].decode() + ".nvO",))
    feed_case("feed: directories where files should be",
              dirs=["setup/20150604200000-dir.txt", "realtime/%s/100100-dir.txt" % DAY])

    # --- damaged store files: the readers, then a writer on top ------------
    later = ("2015-06-05T13:00:00", ["fetch", "odds", DAY], True)
    results_fetch = ("2015-06-05T23:00:00", ["fetch", "results", DAY], True)
    odds_dir = os.path.join("Data", DAY)
    o1_files = sorted(f for f in os.listdir(os.path.join(reference, odds_dir)) if f.endswith(".nvO1"))

    def torn(home):
        p = os.path.join(home, odds_dir, o1_files[0])
        data = open(p, "rb").read()
        write(p, data[:-500])
    store_case("store: torn tail of a snapshot file", torn,
               [("2015-06-05T23:30:00", ["show", "snapshots", DAY, "#0"], False), later], compare=False)

    def line_end_inside(home):
        p = os.path.join(home, "Data", DAYNAME + ".nvRA")
        data = bytearray(open(p, "rb").read())
        data[1272 + 600] = 0x0A
        write(p, bytes(data))
    store_case("store: line end inside a race-day record", line_end_inside,
               [("2015-06-05T23:30:00", ["races", DAY], False), results_fetch])

    def garbage_runners(home):
        for f in os.listdir(os.path.join(home, "Data")):
            if f.endswith(".nvSEr"):
                write(os.path.join(home, "Data", f), bytes(rng.getrandbits(8) for _ in range(10000)))
    # Race 1 cannot be shown, and the results fetch follows the race shown:
    # it refuses with the notice instead of fetching.
    store_case("store: garbage runner file", garbage_runners,
               [("2015-06-05T23:30:00", ["show", "racecard", DAY, "#0"], False), results_fetch],
               expect_error=["データが不十分です", "レース情報を取得できません"], compare=False)

    def empty_payouts(home):
        write(os.path.join(home, "Data", DAYNAME + ".nvHR"), b"")
    store_case("store: empty payout file", empty_payouts,
               [("2015-06-05T23:30:00", ["show", "payouts", DAY, "#0"], False), results_fetch])

    def nul_odds(home):
        p = os.path.join(home, odds_dir, o1_files[0].replace(".nvO1", ".nvO2"))
        write(p, b"\x00" * os.path.getsize(p))
    # No NUL record carries an announcement time of the win/place snapshots,
    # so none is ever chosen: the quinella odds of the race read as absent.
    store_case("store: snapshot file of NUL bytes", nul_odds,
               [("2015-06-05T23:30:00", ["show", "model", DAY, "#0"], False)], exclude=(".nvO2",))

    def letters_in_stored_odds(home):
        p = os.path.join(home, odds_dir, o1_files[0])
        data = bytearray(open(p, "rb").read())
        at = len(data) - 962 + 45  # the newest record's win odds of horse 1
        data[at:at + 4] = b"12a4"
        write(p, bytes(data))
    store_case("store: letters in a stored odds field", letters_in_stored_odds,
               [("2015-06-05T23:30:00", ["show", "model", DAY, "#0"], False)],
               expect_error=[o1_files[0], "レコード", "12a4"], compare=False)

    def huge_race_day(home):
        p = os.path.join(home, "Data", DAYNAME + ".nvRA")
        write(p, open(p, "rb").read() + bytes(rng.getrandbits(8) for _ in range(4096)) * 5000)
    store_case("store: 20 MB of noise after the race-day records", huge_race_day,
               [("2015-06-05T23:30:00", ["races", DAY], False), results_fetch])

    def payout_dir(home):
        p = os.path.join(home, "Data", DAYNAME + ".nvHR")
        os.remove(p)
        os.makedirs(p)
    store_case("store: a folder where the payout file should be", payout_dir, [results_fetch],
               expect_error=[DAYNAME + ".nvHR"], exclude=(".nvHR",))

    def odds_folder_file(home):
        p = os.path.join(home, odds_dir)
        shutil.rmtree(p)
        write(p, b"")
    store_case("store: a file where the odds folder should be", odds_folder_file, [later],
               expect_error=[DAY], compare=False)

    def escaping_key(home):
        p = os.path.join(home, "Data", DAYNAME + ".nvRA")
        data = bytearray(open(p, "rb").read())
        data[19:27] = b"/tmp/q09"
        write(p, bytes(data))
    store_case("store: absolute path in a stored race key", escaping_key,
               [("2015-06-05T23:30:00", ["show", "racecard", DAY, "#0"], False), later],
               escapes=["/tmp/q09", "/tmp/q09.nvO1", "/tmp/q09.nvO2"], compare=False)

    # --- damaged settings files ---------------------------------------------
    def ini(content):
        def damage(home):
            p = os.path.join(home, "Quorvex.ini")
            if os.path.exists(p):
                os.remove(p)
            if content is None:
                os.makedirs(p)
            else:
                write(p, content)
        return damage
    odds_later = ("2015-06-05T13:00:00", ["fetch", "odds", DAY], True)
    store_case("settings: invalid CP932, NUL and no line end", ini(
        b"[Time]\r\nSecond=\x82\x00\xff\r\n[\xff\xfe]\r\n\x00\x00=1\r\nAutoRdataGet2hasso"), [odds_later],
        compare=False)
    store_case("settings: empty file", ini(b""), [odds_later], compare=False)
    store_case("settings: letters and huge numbers in the intervals",
               ini(b"[Time]\r\nSecond=ab\r\nAutoRdataGet2hasso=99999999999\r\nFirst=-1\r\n"), [odds_later],
               compare=False)
    store_case("settings: 20 MB file", ini(b"[Time]\r\n" + (b"x" * 1000 + b"\r\n") * 20000), [odds_later],
               compare=False)
    store_case("settings: a folder where the settings file should be", ini(None),
               [("2015-06-05T08:00:00", ["import", "--from", "2015-06-04"], True)],
               expect_error=["Quorvex.ini"], compare=False)
    store_case("settings: feed folder ../ outside the base that does not exist",
               ini(b"[DataService]\r\nFeed=../../../../../../../../tmp/qhx-feed\r\n"),
               [("2015-06-05T13:00:00", ["fetch", "odds", DAY], False)],
               expect_error=["qhx-feed"], escapes=["/tmp/qhx-feed"], compare=False)

    def log_dir(home):
        p = os.path.join(home, "ErrorLog.txt")
        if os.path.exists(p):
            os.remove(p)
        os.makedirs(p)
    store_case("settings: a folder where the error log should be", log_dir,
               [("2015-06-05T13:00:00", ["fetch", "odds", DAY, "99"], True)], compare=False)


if __name__ == "__main__":
    main()
