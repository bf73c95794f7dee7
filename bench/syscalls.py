#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads an strace log of one conversion and prints, per stage, the size of
the stage's input, the bytes it read from files, its file read/write calls
and all its file calls (open, read, write, lseek, fstat, stat, close,
unlink, and the access check, permission bits, fsync and rename of a
target; the folder's lock before the first stage), each per 64 KiB of its input; then the console writes (standard
output) of the whole run.

usage: syscalls.py LOG STAGE:INPUT ...   (the stages in chain order; INPUT is
the name the stage opens for reading, "@" for the typed source)
strace options: -f -y -e trace=openat,read,write,lseek,newfstatat,fstat,close,unlink,faccessat2,fchmod,fsync,rename,flock
"""
import re
import sys

log_path, source = sys.argv[1], sys.argv[2]
stages = [a.split(":", 1) for a in sys.argv[3:]]

call = re.compile(r'^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)(?:<([^>]*)>)?')
fd_path = re.compile(r'^(\d+)<([^>]*)>')
st_size = re.compile(r'st_size=(\d+)')
FILE_CALLS = ("openat", "read", "write", "lseek", "newfstatat", "fstat", "close", "unlink", "faccessat2", "fchmod",
              "fsync", "rename", "flock")

segments = [{"name": n, "input": (source if i == "@" else i), "size": None, "read": 0, "written": 0,
             "rw_calls": 0, "calls": 0, "input_fd": None, "output_fd": None, "done": False} for n, i in stages]
# What follows the last stage: the chain's removal of its temporary files.
removal = {"calls": 0}
current = -1
console_writes = console_bytes = 0

for line in open(log_path, errors="replace"):
    m = call.match(line)
    if not m:
        continue
    name, args, result = m.group(1), m.group(2), int(m.group(3))
    if name not in FILE_CALLS:
        continue
    f = fd_path.match(args)
    fd, path = (int(f.group(1)), f.group(2)) if f else (None, "")
    if fd == 1 and name == "write":
        console_writes += 1
        console_bytes += max(result, 0)
        continue
    if fd is not None and (fd in (0, 1, 2) or path.startswith("pipe:") or path.startswith("/dev/")):
        continue
    if name == "openat":
        opened = m.group(4) or ""
        if "O_RDONLY" in args and "O_DIRECTORY" not in args:
            # The next stage starts when it opens its input for reading.
            nxt = current + 1
            if nxt < len(segments) and opened.endswith("/" + segments[nxt]["input"]):
                current = nxt
                segments[current]["input_fd"] = result
        elif current >= 0 and segments[current]["output_fd"] is None:
            segments[current]["output_fd"] = result
    if current < 0:
        continue
    seg = segments[current]
    if current == len(segments) - 1 and seg["done"]:
        removal["calls"] += 1
        continue
    if name == "close" and fd is not None and fd == seg["output_fd"]:
        seg["done"] = True
    seg["calls"] += 1
    if name in ("newfstatat", "fstat") and fd == seg["input_fd"] and seg["size"] is None:
        s = st_size.search(args)
        if s:
            seg["size"] = int(s.group(1))
    if name == "read":
        seg["rw_calls"] += 1
        seg["read"] += max(result, 0)
    elif name == "write":
        seg["rw_calls"] += 1
        seg["written"] += max(result, 0)

total_read = 0
for s in segments:
    total_read += s["read"]
    size = s["size"] if s["size"] else max(s["read"], 1)
    per = size / 65536.0
    print(f"  stage {s['name']:<28} input {size:>9} B  read {s['read']:>9} B  written {s['written']:>9} B  "
          f"read/write calls {s['rw_calls']:>4} ({s['rw_calls'] / per:5.2f} per 64 KiB)  "
          f"file calls {s['calls']:>4} ({s['calls'] / per:5.2f} per 64 KiB)")
print(f"  the chain's removal steps after the last stage: {removal['calls']} file calls")
print(f"  stages read {total_read} B from files")
print(f"  console: {console_writes} write calls, {console_bytes} B "
      f"({console_bytes / max(console_writes, 1):.0f} B per call)")
print(f"WALKED {total_read}")
