#!/usr/bin/env python3
"""What Brimstack costs while nothing happens: each of its fifteen screens shown in
turn for a while, then the tray alone (main window closed, app still running).

The app runs on its own virtual display (Xvfb with openbox and a tray) with a
temporary HOME, and is driven as a user would: a click on Smart Scan in the
sidebar, then Down and Return for each next module, Ctrl+W to close the window.
With --pointer never, the pointer is never moved (it rests where the display
started it, so the app has never been told where it is): Smart Scan is reached by
Tab, Tab and Return instead of the click.
No scan or removal is started. After a settling time, each interval measures

  % of a core   utime + stime of the process (and of children it waited for),
                from /proc/PID/stat, over the interval
  wake-ups/s    context switches (voluntary + involuntary) summed over every
                thread in /proc/PID/task/*/status, over the interval; threads
                are sampled every half second, so ones that end still count
  its own       the voluntary ones alone: the app went to sleep and woke. The
                others are preemptions, which grow with the machine's load and
                not with what the app does (as does the % of a core: the same
                work costs more on a busy core)

Usage: idle.py BINARY [--seconds 60] [--settle 5] [--display :97] [--only 'Smart Scan,Performance'] [--no-tray]
               [--pointer moved|never]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SCREENS = [
    "Smart Scan", "Cleanup", "Large & Old Files", "Dozoz Edor", "Duplicates", "Similar Photos",
    "Developer Tools", "Privacy", "Startup & Security", "Uninstaller", "App Updater", "Performance",
    "Battery & Hardware", "History & Undo", "Settings",
]
TICKS = os.sysconf("SC_CLK_TCK")
SAMPLE_S = 0.5


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime, stime, cutime, cstime are fields 14-17; fields[0] here is field 3.
    return sum(int(v) for v in fields[11:15])


def switches_by_thread(pid):
    """Of each thread: (voluntary + involuntary, voluntary) context switches."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if "ctxt_switches" in line)
                voluntary = int(fields["voluntary_ctxt_switches"])
                counts[tid] = (voluntary + int(fields["nonvoluntary_ctxt_switches"]), voluntary)
        except (FileNotFoundError, ProcessLookupError):
            pass
    return counts


def measure(pid, seconds):
    """Returns (% of one core, wake-ups per second, voluntary ones per second) over `seconds`."""
    start_ticks = cpu_ticks(pid)
    start = time.monotonic()
    last = switches_by_thread(pid)
    wakeups = own = 0
    while True:
        left = seconds - (time.monotonic() - start)
        if left <= 0:
            break
        time.sleep(min(SAMPLE_S, left))
        now = switches_by_thread(pid)
        for tid, (count, voluntary) in now.items():
            before = last.get(tid, (0, 0))
            wakeups += count - before[0]
            own += voluntary - before[1]
        last = now
    elapsed = time.monotonic() - start
    used = (cpu_ticks(pid) - start_ticks) / TICKS
    return 100.0 * used / elapsed, wakeups / elapsed, own / elapsed


def report(name, figures):
    cpu, wakeups, own = figures
    print(f"{name:<22} {cpu:>12.3f} {wakeups:>11.1f} {own:>8.1f}", flush=True)


def wait_for(check, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if check():
            return
        time.sleep(0.1)
    sys.exit(f"idle: timed out waiting for {what}")


class Desktop:
    """Xvfb, a session bus, openbox and a tray, stopped together."""

    def __init__(self, display, env):
        self.display = display
        self.env = env
        self.procs = []

    def start(self):
        if subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0:
            sys.exit(f"idle: display {self.display} is taken; pick another with --display")
        self.spawn(["Xvfb", self.display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"])
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0,
                 10, "Xvfb")
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True, text=True).stdout
        for line in bus.splitlines():
            if line.startswith("DBUS_SESSION_BUS_ADDRESS="):
                self.env["DBUS_SESSION_BUS_ADDRESS"] = line.split("=", 1)[1].rstrip(";").strip("'")
            elif line.startswith("DBUS_SESSION_BUS_PID="):
                self.bus_pid = int(line.split("=", 1)[1].rstrip(";"))
        self.spawn(["openbox"])
        self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "24"])
        time.sleep(1)

    def spawn(self, argv):
        self.procs.append(subprocess.Popen(argv, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        return self.procs[-1]

    def stop(self):
        for proc in reversed(self.procs):
            proc.terminate()
        for proc in self.procs:
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.strip()


def main_window(env, pid):
    found = []

    def mapped():
        found[:] = xdotool(env, "search", "--onlyvisible", "--pid", str(pid)).split()
        return bool(found)

    wait_for(mapped, 30, "the main window")
    # The largest of the app's visible windows (a tray popup is smaller).
    def area(window):
        geometry = xdotool(env, "getwindowgeometry", window).split("Geometry: ")[-1]
        w, h = geometry.split("x")
        return int(w) * int(h)

    return max(found, key=area)


def park_pointer(env):
    # Nowhere over the window, so no hover effect runs.
    xdotool(env, "mousemove", "1279", "799")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--settle", type=float, default=5)
    parser.add_argument("--display", default=":97")
    parser.add_argument("--only", default="", help="measure only these screens (comma-separated names)")
    parser.add_argument("--no-tray", action="store_true", help="skip the tray-alone interval")
    parser.add_argument("--pointer", choices=["moved", "never"], default="moved",
                        help="move the pointer (a click, then parked off the window), or never")
    parser.add_argument("--first-row", default="110",
                        help="y of Smart Scan's sidebar row in the window (x is 90)")
    args = parser.parse_args()

    home = tempfile.mkdtemp(prefix="brimstack-idle-")
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_", "QT_", "WAYLAND"))}
    env.update(HOME=home, DISPLAY=args.display, XDG_RUNTIME_DIR=os.path.join(home, "run"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_DATA_HOME=os.path.join(home, ".local/share"))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    desktop = Desktop(args.display, env)
    app = None
    try:
        desktop.start()
        app = subprocess.Popen([args.binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = main_window(env, app.pid)
        time.sleep(args.settle)
        print(f"{'screen':<22} {'% of a core':>12} {'wake-ups/s':>11} {'its own':>8}", flush=True)
        only = [name.strip() for name in args.only.split(",") if name.strip()]
        for index, name in enumerate(SCREENS):
            if index == 0 and args.pointer == "never":
                xdotool(env, "key", "--window", window, "Tab", "Tab", "Return")
            elif index == 0:
                xdotool(env, "mousemove", "--window", window, "90", args.first_row, "click", "1")
            else:
                xdotool(env, "key", "--window", window, "Down", "Return")
            if args.pointer == "moved":
                park_pointer(env)
            if only and name not in only:
                time.sleep(0.5)
                continue
            time.sleep(args.settle)
            report(name, measure(app.pid, args.seconds))
        if args.no_tray:
            return
        xdotool(env, "key", "--window", window, "ctrl+w")
        wait_for(lambda: window not in xdotool(env, "search", "--onlyvisible", "--pid", str(app.pid)).split(), 10,
                 "the window to close")
        if app.poll() is not None:
            sys.exit("idle: the app quit when its window closed (no tray?)")
        time.sleep(args.settle)
        report("tray alone", measure(app.pid, args.seconds))
    finally:
        if app and app.poll() is None:
            app.terminate()
            try:
                app.wait(10)
            except subprocess.TimeoutExpired:
                app.kill()
        desktop.stop()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    main()
