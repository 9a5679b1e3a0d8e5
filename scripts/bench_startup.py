#!/usr/bin/env python3
"""Start-up to the first screen, as whole processes on a pseudo-terminal of
24 x 80: `qved /G` until the primary option panel's last word has been
written, beside the Unix floor (`regina` running an empty program) and two
editors from Debian packages started on a tiny file (vim with no set-up that
quits at once, and `the` running a macro that quits), each until it has
exited. The runs are interleaved, so that a change in the machine's load
touches every program alike.

Prints the median and the lowest wall time of RUNS starts, and the median
processor time (user + system, from the kernel's account of the child):
on a machine shared with other work the wall time includes the waits for a
processor, the processor time does not.

  scripts/bench_startup.py [BUILD_DIR] [RUNS] [OTHER_BUILD_DIR...]

Other build folders (an earlier version, say) are timed in the same runs,
on their own program and data files.
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import termios
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
here = os.path.dirname(os.path.abspath(__file__))
peers = os.path.join(here, "..", "..", "shared", "perf", "peers")
if not os.path.isdir(peers):
    peers = "/work/shared/perf/peers"

scratch = tempfile.mkdtemp(prefix="qved_startup_")
user = os.path.join(scratch, "user")
os.mkdir(user)
tiny = os.path.join(scratch, "tiny_lf.txt")
with open(tiny, "w") as f:
    for i in range(1, 11):
        f.write("line %d of a tiny file\n" % i)
env = {
    "PATH": "/usr/bin:/bin",
    "TERM": "xterm-256color",
    "HOME": scratch,
    "XDG_CONFIG_HOME": user,
    "QVEDPATH": user + "/;" + os.path.join(build, "bin") + "/",
}

programs = [("qved", [os.path.join(build, "bin", "qved"), "/G"], b"Retrieve", build)]
for other in sys.argv[3:]:
    other = os.path.abspath(other)
    programs.append(("qved " + os.path.basename(other), [os.path.join(other, "bin", "qved"), "/G"],
                     b"Retrieve", other))
if shutil.which("regina"):
    programs.append(("regina", ["/usr/bin/regina", os.path.join(peers, "nop.rexx")], None, None))
if shutil.which("vim"):
    programs.append(("vim", ["/usr/bin/vim", "-u", "NONE", "-i", "NONE", "-N", "-n", "-c", "q", tiny], None, None))
if shutil.which("the"):
    programs.append(("the", ["/usr/bin/the", "-q", "-p", os.path.join(peers, "quit.the"), tiny], None, None))


def start(argv, marker, folder):
    """Wall and processor milliseconds of one start; None when it failed."""
    child_env = dict(env)
    if folder is not None:
        child_env["QVEDPATH"] = user + "/;" + os.path.join(folder, "bin") + "/"
    began = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execve(argv[0], argv, child_env)
    seen = b""
    ok = False
    while True:
        ready, _, _ = select.select([fd], [], [], 5)
        if not ready:
            break
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if not data:
            ok = marker is None
            break
        seen += data
        # Answer a cursor position query nobody else answers.
        if b"\x1b[6n" in seen:
            os.write(fd, b"\x1b[1;1R")
            seen = seen.replace(b"\x1b[6n", b"")
        if marker is not None and marker in seen:
            ok = True
            break
    ended = time.perf_counter()
    if marker is not None:
        os.kill(pid, signal.SIGKILL)
    _, _, usage = os.wait4(pid, 0)
    os.close(fd)
    if not ok:
        return None
    return (ended - began) * 1000, (usage.ru_utime + usage.ru_stime) * 1000


results = {name: [] for name, _, _, _ in programs}
for _ in range(runs):
    for name, argv, marker, folder in programs:
        r = start(argv, marker, folder)
        if r is not None:
            results[name].append(r)
shutil.rmtree(scratch)
print("start-up, median of %d runs (wall: exec to first screen, or to exit for the others)" % runs)
for name, _, _, _ in programs:
    times = results[name]
    if not times:
        print("  %-14s failed" % name)
        continue
    wall = [t[0] for t in times]
    cpu = [t[1] for t in times]
    print("  %-14s wall %6.2f ms (lowest %6.2f)   cpu %5.2f ms" %
          (name, statistics.median(wall), min(wall), statistics.median(cpu)))
