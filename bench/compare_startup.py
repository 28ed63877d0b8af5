#!/usr/bin/env python3
"""Start-up and memory of the program beside the least a Qt window costs and
beside the programs a school would use instead, measured in one interleaved
loop on a private Xvfb, from outside (geo-first-window: start to the first
drawing into a window, and peak memory once the program has gone quiet).

    python3 bench/compare_startup.py [--rounds 20] [--core 8] [--build build]
        [--qt5 build-qt5] [--windows build-win32] [--before NAME=OTHER_BUILD ...]
        [--switch-rounds 3] [--switch-core 12] [--cpu-runs 3]

Every program runs once per round, in turn, so that a slow moment of a
machine that is busy with other work hits all alike; medians are reported,
and ratios of medians. Peers that are not installed (KWordQuiz, Parley,
Chromium showing part one as a static page) are left out, as is the Windows
build when Wine or the build is missing. Each round also starts every program
but the Windows ones once more to stop it at its first drawing and read the
CPU time it took to get there (geo-first-window --cpu: its main thread's, and
all its threads'; --cpu-runs times each, in turn, the round's figure their
median), and takes the program through one attempt of each variant
(geo-bench-attempts 3) to read the memory it keeps in use, and the X server's
memory for its windows (xrestop, where installed). At the end the switch
benchmark (geo-bench-attempts 100) runs for every build in turn,
--switch-rounds times (on --switch-core if given). Last it prints the goals,
each a ratio of this run (or, for the switches, a time on one core), and
whether it is met; the CPU time's ratio is the median of the rounds' ratios,
each of two programs run moments apart, so that the machine's load, which
moves both alike, moves it little. With --smoke it runs one round and checks only that every
program started and drew a window.
"""

import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MIB = 1024.0


