#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Turns an strace log of one brovik run into the plan of the floor program
(bench/floor.cpp): the file operations and console reads and writes after
the start-up (which ends with the console's terminal query of standard
output), one a line, on standard output.

usage: floor_plan.py LOG
strace options: -y -e trace=openat,read,write,lseek,newfstatat,fstat,close,unlink,faccessat2,fchmod,fsync,rename,flock,ioctl
"""
import os
import re
import sys

call = re.compile(r'^(?:\d+ +)?(\w+)\((.*)\) += (-?\d+)')
fd_arg = re.compile(r'^(-?\d+)')
path_arg = re.compile(r'"((?:[^"\\]|\\.)*)"')

FLAG_NAMES = {name: getattr(os, name) for name in dir(os) if name.startswith("O_") and isinstance(getattr(os, name), int)}


def flags_of(text):
    value = 0
    for part in text.split("|"):
        part = part.strip()
        if part in FLAG_NAMES:
            value |= FLAG_NAMES[part]
    return value


started = False
out = []
for line in open(sys.argv[1], errors="replace"):
    m = call.match(line)
    if not m:
        continue
    name, args, result = m.group(1), m.group(2), int(m.group(3))
    if not started:
        if name == "ioctl" and args.startswith("1") and "TCGETS" in args:
            started = True
        continue
    f = fd_arg.match(args)
    if name == "openat":
        p = path_arg.search(args)
        rest = args[p.end():].split(",")
        flags = flags_of(rest[1]) if len(rest) > 1 else 0
        mode = int(rest[2].strip(), 8) if len(rest) > 2 else 0
        out.append(f"o {result} {flags} {mode} {p.group(1)}")
    elif name in ("read", "write"):
        count = int(args.rsplit(",", 1)[1].strip())
        out.append(f"{name[0]} {f.group(1)} {count if name == 'read' else max(result, 0)}")
    elif name == "lseek":
        parts = [a.strip() for a in args.split(",")]
        whence = {"SEEK_SET": 0, "SEEK_CUR": 1, "SEEK_END": 2}.get(parts[-1], 0)
        out.append(f"l {f.group(1)} {parts[-2]} {whence}")
    elif name in ("newfstatat", "fstat"):
        if name == "fstat" or "AT_EMPTY_PATH" in args:
            out.append(f"f {f.group(1)}")
        elif "AT_SYMLINK_NOFOLLOW" in args:
            out.append(f"k {path_arg.search(args).group(1)}")
        else:
            out.append(f"s {path_arg.search(args).group(1)}")
    elif name == "faccessat2":
        out.append(f"a {path_arg.search(args).group(1)}")
    elif name == "fchmod":
        out.append(f"m {f.group(1)} {int(args.rsplit(',', 1)[1].strip(), 8)}")
    elif name == "fsync":
        out.append(f"y {f.group(1)}")
    elif name == "rename":
        paths = path_arg.findall(args)
        out.append(f"n {paths[0]}\t{paths[1]}")
    elif name == "flock":
        ops = {"LOCK_SH": 1, "LOCK_EX": 2, "LOCK_NB": 4, "LOCK_UN": 8}
        op = sum(ops.get(part.strip(), 0) for part in args.rsplit(",", 1)[1].split("|"))
        out.append(f"L {f.group(1)} {op}")
    elif name == "close":
        out.append(f"c {f.group(1)}")
    elif name == "unlink":
        out.append(f"u {path_arg.search(args).group(1)}")
print("\n".join(out))
