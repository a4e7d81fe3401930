#!/usr/bin/python3
"""Replays: a play recorded in the window (under Xvfb) and one recorded by the headless driver
both replay headless to the same score, and so does the part of it the pause panel's button
saved; a replays folder that cannot be written is reported and loses nothing; a replay whose
input was changed reports where it diverges; a cut-short file is refused with a clear error.

    tests/replay/replay_check.py NIBBORA_BINARY [--no-window]
"""

import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import play_to_clear as ptc  # noqa: E402


def save_from_pause_panel(send):
    """Pauses (the back key, which the recording keeps), presses the panel's save-replay button
    and resumes; returns the toast's line and the score when it was saved."""
    assert send({"cmd": "key", "key": "back"})["ok"]
    send({"cmd": "wait", "seconds": 1.0})
    score = send({"cmd": "state"})["play"]["score"]
    tapped = send({"cmd": "tap", "widget": "buttonPauseSaveReplay"})
    assert tapped["ok"], tapped
    send({"cmd": "frames", "n": 2})
    toast = send({"cmd": "ui", "name": "textToast"})
    assert toast["ok"] and toast["active"], toast
    assert send({"cmd": "key", "key": "back"})["ok"]
    assert send({"cmd": "until", "flag": "isPlayable", "value": True, "timeout": 10})["ok"]
    return toast["text"], score


def play_and_record(command, moves=3, save_after=None):
    """Runs the game with the driver on stdin, plays `moves` chosen chains and lets it end. With
    `save_after`, saves the replay from the pause panel after that many chains: returns the final
    score and the pause panel's (toast line, score then)."""
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, bufsize=1,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy"))

    def send(c):
        proc.stdin.write(json.dumps(c) + "\n")
        proc.stdin.flush()
        line = proc.stdout.readline()
        if not line:
            raise SystemExit(f"the game ended before answering {c}")
        return json.loads(line)

    if "--headless" in command:
        assert send({"cmd": "start", "stage": 1, "step": 2})["ok"]
    assert send({"cmd": "until", "flag": "isPlayable", "value": True, "timeout": 60})["ok"]
    send({"cmd": "wait", "seconds": 1.0})
    saved = None
    for move in range(moves):
        if move == save_after:
            saved = save_from_pause_panel(send)
        chain = ptc.Planner(send({"cmd": "state"})).best_chain()
        assert chain, "no chain on the board"
        send({"cmd": "chain", "balls": [b["id"] for b in chain]})
        send({"cmd": "wait", "seconds": 1.0})
    score = send({"cmd": "state"})["play"]["score"]
    proc.stdin.close()
    assert proc.wait(timeout=60) == 0
    return score if save_after is None else (score, saved)


def check_saved(exe, toast, score):
    """The pause panel's replay: its toast names the file, which replays to the score it had."""
    prefix = "Replay saved: "
    assert toast.startswith(prefix), toast
    path = toast[len(prefix):]
    assert os.path.dirname(path).endswith("replays") and os.path.isfile(path), path
    code, out, err = replay(exe, path)
    assert code == 0 and out.endswith(f"score {score}"), (code, out, err[-500:])
    assert score > 0


def replay(exe, path):
    r = subprocess.run([exe, "--headless", "--replay", path], capture_output=True, text=True, timeout=120)
    return r.returncode, r.stdout.strip(), r.stderr


def check(exe, path, played):
    code, out, err = replay(exe, path)
    assert code == 0, f"replay of {path} failed ({code}): {out} {err[-500:]}"
    assert out.startswith("replay matches") and out.endswith(f"score {played}"), out
    assert played > 0
    # The same file with its presses moved: the play parts from the recording and says where.
    lines = open(path, encoding="utf-8").read().splitlines()
    moved = []
    for line in lines:
        item = json.loads(line)
        if item.get("input") in ("press", "move"):
            item["x"] = -item["x"]
        moved.append(json.dumps(item))
    bad = path + ".moved"
    open(bad, "w", encoding="utf-8").write("\n".join(moved) + "\n")
    code, out, _ = replay(exe, bad)
    assert code == 3 and out.startswith("replay diverges at frame "), (code, out)
    # Cut short (no end line): refused, with the reason.
    cut = path + ".cut"
    open(cut, "w", encoding="utf-8").write("\n".join(lines[:-1]) + "\n")
    code, out, err = replay(exe, cut)
    assert code == 1 and "no end line" in err, (code, err)


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="nibbora-replay-") as work:
        path = os.path.join(work, "headless.jsonl")
        played, (toast, score) = play_and_record(
            [exe, "--headless", "--seed", "5", "--profile", os.path.join(work, "p1"), "--script", "-",
             "--record", path], save_after=2)
        check(exe, path, played)
        check_saved(exe, toast, score)
        print(f"headless recording replays to score {played}, its pause panel save to {score}")

        # A replays folder that cannot be made: the toast says so, the play and its recording go
        # on, and the whole play is still kept at the end.
        profile = os.path.join(work, "p3")
        os.makedirs(profile)
        open(os.path.join(profile, "replays"), "w").close()
        path = os.path.join(work, "unsaved.jsonl")
        played, (toast, score) = play_and_record(
            [exe, "--headless", "--seed", "5", "--profile", profile, "--script", "-", "--record", path],
            moves=2, save_after=1)
        assert toast == f"The replay could not be saved in {os.path.join(profile, 'replays')}", toast
        code, out, _ = replay(exe, path)
        assert code == 0 and out.endswith(f"score {played}") and played > score > 0, (code, out, score)
        print(f"an unwritable replays folder is reported; the play still replays to score {played}")

        if "--no-window" not in sys.argv:
            path = os.path.join(work, "window.jsonl")
            played, (toast, score) = play_and_record(
                ["xvfb-run", "-a", "-s", "-screen 0 720x1280x24", exe, "--windowed", "--seed", "7", "--stage",
                 "1", "--step", "2", "--profile", os.path.join(work, "p2"), "--script", "-", "--record", path],
                save_after=1)
            check(exe, path, played)
            check_saved(exe, toast, score)
            print(f"window recording replays headless to score {played}, its pause panel save to {score}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
