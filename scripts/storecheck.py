#!/usr/bin/env python3
"""Checks every record file beneath a base folder (scripts/drill).

    storecheck.py HOME [torn-ok|strict] [PATH...]

Every record file whole: sizes a multiple of the record size, every record
ending in CR LF with none inside, lines in the store's order, no announcement
minute twice in a snapshot file, no empty file, no temporary file left. With
"torn-ok" (right after a kill) a partial last record and the temporary file of
a cut save are allowed. The PATHs (files or folders) are not checked. Prints
what is wrong; exit status 1 then."""
import os, re, sys
home, torn_ok = sys.argv[1], sys.argv[2:3] == ["torn-ok"]
skip = {os.path.abspath(p) for p in sys.argv[3:]}
sizes = {".nvRA": 1272, ".nvSEr": 555, ".nvHR": 719, ".nvO1": 962, ".nvO2": 2042, ".nvO3": 2654,
         ".nvO4": 4031, ".nvO5": 12293, ".nvO6": 83285, ".nvOA": 693, ".TC": 45}
sorted_kinds = {".nvRA", ".nvHR", ".TC"} | {k for k in sizes if k.startswith(".nvO")}
bad = []
for folder, _, files in os.walk(home):
    for name in files:
        path = os.path.join(folder, name)
        if os.path.abspath(path) in skip:
            continue
        if re.search(r"\.(nvRA|nvSEr|nvHR|nvO[1-6A]|TC|ini|txt)\.[A-Za-z0-9]{6}$", name):
            if not torn_ok:
                bad.append("temporary file left: " + path)
            continue
        ext = os.path.splitext(name)[1]
        if name == "Quorvex.ini" and os.path.getsize(path) == 0:
            bad.append("empty settings file"); continue
        if ext not in sizes:
            continue
        size = sizes[ext]
        data = open(path, "rb").read()
        if not data:
            bad.append("empty: " + path); continue
        whole = len(data) - len(data) % size
        if whole != len(data) and not torn_ok:
            bad.append("torn: " + path); continue
        records = [data[i:i + size] for i in range(0, whole, size)]
        for n, r in enumerate(records):
            if not r.endswith(b"\r\n") or b"\r" in r[:-2] or b"\n" in r[:-2]:
                bad.append("damaged record %d: %s" % (n, path)); break
        lines = [r[:-2].lower() for r in records]
        if ext in sorted_kinds and lines != sorted(lines):
            bad.append("out of order: " + path)
        if ext.startswith(".nvO"):
            minutes = [r[31:35] for r in records]
            if len(set(minutes)) != len(minutes):
                bad.append("a minute stored twice: " + path)
for b in bad[:10]:
    print("      " + b)
sys.exit(1 if bad else 0)
