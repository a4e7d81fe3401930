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

binary = sys.argv[1]
keep = len(sys.argv) > 2
workdir = sys.argv[2] if keep else tempfile.mkdtemp(prefix="lessons-")
shots = "--shots" in sys.argv[3:]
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
        balls = {b["id"]: b for b in state["balls"]}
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
        answer = None
        if tuto["frameButton"]:
            answer = send({"cmd": "tap", "widget": "objTutoFrameButton"})
        elif tuto["focusBoxButton"]:
            answer = send({"cmd": "tap", "widget": "objTutoboxButton"})
        elif play["isPlayable"] and tuto["handBall"] is not None and tuto["card"] is not None:
            answer = send({"cmd": "chain", "balls": [tuto["handBall"]]})
        elif play["isPlayable"] and tuto["card"] == 90:
            answer = send({"cmd": "tap", "widget": "objItemUseButton1"})
        elif play["isPlayable"] and tuto["card"] == 5:
            answer = send({"cmd": "tap", "widget": "buttonForce"})
        elif play["isPlayable"] and tuto["card"] is not None and tuto["hand"] is not None and tuto["row"]:
            row = sorted((balls[i] for i in tuto["row"] if i in balls and not balls[i]["isDead"]), key=lambda b: b["x"])
            if all(abs(b["y"] - row[0]["y"]) < 2 for b in row):
                answer = send({"cmd": "chain", "balls": [b["id"] for b in row]})
        if answer is not None and not answer.get("ok"):
            print(stage, step, "refused:", answer, file=sys.stderr)
        send({"cmd": "wait", "seconds": 0.25})
    proc.kill()
    raise SystemExit(f"lesson {stage}-{step} did not end; steps seen {seen}")


try:
    for stage, step in LESSONS:
        print(f"{stage}-{step}: followed through lesson steps {[key[0] for key in run(stage, step)]}")
finally:
    if not keep:
        shutil.rmtree(workdir, ignore_errors=True)
