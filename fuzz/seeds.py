#!/usr/bin/env python3
"""Seed corpus of the fuzz targets, made from a simulated race day.

    seeds.py QUORVEX_SIM QUORVEX_CLI OUT

Writes a one-venue, three-race day with quorvex-sim, imports and collects it
with quorvex-cli into a scratch base folder, and cuts the records and files of
that day into OUT/<target>/ the way each target reads its input (the parts of
a many-file input joined by "\\n----\\n")."""

import glob
import os
import subprocess
import sys
import tempfile

SEP = b"\n----\n"
ODDS = ["O1", "O2", "O3", "O4", "O5", "O6", "OA"]
SIZES = {"RA": 1272, "SE": 555, "HR": 719, "O1": 962, "O2": 2042, "O3": 2654, "O4": 4031,
         "O5": 12293, "O6": 83285, "OA": 693, "TC": 45}
KINDS = ["RA", "SE", "HR", "O1", "O2", "O3", "O4", "O5", "O6", "OA", "TC"]


def records(path, size, limit=None):
    data = open(path, "rb").read()
    out = [data[i:i + size] for i in range(0, len(data) - size + 1, size)]
    return out[:limit] if limit else out


def main():
    sim, cli, out = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        feed, home = os.path.join(work, "feed"), os.path.join(work, "home")
        subprocess.run([sim, "--out", feed, "--day", "2015-06-05", "--seed", "5", "--venues", "44",
                        "--races", "3", "--changes", "100"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([cli, "--home", home, "--now", "2015-06-05T08:00:00", "import", "--feed", feed,
                        "--from", "2015-06-04"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run([cli, "--home", home, "--now", "2015-06-05T09:00:00", "--speed", "max", "collect",
                        "--feed", feed], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        data = os.path.join(home, "Data")
        day = "2015年06月05日"
        files = {"RA": os.path.join(data, day + ".nvRA"), "HR": os.path.join(data, day + ".nvHR"),
                 "SE": glob.glob(os.path.join(data, day + "*.nvSEr"))[0],
                 "TC": os.path.join(home, "CHG", day + ".TC")}
        race = sorted(glob.glob(os.path.join(data, "20150605", "*.nvO1")))[0]
        short = os.path.basename(race)[:8]
        for kind in ODDS:
            files[kind] = os.path.join(data, "20150605", short + ".nv" + kind)

        def put(target, name, content):
            os.makedirs(os.path.join(out, target), exist_ok=True)
            with open(os.path.join(out, target, name), "wb") as f:
                f.write(content)

        def stored(kind, limit=None):
            path = files[kind]
            return records(path, SIZES[kind], limit) if os.path.exists(path) else []

        for k, kind in enumerate(ODDS):
            for n, rec in enumerate(stored(kind, 2)):
                put("odds_records", "%s-%d" % (kind, n), bytes([12, k + 7 * n]) + rec)
        for n, rec in enumerate(stored("HR")):
            put("payouts", "HR-%d" % n, rec)
        for i, kind in enumerate(KINDS):
            put("store_files", kind, bytes([i]) + b"".join(stored(kind, 3)))
        parts = [b"".join(stored(k)) for k in ["RA", "SE", "HR"]]
        parts += [b"".join(stored(k, 2)) for k in ODDS]
        put("raceview_day", "day", SEP.join(parts))
        put("raceview_day", "day-without-trifecta", SEP.join(parts[:8] + [b"", parts[9]]))
        put("raceview_day", "win-place-only", SEP.join(parts[:4]))
        put("change_notices", "changes", SEP.join([b"".join(stored("TC")), b"", b"".join(stored("RA"))]))
        put("change_notices", "threshold",
            SEP.join([b"".join(stored("TC")), b"a\r\nb\r\nc\r\n06050930\r\ne\r\n", b"".join(stored("RA"))]))
        setup = sorted(glob.glob(os.path.join(feed, "setup", "*.txt")))
        realtime = sorted(glob.glob(os.path.join(feed, "realtime", "20150605", "*.txt")))
        cards = open(setup[0], "rb").read().split(b"\r\n")
        put("feed_files", "cards-and-odds",
            SEP.join([b"\r\n".join(cards[:8]) + b"\r\n", open(realtime[0], "rb").read()[:200000], b"", b"x"]))
        put("feed_files", "faults",
            SEP.join([b"\r\n".join(cards[:4]) + b"\r\n", open(realtime[-1], "rb").read()[:200000],
                      b"NVRead 2 -502\nNVRTOpen 0B30 * -203\nNVStatus 1 -504\n", b"odds"]))
        put("settings_file", "settings",
            "[Time]\r\nSecond=10\r\nFirst=0915\r\nAutoRdataGet2hasso=15\r\n[Ignore]\r\nsrt=1\r\n"
            "[DataService]\r\nFeed=「Feed」\r\n[locate]\r\ntop=10\r\n".encode("cp932"))


if __name__ == "__main__":
    main()
