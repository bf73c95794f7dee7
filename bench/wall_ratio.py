#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Wall time of brovik against the floor program, side by side: the two run
in turns (interleaved), each in a folder of its own with the same files and
the same typed answers; the result is the median of the per-pair ratios.

usage: wall_ratio.py PAIRS TYPED_FILE BROVIK_DIR FLOOR_DIR BROVIK [-- FLOOR ARGS...]
Prints: "<median ratio> <median brovik ms> <median floor ms>".
"""
import os
import statistics
import sys
import time

pairs = int(sys.argv[1])
typed, brovik_dir, floor_dir, brovik = sys.argv[2:6]
floor = sys.argv[7:]
env = {"LC_ALL": "C", "PATH": "/usr/bin:/bin"}


def once(folder, argv):
    actions = [(os.POSIX_SPAWN_OPEN, 0, typed, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)]
    os.chdir(folder)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    os.waitpid(pid, 0)
    return (time.perf_counter_ns() - start) / 1e6


# One run each first: the folders then hold what every later run finds.
once(brovik_dir, [brovik])
once(floor_dir, floor)
ratios, b_times, f_times = [], [], []
for i in range(pairs):
    # Alternate which of the two goes first.
    if i % 2 == 0:
        b = once(brovik_dir, [brovik])
        f = once(floor_dir, floor)
    else:
        f = once(floor_dir, floor)
        b = once(brovik_dir, [brovik])
    ratios.append(b / f)
    b_times.append(b)
    f_times.append(f)
print(f"{statistics.median(ratios):.2f} {statistics.median(b_times):.2f} {statistics.median(f_times):.2f}")
