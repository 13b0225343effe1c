#!/usr/bin/env python3
"""Leak drill (scripts/drill leaks): a collected day and a desktop walk under
valgrind's memcheck, counting only leaks attributable to the program.

    leaks.py QUORVEX_CLI QUORVEX_SIM DESKTOP_WALK WORK

The collector runs the drill's simulated day (WORK/feed) at full speed from
14:00 (so that the walk under memcheck stays within minutes); the
desktop walk (tests' tst_desktopwalk on the offscreen platform) then loads the
collected day, shows every race at every snapshot time and opens every
window. A leak is the program's when a frame of its stack lies in the
program's own code (a quorvex:: function or a file below src/); what the
system's libraries keep for the life of the process is listed, not counted.
Prints one line per check ("ok ..." / "FAIL ...")."""

import os
import re
import subprocess
import sys

CLI, SIM, WALK, WORK = sys.argv[1:5]


def check(name, ok, detail=""):
    print(("ok    " if ok else "FAIL  ") + name + ("" if not detail else "\n      " + str(detail)))
    sys.stdout.flush()


OWN = re.compile(r"quorvex::|/src/(core|cli|app|sim)/|\(tst_|\(quorvex")


def attributable(block):
    """A leak is the program's when, going down its stack from the allocation,
    a frame of the program's own comes before any frame of a system library
    that keeps memory of its own (fontconfig, freetype, the Qt GUI modules,
    ...). Allocators and Qt's containers (QtCore's allocation) are passed
    over."""
    frames = [l for l in block.splitlines() if re.search(r"(at|by) 0x", l)]
    for line in frames[:12]:
        if re.search(r"malloc|calloc|realloc|operator new|strdup|QArrayData|QtPrivate|QString|QByteArray|QList|QHash|QMap", line):
            continue
        if OWN.search(line):
            return True
        if "/usr/lib/" in line or "/lib/x86_64" in line:
            return False
    return False


def memcheck(name, cmd, env=None):
    log = os.path.join(WORK, name + ".valgrind")
    full = ["valgrind", "--tool=memcheck", "--leak-check=full", "--show-leak-kinds=definite,indirect",
            "--num-callers=40", "--log-file=" + log] + cmd
    p = subprocess.run(full, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env, timeout=3600)
    with open(os.path.join(WORK, name + ".out"), "wb") as f:
        f.write(p.stdout)
    text = open(log, errors="replace").read()
    blocks = re.split(r"\n==\d+== \n", text)
    ours, theirs = [], []
    for b in blocks:
        m = re.search(r"([\d,]+) bytes in [\d,]+ blocks are (definitely|indirectly) lost", b)
        if not m:
            continue
        size = int(m.group(1).replace(",", ""))
        if attributable(b):
            ours.append((size, b.strip().splitlines()[:12]))
        else:
            theirs.append(size)
    summary = re.search(r"definitely lost: ([\d,]+) bytes", text)
    # Memory errors (not leaks) with a frame of the program's own.
    own_errors = [b for b in blocks if re.search(r"Invalid|uninitialised|overlap|free\(\)", b)
                  and attributable(b)]
    errors = re.search(r"ERROR SUMMARY: (\d+) errors", text)
    return (p.returncode, ours, theirs, summary.group(1) if summary else "?",
            "%s (%d in the program's own code)" % (errors.group(1) if errors else "?", len(own_errors)),
            own_errors)


def main():
    home = os.path.join(WORK, "leak-home")
    subprocess.run([CLI, "--home", home, "--now", "2015-06-05T08:00:00", "import", "--feed",
                    os.path.join(WORK, "feed"), "--from", "2015-06-04"], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    code, ours, theirs, lost, errors, own = memcheck(
        "collect", [CLI, "--home", home, "--now", "2015-06-05T14:00:00", "--speed", "max", "collect", "--feed",
                    os.path.join(WORK, "feed")])
    check("a collected day under memcheck (exit %d): %d leaks of the program's own, %d bytes of the system "
          "libraries' (definitely lost in all: %s bytes), %s memory errors"
          % (code, len(ours), sum(theirs), lost, errors), code == 0 and not ours and not own,
          [o[1] for o in ours[:2]] + own[:1])
    # Under memcheck the walk takes minutes: past Qt Test's 5-minute watchdog.
    env = dict(os.environ, QUORVEX_WALK_HOME=home, QT_QPA_PLATFORM="offscreen", QTEST_FUNCTION_TIMEOUT="3600000")
    code, ours, theirs, lost, errors, own = memcheck("desktop", [WALK], env)
    check("the desktop walk over the collected day under memcheck (exit %d): %d leaks of the program's own, "
          "%d bytes of the system libraries' (definitely lost in all: %s bytes), %s memory errors"
          % (code, len(ours), sum(theirs), lost, errors), code == 0 and not ours and not own,
          [o[1] for o in ours[:2]] + own[:1])


if __name__ == "__main__":
    main()
