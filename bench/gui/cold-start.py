#!/usr/bin/env python3
"""Cold start: process start -> first frame of the lock view painted.

The program runs over a sample profile (written with quorvista-cli
sample-profile), offscreen and under a private Xvfb, against
bench_minimal_window: a Qt Widgets program that shows one window of the
program's size and nothing else. The two alternate, round after round, and
the script prints the medians and their ratio for each platform.

Both programs say when their first frame is painted: the minimal window
always, the program when QUORVISTA_FIRST_PAINT is set in its environment (a
developer aid users never see: it writes "first-paint <ns>" with the
monotonic clock once the lock view has been painted and handed to the
display, then quits). The script takes the same clock right before it starts
each process.

    bench/gui/cold-start.py --build build [--rounds 9] [--people 2000]
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def free_display():
    for number in range(90, 300):
        if not os.path.exists(f"/tmp/.X{number}-lock") and not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return number
    sys.exit("no free X display number")


def start_xvfb():
    number = free_display()
    server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return server, f":{number}"
        if server.poll() is not None:
            sys.exit("Xvfb did not start")
        time.sleep(0.05)
    server.kill()
    sys.exit("Xvfb did not open its socket")


def first_paint(command, environment):
    """Milliseconds from the process's start to its first painted frame."""
    started = time.monotonic_ns()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True)
    try:
        output, _ = process.communicate(timeout=120)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        sys.exit(f"{command[0]} did not paint within two minutes")
    for line in output.splitlines():
        if line.startswith("first-paint "):
            return (int(line.split()[1]) - started) / 1e6
    sys.exit(f"{command[0]} ended ({process.returncode}) without saying when it painted")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build", help="the build folder")
    parser.add_argument("--rounds", type=int, default=9)
    parser.add_argument("--people", type=int, default=2000, help="people in the sample profile")
    arguments = parser.parse_args()
    build = os.path.abspath(arguments.build)
    program = os.path.join(build, "src", "app", "quorvista")
    floor = os.path.join(build, "bench", "bench_minimal_window")
    cli = os.path.join(build, "src", "cli", "quorvista-cli")
    for path in (program, floor, cli):
        if not os.access(path, os.X_OK):
            sys.exit(f"build {path} first")

    work = tempfile.mkdtemp(prefix="qv-cold-start-")
    xvfb = None
    try:
        # The settings file is bound to its path: the profile is written
        # where the program finds it, and a pristine copy is kept beside it.
        home = os.path.join(work, "home")
        profile = os.path.join(work, "profile")
        subprocess.run([cli, "sample-profile", "--out", home, "--people", str(arguments.people), "--role",
                        "user", "--lock-code", "2580"], check=True, stdout=subprocess.DEVNULL)
        shutil.copytree(home, profile, symlinks=True)
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        xvfb, display = start_xvfb()

        results = {}
        for platform in ("offscreen", "xcb"):
            base = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_QPA_PLATFORM=platform)
            if platform == "xcb":
                base["DISPLAY"] = display
            # The first start of a new version installs it into the data
            # folder (a copy of the executable, written durably); the starts
            # after it find it installed, as every later start of the day does.
            shutil.rmtree(home, ignore_errors=True)
            shutil.copytree(profile, home, symlinks=True)
            environment = dict(base, XDG_DATA_HOME=home, QUORVISTA_FIRST_PAINT="1")
            installing = first_paint([program], environment)
            times = {"program": [], "floor": []}
            for round_number in range(arguments.rounds):
                # The order alternates, so that neither always runs second.
                order = ("floor", "program") if round_number % 2 == 0 else ("program", "floor")
                for which in order:
                    if which == "floor":
                        times["floor"].append(first_paint([floor], base))
                    else:
                        times["program"].append(first_paint([program], environment))
            results[platform] = (installing, times)

        print(f"process start -> first frame painted, {arguments.rounds} alternating rounds, "
              f"sample profile of {arguments.people} people:")
        for platform, (installing, times) in results.items():
            program_ms = statistics.median(times["program"])
            floor_ms = statistics.median(times["floor"])
            print(f"  {platform:9}  lock view {program_ms:7.1f} ms (min {min(times['program']):.1f}), "
                  f"minimal Qt window {floor_ms:6.1f} ms (min {min(times['floor']):.1f}): "
                  f"{program_ms / floor_ms:.2f} x (goal <= 2); first start of this version, "
                  f"installing itself: {installing:.1f} ms")
    finally:
        if xvfb:
            xvfb.send_signal(signal.SIGTERM)
            xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
