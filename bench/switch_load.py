#!/usr/bin/env python3
"""The window switches of geo-bench-attempts at low load and under a load it makes itself.

    python3 bench/switch_load.py [--load 16] [--rounds 3] [--core 12] [--attempts 100] \
        [--pause MS[,MS...]] NAME=BUILD_FOLDER[,VARIABLE=VALUE...] [NAME=BUILD_FOLDER ...]

(a VARIABLE=VALUE after a folder is set in the environment of that build's runs).

Round after round, each build's switch benchmark runs once on its own Xvfb,
held to --core, first with nothing added to the machine, then with --load busy
loops running, which are not held to any core (the scheduler puts them where
it likes, as it would other programs), all the builds in turn each time: a busy
moment of the machine hits them alike. For every run it prints the switches
after all the attempts: the wall time (median, 99th percentile, slowest, how
many over a frame), the CPU time of the program (99th percentile), the time
its threads were ready to run while the scheduler gave the core to another
program (99th percentile), the window thread's turns on the core (median and
99th percentile: each wake, as from a sleep on the X server, is one), the
time that thread waited, and the wall time less that wait (99th percentile). Last, the medians over the rounds.

Each pause of --pause is a way of pressing the buttons, run in turn: 0 presses each
one the moment the page is answered, so that the program, switching back to
back, is as busy as the loops and gets the core as one of them; a pause of a
few hundred milliseconds, the program idle, is a student looking over the
page before going on, after which the scheduler lets the woken program run
ahead of the loops (GEO_BENCH_PAUSE_MS).
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import time

BENCH = os.path.join("bench", "geo-bench-attempts")
WALL = re.compile(r"^\s+switches\s+median\s+([\d.]+) ms.*99th percentile\s+([\d.]+) ms\s+slowest\s+([\d.]+) ms"
                  r".*, (\d+) over a frame")
CPU = re.compile(r"CPU median\s+([\d.]+) ms, 99th percentile\s+([\d.]+) ms.*waiting for a core 99th percentile"
                 r"\s+([\d.]+) ms.*wall less this process's wait 99th percentile\s+([\d.]+) ms, slowest\s+([\d.]+) ms")
MAIN = re.compile(r"the window thread: turns on a core median (\d+), 99th percentile (\d+).*waiting for a core 99th"
                  r" percentile\s+([\d.]+) ms.*wall less its wait 99th percentile\s+([\d.]+) ms")
FIELDS = ["median", "p99", "slowest", "over a frame", "CPU p99", "waited p99", "turns", "turns p99",
          "window waited", "less that p99"]


def start_load(count):
    """count busy loops, each a process of its own, on no particular core."""
    return [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]


def stop_load(loops):
    for loop in loops:
        loop.kill()
    for loop in loops:
        loop.wait()


def run(build, core, attempts, pause):
    build, *variables = build.split(",")
    env = dict(os.environ, **dict(v.split("=", 1) for v in variables), GEO_BENCH_PAUSE_MS=str(pause))
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", "taskset", "-c", str(core),
               os.path.join(build, BENCH), str(attempts), "attempts"]
    output = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=600 + 3 * attempts * pause // 1000).stdout
    # The stretch after the last report: every variant taken before it.
    stretch = output.rsplit(f"{attempts:5d} attempts", 1)[-1].splitlines()
    for number, line in enumerate(stretch):
        wall = WALL.match(line)
        if wall and number + 1 < len(stretch):
            cpu = CPU.search(stretch[number + 1])
            window = MAIN.search(stretch[number + 2]) if number + 2 < len(stretch) else None
            median, p99, slowest, frames = wall.groups()
            figures = [float(median), float(p99), float(slowest), int(frames)]
            if cpu and window:
                figures += [float(cpu.group(2)), float(cpu.group(3)), int(window.group(1)), int(window.group(2)),
                            float(window.group(3)), float(window.group(4))]
            return figures
    sys.exit(f"{build}: no switch figures in\n{output}")


def runnable():
    """The tasks ready to run on the machine now, this script's among them (the load of this moment)."""
    with open("/proc/loadavg") as loadavg:
        return int(loadavg.read().split()[3].split("/")[0])


def show(values):
    return "  ".join(f"{v:13g}" if isinstance(v, int) else f"{v:10.2f} ms" for v in values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--load", type=int, default=16, help="busy loops for the loaded runs")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--core", default="12", help="the core the benchmark is held to")
    parser.add_argument("--attempts", type=int, default=100)
    parser.add_argument("--pause", type=lambda text: [int(ms) for ms in text.split(",")], default=[0],
                        help="milliseconds between the last answer and the press, a run for each (0,250)")
    parser.add_argument("builds", nargs="+", help="NAME=BUILD_FOLDER")
    args = parser.parse_args()
    builds = [b.split("=", 1) for b in args.builds]
    results = {}
    header = f"{'ready +loops':>12} {'pause':>6} {'build':18} " + "  ".join(f"{f:>13}" for f in FIELDS)
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {os.cpu_count()} cores, "
          f"benchmark on core {args.core}, {args.attempts} attempts a run, load {os.getloadavg()[0]:.1f}")
    print(header)
    for round_number in range(1, args.rounds + 1):
        for loops in (0, args.load):
            load = start_load(loops)
            try:
                time.sleep(2 if loops else 0)
                for pause in args.pause:
                    for name, build in builds:
                        figures = run(build, args.core, args.attempts, pause)
                        results.setdefault((loops, pause, name), []).append(figures)
                        print(f"{runnable():5d} +{loops:<4d} {pause:4d} ms {name:18} {show(figures)}"
                              f"  round {round_number}", flush=True)
            finally:
                stop_load(load)
    print("medians over the rounds")
    print(header)
    for (loops, pause, name), rows in results.items():
        medians = [statistics.median(column) for column in zip(*rows)]
        for count in (3, 6, 7):
            if count < len(medians):
                medians[count] = int(medians[count])
        print(f"{'+' + str(loops):>12} {pause:4d} ms {name:18} {show(medians)}")


if __name__ == "__main__":
    main()