def start_xvfb():
    """A private X server; returns (process, display)."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class Program:
    def __init__(self, name, command, env=None, group=None):
        self.name = name
        self.command = command
        self.env = env or {}
        self.group = group  # for the ratio lines
        self.start_ms = []
        self.peak_kib = []
        self.pss_kib = []
        self.main_cpu_ms = []  # to the first drawing: the main thread's CPU time
        self.cpu_ms = []  # and all threads'
        self.round_cpu = []  # this round's runs: (main thread, all threads)
        self.cpu_rounds = []  # each round's median (main thread, all threads), or None
        self.failures = 0
        self.drew = False  # in any start, the untimed first one too

    def median(self, values):
        return statistics.median(values) if values else float("nan")

    @property
    def start(self):
        return self.median(self.start_ms)

    @property
    def peak(self):
        return self.median(self.peak_kib) / MIB

    @property
    def pss(self):
        return self.median(self.pss_kib) / MIB

    @property
    def main_cpu(self):
        return self.median(self.main_cpu_ms)

    @property
    def cpu(self):
        return self.median(self.cpu_ms)

    def end_round(self):
        runs = self.round_cpu
        self.cpu_rounds.append((statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs))
                               if runs else None)
        self.round_cpu = []


def round_ratios(a, b, which):
    """The ratios a / b of the CPU time (which: 0 the main thread, 1 all threads), round by round."""
    return [x[which] / y[which] for x, y in zip(a.cpu_rounds, b.cpu_rounds) if x and y and y[which] > 0]


def run_watched(watcher, program, env, core):
    command = [watcher] + program.command
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    result = subprocess.run(command, env={**env, **program.env}, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=120)
    fields = dict(re.findall(r"(\w+)=([\d.]+)", result.stdout))
    if result.returncode != 0 or "first_window_ms" not in fields:
        program.failures += 1
        why = [line for line in result.stderr.splitlines() if line.startswith("geo-first-window")]
        print(f"{program.name}: {why[-1] if why else 'exit status %d' % result.returncode}", file=sys.stderr)
        return False
    program.drew = True
    program.start_ms.append(float(fields["first_window_ms"]))
    program.peak_kib.append(int(fields["peak_rss_kib"]))
    if int(fields["pss_kib"]) > 0:
        program.pss_kib.append(int(fields["pss_kib"]))
    return True


def run_cpu(watcher, program, env, core):
    """Starts the program once more, stopped at its first drawing: its CPU time to there."""
    command = [watcher, "--cpu"] + program.command
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    # The one-label and empty windows would quit at once after their first paint.
    result = subprocess.run(command, env={**env, **program.env, "GEO_STAY_UP": "1"}, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=120)
    fields = dict(re.findall(r"(\w+)=([\d.]+)", result.stdout))
    if result.returncode == 0 and "main_cpu_ms" in fields:
        program.main_cpu_ms.append(float(fields["main_cpu_ms"]))
        program.cpu_ms.append(float(fields["cpu_ms"]))
        program.round_cpu.append((float(fields["main_cpu_ms"]), float(fields["cpu_ms"])))


def server_pixmap_mib(env, client):
    """What the X server holds in pixmaps for the clients whose name contains client, in MiB,
    or None without xrestop."""
    if not shutil.which("xrestop"):
        return None
    output = subprocess.run(["xrestop", "-b", "-m", "1"], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, timeout=60).stdout
    total, ours = 0, False
    for line in output.splitlines():
        if not line.startswith("\t"):
            ours = client in line
        elif ours and line.strip().startswith("pixmap bytes"):
            total += int(line.split(":")[1])
    return total / MIB / MIB


def memory_after_each_variant(bench, env, core):
    """RSS in MiB (total, anon, file, shmem) after one attempt of each variant, and the X
    server's pixmaps for the windows then (None where unknown)."""
    command = [bench, "3", "attempts"]
    if core is not None:
        command = ["taskset", "-c", str(core)] + command
    process = subprocess.Popen(command, env={**env, "GEO_BENCH_HOLD": "1"}, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output, server = "", None
    try:
        for line in process.stdout:
            output += line
            if line.strip() == "holding":
                server = server_pixmap_mib(env, os.path.basename(bench))
                break
        process.stdin.close()
        output += process.stdout.read()
        process.wait(timeout=120)
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    match = re.search(r"^\s*3 attempts\s+([\d.]+)M\s+([\d.]+)M\s+([\d.]+)M\s+([\d.]+)M", output, re.M)
    return tuple(float(v) for v in match.groups()) + (server,) if match else None


def wine_setup(build, env, scratch, version=None):
    """The Windows program and a one-label window cross-built with the same Qt, in
    folders of their own with the program's DLLs; returns the two Programs or [].
    version, if given, is the Windows that Wine reports (win7, win10)."""
    folder = os.path.join(build, "geography-test")
    label = os.path.join(build, "bench", "geo-startup-text.exe")
    if not shutil.which("wine") or not os.path.isfile(os.path.join(folder, "geography-test.exe")) \
            or not os.path.isfile(label):
        return []
    label_folder = os.path.join(scratch, "one-label")
    shutil.copytree(folder, label_folder, ignore=shutil.ignore_patterns("geography-test.exe", "licenses"))
    shutil.copy(label, label_folder)
    prefix = os.path.join(scratch, "wine")
    wine_env = {"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}
    subprocess.run(["wineboot", "--init"], env={**env, **wine_env}, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=600)
    if version:
        subprocess.run(["wine", "reg", "add", "HKCU\\Software\\Wine", "/v", "Version", "/d", version, "/f"],
                       env={**env, **wine_env}, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    # A wineserver that stays up: each start then pays what a Windows program pays.
    subprocess.Popen(["wineserver", "--persistent"], env={**env, **wine_env})
    return [Program("geography-test.exe (Wine)", ["wine", os.path.join(folder, "geography-test.exe")],
                    wine_env, "wine"),
            Program("one-label window (Wine)", ["wine", os.path.join(label_folder, "geo-startup-text.exe")],
                    wine_env, "wine")]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--core", help="hold every program to these cores (taskset -c, e.g. 8 or 8,9)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--qt5", help="a Qt 5.15 build folder, measured beside the Qt 6 one")
    parser.add_argument("--windows", help="the Windows build folder, measured under Wine")
    parser.add_argument("--wine-version", help="the Windows that Wine reports (win7, win10; Wine's own if not given)")
    parser.add_argument("--before", action="append", default=[],
                        help="another build of the program (NAME=FOLDER), measured as well")
    parser.add_argument("--switch-rounds", type=int, default=1,
                        help="rounds of the switch benchmark (100 attempts of each build, in turn)")
    parser.add_argument("--switch-core", help="the cores for the switch benchmark, if not --core")
    parser.add_argument("--cpu-runs", type=int, default=3,
                        help="runs a round of every program stopped at its first drawing, in turn")
    parser.add_argument("--no-peers", action="store_true")
    parser.add_argument("--smoke", action="store_true", help="one round; only checks that all ran")
    args = parser.parse_args()
    rounds = 1 if args.smoke else args.rounds

    watcher = os.path.join(args.build, "bench", "geo-first-window")
    if not os.access(watcher, os.X_OK):
        sys.exit(f"{watcher} is not built (it needs libxcb-damage0-dev)")
    scratch = tempfile.mkdtemp(prefix="geo-compare-")
    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_") and k != "WAYLAND_DISPLAY"}
    env.update({"DISPLAY": display, "XDG_RUNTIME_DIR": scratch, "HOME": scratch,
                "NO_AT_BRIDGE": "1"})
    dbus = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, stdout=subprocess.PIPE, text=True) \
        if shutil.which("dbus-launch") else None
    dbus_pid = None
    if dbus and dbus.returncode == 0:
        for name, value in re.findall(r"(DBUS_SESSION_BUS_\w+)='([^']*)'", dbus.stdout):
            env[name] = value
        dbus_pid = int(env.get("DBUS_SESSION_BUS_PID", "0")) or None

    programs = [
        Program("geography-test (Qt 6)", [os.path.join(args.build, "src", "windows", "geography-test")], group="qt6"),
        Program("one-label window (Qt 6)", [os.path.join(args.build, "bench", "geo-startup-text")], group="qt6"),
        Program("empty window (Qt 6)", [os.path.join(args.build, "bench", "geo-startup-minimal")], group="qt6"),
    ]
    benches = [("Qt 6", os.path.join(args.build, "bench", "geo-bench-attempts"))]
    if args.qt5:
        programs += [
            Program("geography-test (Qt 5)", [os.path.join(args.qt5, "src", "windows", "geography-test")], group="qt5"),
            Program("one-label window (Qt 5)", [os.path.join(args.qt5, "bench", "geo-startup-text")], group="qt5"),
        ]
        benches.append(("Qt 5", os.path.join(args.qt5, "bench", "geo-bench-attempts")))
    for named in args.before:
        name, _, folder = named.partition("=")
        programs.append(Program(f"geography-test, {name}", [os.path.join(folder, "src", "windows", "geography-test")],
                                group="before"))
        benches.append((name, os.path.join(folder, "bench", "geo-bench-attempts")))
    if not args.no_peers:
        for peer in ("kwordquiz", "parley"):
            if shutil.which(peer):
                programs.append(Program(peer.capitalize() if peer == "parley" else "KWordQuiz", [peer], group="peer"))
        chromium = shutil.which("chromium")
        page_tool = os.path.join(args.build, "bench", "geo-part-one-page")
        if chromium and os.access(page_tool, os.X_OK):
            page = os.path.join(scratch, "part-one.html")
            with open(page, "w", encoding="utf-8") as out:
                subprocess.run([page_tool, "1"], stdout=out, check=True)
            profile = os.path.join(scratch, "chromium")
            flags = ["--no-first-run", "--no-default-browser-check", "--disable-gpu", "--password-store=basic",
                     f"--user-data-dir={profile}", "--window-size=1220,650"]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")
            programs.append(Program("Chromium, part one as a page", [chromium] + flags + ["file://" + page],
                                    group="peer"))
    if args.windows:
        programs += wine_setup(args.windows, env, scratch, args.wine_version)
    kept = {name: [] for name, _ in benches}

    try:
        # One untimed start of each first, so that all find warm caches.
        for program in programs:
            run_watched(watcher, program, env, args.core)
            program.start_ms.clear(), program.peak_kib.clear(), program.pss_kib.clear()
            program.failures = 0
        for _ in range(rounds):
            for program in programs:
                run_watched(watcher, program, env, args.core)
            for _ in range(args.cpu_runs):
                for program in programs:
                    if program.group != "wine":
                        run_cpu(watcher, program, env, args.core)
            for program in programs:
                program.end_round()
            for name, bench in benches:
                if os.access(bench, os.X_OK):
                    figures = memory_after_each_variant(bench, env, args.core)
                    if figures:
                        kept[name].append(figures)
        switches = {name: [] for name, _ in benches}
        if not args.smoke:
            # In turn as well, round by round: the switch times follow the machine's load.
            for _ in range(args.switch_rounds):
                for name, bench in benches:
                    if os.access(bench, os.X_OK):
                        command = [bench, "100", "attempts", "continueBeforeThePagesAreBuilt"]
                        core = args.switch_core or args.core
                        if core is not None:
                            command = ["taskset", "-c", str(core)] + command
                        switches[name].append(subprocess.run(command, env=env, stdout=subprocess.PIPE,
                                                             stderr=subprocess.STDOUT, text=True,
                                                             timeout=600).stdout)
    finally:
        if args.windows:
            subprocess.run(["wineserver", "--kill"], env={**env, "WINEPREFIX": os.path.join(scratch, "wine")},
                           stderr=subprocess.DEVNULL)
        if dbus_pid:
            os.kill(dbus_pid, signal.SIGTERM)
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)

    cores = os.cpu_count()
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {cores} cores, load "
          f"{os.getloadavg()[0]:.1f}, {rounds} interleaved rounds"
          + (f", each program on core {args.core}" if args.core is not None else ""))
    print(f"{'program':34} {'start-up':>10} {'peak RSS':>10} {'PSS quiet':>10} {'CPU, main':>10} {'CPU, all':>10}"
          "  runs")
    for p in programs:
        pss = f"{p.pss:8.1f} M" if p.pss_kib else "         -"
        cpu = f"{p.main_cpu:7.2f} ms {p.cpu:7.2f} ms" if p.cpu_ms else f"{'-':>10} {'-':>10}"
        print(f"{p.name:34} {p.start:7.1f} ms {p.peak:8.1f} M {pss} {cpu}  {len(p.start_ms)}"
              + (f" ({p.failures} failed)" if p.failures else ""))
    by_name = {p.name: p for p in programs}

    def ratio(name, over, what="start-up and peak RSS"):
        a, b = by_name.get(name), by_name.get(over)
        if a and b and a.start_ms and b.start_ms:
            print(f"  {name} / {over}: start-up {a.start / b.start:.2f}, peak RSS {a.peak / b.peak:.2f}"
                  + (f", PSS {a.pss / b.pss:.2f}" if a.pss_kib and b.pss_kib else ""))

    print("ratios of medians")
    ratio("geography-test (Qt 6)", "one-label window (Qt 6)")
    ratio("geography-test (Qt 6)", "empty window (Qt 6)")
    ratio("geography-test (Qt 5)", "geography-test (Qt 6)")
    ratio("geography-test (Qt 5)", "one-label window (Qt 5)")
    for p in programs:
        if p.group in ("peer", "before"):
            ratio(p.name, "geography-test (Qt 6)")
    ratio("geography-test.exe (Wine)", "one-label window (Wine)")
    label = by_name["one-label window (Qt 6)"]
    in_use = {}
    for name, figures in kept.items():
        if figures and label.peak_kib:
            rss = statistics.median(f[0] for f in figures)
            anon = statistics.median(f[1] for f in figures)
            shmem = statistics.median(f[3] for f in figures)
            servers = [f[4] for f in figures if f[4] is not None]
            server = statistics.median(servers) if servers else None
            in_use[name] = (rss, server)
            print(f"  in use after each variant once ({name}): {rss:.1f} MiB (anon {anon:.1f}, shared memory "
                  f"{shmem:.1f}) = {rss / label.peak:.2f} x the one-label window's peak"
                  + (f"; the X server's pixmaps for its windows {server:.1f} MiB, with them "
                     f"{(rss + server) / label.peak:.2f}" if server is not None else ""))
    slowest = {}
    for name, outputs in switches.items():
        for number, output in enumerate(outputs, 1):
            print(f"switches of 100 attempts ({name}, round {number} of {len(outputs)}):")
            # The stretch after all 100 attempts (each variant taken before it).
            stretch = output.split(" 100 attempts", 1)[-1]
            for line in stretch.splitlines():
                if re.match(r"^\s+(switches|to |pages built|«)", line):
                    print("  " + line.strip())
                match = re.match(r"^\s+switches .*99th percentile\s+([\d.]+) ms\s+slowest\s+([\d.]+) ms", line)
                if match:
                    slowest.setdefault(name, []).append(tuple(float(v) for v in match.groups()))

    def goal(text, value, limit, below=False):
        if value != value:  # not measured
            return
        met = value < limit if below else value <= limit
        print(f"  {text}: {value:.2f} (goal {'<' if below else '≤'} {limit:g}: {'met' if met else 'NOT met'})")

    program = by_name["geography-test (Qt 6)"]
    print("goals, as measured side by side in this run (Qt 6):")
    if program.start_ms and label.start_ms:
        print(f"  wall start-up / one-label window: {program.start / label.start:.2f} (no goal: too noisy to settle 0.1)")
    main_ratios, all_ratios = round_ratios(program, label, 0), round_ratios(program, label, 1)
    if main_ratios and all_ratios:
        quartiles = statistics.quantiles(main_ratios, n=4) if len(main_ratios) > 1 else main_ratios * 3
        goal(f"CPU time to the first paint, main thread / one-label window, median of {len(main_ratios)} rounds'"
             f" ratios (quartiles {quartiles[0]:.2f}, {quartiles[2]:.2f}; ratio of the medians"
             f" {program.main_cpu / label.main_cpu:.2f})", statistics.median(main_ratios), 1.10)
        print(f"  the same, all threads: {statistics.median(all_ratios):.2f}")
    qt5, label5 = by_name.get("geography-test (Qt 5)"), by_name.get("one-label window (Qt 5)")
    if qt5 and label5 and round_ratios(qt5, label5, 0):
        print(f"  CPU time to the first paint, main thread, Qt 5 / one-label window (Qt 5), median of the rounds'"
              f" ratios: {statistics.median(round_ratios(qt5, label5, 0)):.2f}")
    if program.peak_kib and label.peak_kib:
        goal("peak RSS / one-label window", program.peak / label.peak, 1.15)
    if "Qt 6" in in_use:
        rss, server = in_use["Qt 6"]
        goal("RSS in use after each variant once / one-label window's peak", rss / label.peak, 1.35)
    for name, rounds_of in slowest.items():
        for number, (p99, worst) in enumerate(rounds_of, 1):
            goal(f"switches ({name}, round {number}), 99th percentile in ms", p99, 8, below=True)
            goal(f"switches ({name}, round {number}), slowest in ms", worst, 1000 / 60)

    failed = [p.name for p in programs if not p.drew]
    if failed:
        sys.exit("no window drawn: " + ", ".join(failed))


if __name__ == "__main__":
    main()
