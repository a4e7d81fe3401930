#!/usr/bin/env python3
"""Follows every full lesson to its end through the headless driver, doing only what the lesson
shows: tapping the card or box it waits on, the ball or button the hand points at, or dragging
the row the hand drags across. Fails when a lesson does not reach its end.

    tools/follow_lessons.py NIBBORA_BINARY [WORK_DIR [--shots]]

With --shots, a screenshot of every new lesson state goes to WORK_DIR (for looking at them).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

def lesson_command(state):
    """The driver command that does what the lesson shows now (a tap on the card or box it waits
    on, the ball or button the hand points at, the row the hand drags across), else None."""
    play = state["play"]
    tuto = play["tutorial"]
    if tuto["frameButton"]:
        return {"cmd": "tap", "widget": "objTutoFrameButton"}
    if tuto["focusBoxButton"]:
        return {"cmd": "tap", "widget": "objTutoboxButton"}
    if not play["isPlayable"] or tuto["card"] is None:
        return None
    if tuto["handBall"] is not None:
        return {"cmd": "chain", "balls": [tuto["handBall"]]}
    if tuto["card"] == 90:
        return {"cmd": "tap", "widget": "objItemUseButton1"}
    if tuto["card"] == 5:
        return {"cmd": "tap", "widget": "buttonForce"}
    if tuto["hand"] is not None and tuto["row"]:
        balls = {b["id"]: b for b in state["balls"]}
        row = sorted((balls[i] for i in tuto["row"] if i in balls and not balls[i]["isDead"]), key=lambda b: b["x"])
        if row and all(abs(b["y"] - row[0]["y"]) < 2 for b in row):
            return {"cmd": "chain", "balls": [b["id"] for b in row]}
    return None


LESSONS = [(1, 1), (2, 7), (3, 4), (7, 1), (11, 1), (15, 1), (15, 2)]


def run(stage, step):
    proc = subprocess.Popen([binary, "--headless", "--seed", "3", "--profile", os.path.join(workdir, f"p{stage}-{step}")],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    def send(cmd):
        proc.stdin.write(json.dumps(cmd) + "\n"); proc.stdin.flush()
        return json.loads(proc.stdout.readline())
    assert send({"cmd": "start", "stage": stage, "step": step})["ok"]
    seen = []
    for _ in range(600):
        state = send({"cmd": "state"})
        play = state["play"]; tuto = play["tutorial"]
        key = (play["tutorialStep"], tuto["card"], tuto["focus"], tuto["small"])
        if not seen or seen[-1] != key:
            seen.append(key)
            if shots:
                send({"cmd": "screenshot", "path": os.path.join(workdir, f"s{stage}-{step}-{len(seen):02d}.png")})
        finished = {(1, 1): play["tutorialStep"] >= 5 and not play["isTuturialMission"],
                    (2, 7): tuto["small"] == 0,
                    (3, 4): play["isStageClear"], (7, 1): play["isStageClear"],
                    (11, 1): play["tutorialStep"] == 8 and not play["isTuturialMission"],
                    (15, 1): play["tutorialStep"] == 8 and not play["isTuturialMission"],
                    (15, 2): play["tutorialStep"] == 8 and not play["isTuturialMission"]}[(stage, step)]
        if finished:
            proc.stdin.close(); proc.wait()
            return seen
        command = lesson_command(state)
        answer = send(command) if command is not None else None
        if answer is not None and not answer.get("ok"):
            print(stage, step, "refused:", answer, file=sys.stderr)
        send({"cmd": "wait", "seconds": 0.25})
    proc.kill()
    raise SystemExit(f"lesson {stage}-{step} did not end; steps seen {seen}")


if __name__ == "__main__":
    binary = sys.argv[1]
    keep = len(sys.argv) > 2
    workdir = sys.argv[2] if keep else tempfile.mkdtemp(prefix="lessons-")
    shots = "--shots" in sys.argv[3:]
    try:
        for stage, step in LESSONS:
            print(f"{stage}-{step}: followed through lesson steps {[key[0] for key in run(stage, step)]}")
    finally:
        if not keep:
            shutil.rmtree(workdir, ignore_errors=True)
