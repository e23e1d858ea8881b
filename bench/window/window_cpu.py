#!/usr/bin/env python3
"""The game's CPU and render statistics in a window under Xvfb with SDL's software rasterizer,
against the headless build in the same run: the login menu, and a battle among four bots.

    bench/window/window_cpu.py [--bin build/release] [--seconds 15]

Each case starts its own client on the stand-in server, waits until the screen is up, and reads
the process's CPU time (/proc/PID/stat) over the measured seconds; the render figures are the
trace's "render_stats" lines of the same seconds. A third run, headless with a short round, lists
the pixels per frame of every screen it showed (the largest second of each)."""

import argparse
import json
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def every(start, stop, command):
    return "".join(f"{t}.0 {command}\n" for t in range(start, stop + 1))


LOGIN = ("5.0 mouse_move 640 390\n5.0 mouse_down 0\n5.1 mouse_up 0\n5.2 type Beetle\n5.4 key return\n"
         "5.6 click LoginButton\n" + every(6, 7, "click LoginButton"))
BATTLE = LOGIN + every(8, 16, "click BodySlot_Armored")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def folder(root, name, round_seconds, script):
    path = root / name
    (path / "data").mkdir(parents=True)
    (path / "data" / "UserData.dat").write_text('{"CompleteTutorialsRaw":["TutorialPlay","TutorialSettings"]}')
    (path / "data" / "GameData.json").write_text(
        json.dumps({"NetworkActivated": True, "DefaultWarmingTimeSeconds": 3,
                    "DefaultRoundTimeSeconds": round_seconds}))
    (path / "input.txt").write_text(script)
    return path


def read_trace(path):
    events = []
    for line in path.read_text().splitlines():
        try:
            events.append(json.loads(line))
        except json.JSONDecodeError:
            pass
    return events


def run_case(args, root, port, env, name, script, start, seconds, headless):
    path = folder(root, name, 600, script)
    command = [str(args.bin / "app" / "bugarena"), "--seconds", str(start + seconds + 2), "--data-dir",
               str(path / "data"), "--lobby", f"127.0.0.1:{port}", "--input-script", str(path / "input.txt"),
               "--trace", str(path / "trace.jsonl")]
    if headless:
        command.insert(1, "--headless")
    with open(path / "client.err", "w") as err:
        client = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=err)
        began = time.monotonic()
        time.sleep(start)
        cpu0, wall0 = cpu_seconds(client.pid), time.monotonic()
        time.sleep(seconds)
        cpu1, wall1 = cpu_seconds(client.pid), time.monotonic()
        client.wait(timeout=60)
    from_t, to_t = wall0 - began, wall1 - began
    stats = [e for e in read_trace(path / "trace.jsonl")
             if e.get("event") == "render_stats" and from_t <= e.get("time", 0) <= to_t + 0.5]
    cpu = 100.0 * (cpu1 - cpu0) / (wall1 - wall0)

    def mean(key):
        return sum(e[key] for e in stats) / len(stats) if stats else float("nan")

    return {"case": name, "cpu": cpu, "fps": mean("frames"), "draw_calls": mean("draw_calls"),
            "screens": mean("screens"), "max_screens": max((e["max_screens"] for e in stats), default=float("nan")),
            "textures_per_second": mean("textures")}


def screens_by_form(args, root, port, env):
    # A short round that the player leaves through the results form.
    script = BATTLE + every(42, 46, "click OverExitButton")
    path = folder(root, "screens", 25, script)
    subprocess.run([str(args.bin / "app" / "bugarena"), "--headless", "--seconds", "50", "--data-dir",
                    str(path / "data"), "--lobby", f"127.0.0.1:{port}", "--input-script", str(path / "input.txt"),
                    "--trace", str(path / "trace.jsonl")], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120, check=False)
    shown, worst = [], {}
    for e in read_trace(path / "trace.jsonl"):
        if e.get("event") == "form_shown":
            shown.append(e.get("form"))
        elif e.get("event") == "form_hidden" and e.get("form") in shown:
            shown.remove(e.get("form"))
        elif e.get("event") == "render_stats" and shown:
            top = shown[-1]
            worst[top] = max(worst.get(top, 0.0), e["max_screens"])
    return worst


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", type=pathlib.Path, default=pathlib.Path("build/release"))
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--keep", action="store_true", help="keep the run folders (traces, logs)")
    args = parser.parse_args()

    root = pathlib.Path(tempfile.mkdtemp(prefix="bugarena-window-"))
    display = next(n for n in range(90, 200) if not os.path.exists(f"/tmp/.X11-unix/X{n}"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    server = subprocess.Popen([str(args.bin / "server" / "bugarena-server"), "--host", "127.0.0.1",
                               "--lobby-port", "0"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        port = int(server.stdout.readline().strip().rsplit(":", 1)[1])
        time.sleep(0.5)
        quiet = dict(os.environ, SDL_AUDIODRIVER="dummy")
        window = dict(quiet, DISPLAY=f":{display}", SDL_VIDEODRIVER="x11", SDL_RENDER_DRIVER="software")
        rows = []
        for name, script, start in (("login", "", 8.0), ("battle", BATTLE, 13.0)):
            rows.append(run_case(args, root, port, quiet, name + "-headless", script, start, args.seconds, True))
            rows.append(run_case(args, root, port, window, name + "-window", script, start, args.seconds, False))
        print(f"{'case':18} {'cpu %':>7} {'fps':>6} {'draws':>7} {'screens':>8} {'max':>6} {'tex/s':>6}")
        for r in rows:
            print(f"{r['case']:18} {r['cpu']:7.1f} {r['fps']:6.1f} {r['draw_calls']:7.1f} {r['screens']:8.2f} "
                  f"{r['max_screens']:6.2f} {r['textures_per_second']:6.2f}")
        for scene in ("login", "battle"):
            head = next(r for r in rows if r["case"] == scene + "-headless")
            win = next(r for r in rows if r["case"] == scene + "-window")
            print(f"{scene}: window / headless CPU = {win['cpu'] / max(head['cpu'], 0.01):.1f}x")
        print("largest pixels per frame by screen (headless, screens):")
        for form, worst in screens_by_form(args, root, port, quiet).items():
            print(f"  {form:28} {worst:5.2f}")
    finally:
        server.send_signal(signal.SIGTERM)
        xvfb.send_signal(signal.SIGTERM)
        server.wait(timeout=10)
        xvfb.wait(timeout=10)
        if args.keep:
            print(f"run folders kept in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
