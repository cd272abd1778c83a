#!/usr/bin/env python3
"""Memory of a Wine program run, from the host: Wine keeps no working-set
figures. Runs the command 5 times and prints the medians, for the largest
process of each run, of its peak resident size (VmHWM) and of its peak
anonymous memory (RssAnon: private memory; mapped file pages are not in it).
The trivial child is asked to sleep, so that the launcher is sampled while
it waits with everything it loaded still held.

Usage: peak_memory.py LABEL COMMAND...
"""
import os
import statistics
import subprocess
import sys
import time


def status(pid):
    fields = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if value.strip().endswith("kB"):
                    fields[key] = int(value.split()[0])
    except OSError:
        pass
    return fields


def parent(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return int(f.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return 0


def descendants(root):
    pids = [int(p) for p in os.listdir("/proc") if p.isdigit()]
    children = {}
    for pid in pids:
        children.setdefault(parent(pid), []).append(pid)
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def one_run(command):
    env = dict(os.environ, ZORVU_BENCH_CHILD_SLEEP_MS="400")
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, env=env)
    peaks = {}  # pid -> (VmHWM, max RssAnon)
    while proc.poll() is None:
        for pid in descendants(proc.pid):
            fields = status(pid)
            if "VmHWM" in fields:
                hwm, anon = peaks.get(pid, (0, 0))
                peaks[pid] = (max(hwm, fields["VmHWM"]), max(anon, fields.get("RssAnon", 0)))
        time.sleep(0.002)
    if proc.returncode != 0:
        sys.exit(f"{command} exited with {proc.returncode}")
    return max(peaks.values(), default=(0, 0))


def main():
    label, command = sys.argv[1], sys.argv[2:]
    runs = [one_run(command) for _ in range(5)]
    rss = statistics.median(r[0] for r in runs)
    anon = statistics.median(r[1] for r in runs)
    print(f"  {label:<36} {rss / 1024:9.1f} MiB resident  {anon / 1024:7.1f} MiB private")


main()
