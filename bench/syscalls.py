#!/usr/bin/env python3
"""Reads an strace log (strace -y -e trace=openat,read,write,close) of one
conversion and prints, per stage, the bytes the stage read from files, its
file read/write calls and those calls per 64 KiB it walked; then the console
writes (standard output) of the whole run.

usage: syscalls.py LOG STAGE:INPUT ...   (the stages in chain order; INPUT is
the name the stage opens for reading, "@" for the typed source)
"""
import re
import sys

log_path, source = sys.argv[1], sys.argv[2]
stages = [a.split(":", 1) for a in sys.argv[3:]]

call = re.compile(r'^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)(?:<([^>]*)>)?')
fd_path = re.compile(r'^(\d+)<([^>]*)>')

segments = [{"name": n, "input": (source if i == "@" else i), "read": 0, "written": 0, "calls": 0} for n, i in stages]
current = -1
console_writes = console_bytes = 0

for line in open(log_path, errors="replace"):
    m = call.match(line)
    if not m:
        continue
    name, args, result = m.group(1), m.group(2), int(m.group(3))
    if name == "openat":
        path = m.group(4) or ""
        if "O_RDONLY" in args and "O_DIRECTORY" not in args:
            # The next stage starts when it opens its input for reading.
            nxt = current + 1
            if nxt < len(segments) and path.endswith("/" + segments[nxt]["input"]):
                current = nxt
        continue
    if name not in ("read", "write"):
        continue
    f = fd_path.match(args)
    if not f:
        continue
    fd, path = int(f.group(1)), f.group(2)
    if fd == 1 and name == "write":
        console_writes += 1
        console_bytes += max(result, 0)
        continue
    if path.startswith("pipe:") or path.startswith("/dev/") or fd in (0, 2) or current < 0:
        continue
    seg = segments[current]
    seg["calls"] += 1
    if name == "read":
        seg["read"] += max(result, 0)
    else:
        seg["written"] += max(result, 0)

total_read = 0
for s in segments:
    total_read += s["read"]
    walked = max(s["read"], 1)
    per64k = s["calls"] / (walked / 65536.0)
    print(f"  stage {s['name']:<28} read {s['read']:>9} B  written {s['written']:>9} B  "
          f"file read/write calls {s['calls']:>4}  per 64 KiB read {per64k:5.2f}")
print(f"  stages read {total_read} B from files")
print(f"  console: {console_writes} write calls, {console_bytes} B "
      f"({console_bytes / max(console_writes, 1):.0f} B per call)")
print(f"WALKED {total_read}")
