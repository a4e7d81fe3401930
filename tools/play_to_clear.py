#!/usr/bin/env python3
"""Plays stage steps to a clear through the headless driver, the way a player would: it reads
the board with `state`, picks the chain or bomb that serves the step's goals best (the boss,
rocks, drops, UFOs, colours), plays it and waits for the board to settle.

    tools/play_to_clear.py build/test/nibbora 4-4 9-2 8-6 [--seed N] [--record DIR]

Prints one line per step (cleared or not, moves used, score) and exits non-zero when a step was
not cleared. With --record, each step's commands are written to DIR/<stage>-<step>.jsonl: the
driver is deterministic, so the same file with the same seed replays the same clear.
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

LINK = 1.3          # centre distance of two balls that may follow each other in a chain
TOUCH = 0.897 + 0.4  # a ball's centre this close to a normal ball's centre: next to it
COLOURS = {"Yellow", "Green", "Red", "Puple", "Blue"}


class Driver:
    def __init__(self, exe, seed, content=None):
        self.profile = tempfile.TemporaryDirectory(prefix="nibbora-bot-")
        env = dict(os.environ, NIBBORA_CONTENT_DIR=content) if content else None
        self.proc = subprocess.Popen(
            [exe, "--headless", "--seed", str(seed), "--profile", self.profile.name, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1,
            env=env)
        self.log = []

    def send(self, command):
        line = json.dumps(command)
        self.log.append(line)
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline()
        if not answer:
            raise RuntimeError("the driver ended")
        return json.loads(answer)

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=30)
        self.profile.cleanup()


def dist(a, b):
    return math.hypot(a["x"] - b["x"], a["y"] - b["y"])


def joins(last, nxt):
    """Whether nxt may follow last in a chain (kinds and UFO colours)."""
    lk, nk = last["ballType"], nxt["ballType"]
    if not (nk in COLOURS or nk in ("Link", "UFO")):
        return False
    if lk == nk and lk != "UFO":
        return True
    if lk == "UFO" and nk == "UFO":
        return last["ufoType"] == nxt["ufoType"]
    if lk == "Link" or nk == "Link":
        return True
    if nk == "UFO":
        return lk == nxt["ufoType"]
    return lk == "UFO" and nk == last["ufoType"]


class Planner:
    def __init__(self, state):
        self.play = state["play"]
        self.balls = [b for b in state["balls"] if not b["isDead"]]
        self.boss = next((b for b in self.balls if b["ballType"] == "Boss"), None)
        self.rocks = [b for b in self.balls if b["ballType"] == "Rock"]
        self.drops = [b for b in self.balls if b["ballType"] == "Drop"]
        self.ufos = [b for b in self.balls if b["ballType"] == "UFO"]
        self.need = self.play["starGoalCounts"]
        self.chainable = [b for b in self.balls if b["ballType"] in COLOURS or b["ballType"] in ("Link", "UFO")]
        self.near = {b["id"]: [o for o in self.chainable if o is not b and dist(b, o) <= LINK]
                     for b in self.chainable}

    def value(self, path):
        play = self.play
        n = sum(1 for b in path if b["ballType"] != "UFO")
        has_ufo = any(b["ballType"] == "UFO" for b in path)
        if len(path) < 3 + (1 if has_ufo else 0):
            return -1
        v = n * 0.5
        bomb_need = play["bombGoalCounts"]
        size = 2 if n >= 10 else 1 if n >= 8 else 0 if n >= 6 else -1
        if any(bomb_need):
            # Wanted bomb sizes first; otherwise short chains that stir the heap and keep the
            # big groups growing.
            if size >= 0 and bomb_need[size] > 0:
                v += 25
            else:
                v = 3.0 - 0.3 * n
        elif size >= 0:
            v += 4 + (n - 6)
        names = ["Yellow", "Green", "Red", "Puple", "Blue"]
        for b in path:
            if b["ballType"] in names and self.need[names.index(b["ballType"])] > 0:
                v += 1
        if self.boss is not None and play["bossHp"] > 0 and self.boss.get("shield", "End") == "End":
            if any(dist(b, self.boss) <= 1.45 for b in path):
                v += 30
        if play["jellyGoalCount"] > 0:
            v += 3 * sum(1 for b in path if b["ballType"] in COLOURS and b["hp"] > 0)
        if play["rockGoalCount"] > 0:
            for r in self.rocks:
                if any(dist(b, r) <= TOUCH for b in path):
                    v += 8
        if play["dropGoalCount"] > 0:
            for d in self.drops:
                if d["hp"] > 1 and any(dist(b, d) <= TOUCH for b in path):
                    v += 8
                below = sum(1 for b in path if b["y"] < d["y"] and abs(b["x"] - d["x"]) < 1.0)
                v += 4 * below
        if has_ufo and play["leftUFO"] > 0:
            v += 20 + 2 * n
        return v

    def best_chain(self, budget=1500):
        best, best_value = None, 0
        for start in self.chainable:
            path, seen = [start], {start["id"]}
            steps = 0

            def extend():
                nonlocal best, best_value, steps
                steps += 1
                if steps > budget:
                    return
                v = self.value(path)
                if v > best_value:
                    best, best_value = list(path), v
                if len(path) >= 12:
                    return
                for o in self.near[path[-1]["id"]]:
                    if o["id"] not in seen and joins(path[-1], o):
                        seen.add(o["id"])
                        path.append(o)
                        extend()
                        path.pop()
                        seen.discard(o["id"])

            extend()
        return best

    def bomb(self):
        bombs = [b for b in self.balls if b["ballType"] == "Bomb"]
        if not bombs:
            return None
        if self.boss is not None and self.boss.get("shield", "End") != "End":
            matching = [b for b in bombs if b["bombType"] == self.boss["shield"] or b["isItemBomb"]]
            return matching[0] if matching else None
        return bombs[0]


def settle(driver):
    for _ in range(40):
        state = driver.send({"cmd": "state"})
        play = state["play"]
        if play["isStageClear"] or not play["isGameMode"]:
            return state
        if play["isPlayable"] and not play["isDestroyPlaying"] and not play["isBombPlaying"] \
                and not play["isWaitGameOver"]:
            return state
        driver.send({"cmd": "wait", "seconds": 0.5})
    return driver.send({"cmd": "state"})


def play_step(exe, stage, step, seed, max_moves=80):
    driver = Driver(exe, seed)
    try:
        driver.send({"cmd": "start", "stage": stage, "step": step})
        driver.send({"cmd": "until", "flag": "isPlayable", "value": True, "timeout": 15})
        moves = 0
        state = settle(driver)
        while moves < max_moves:
            play = state["play"]
            if play["isStageClear"]:
                break
            if not play["isGameMode"] or (not play["isPlayable"] and not play["isWaitGameOver"]):
                break
            planner = Planner(state)
            bomb = planner.bomb()
            if bomb is not None:
                driver.send({"cmd": "press", "x": bomb["x"], "y": bomb["y"]})
                driver.send({"cmd": "frames", "n": 3})
                driver.send({"cmd": "release"})
                driver.send({"cmd": "wait", "seconds": 1.0})
            else:
                chain = planner.best_chain()
                if chain is None:
                    driver.send({"cmd": "wait", "seconds": 1.0})
                else:
                    driver.send({"cmd": "chain", "balls": [b["id"] for b in chain]})
                    moves += 1
                    driver.send({"cmd": "wait", "seconds": 0.6})
            state = settle(driver)
        # A clear runs its own ending (bombs, fever time): wait for the flag to settle.
        driver.send({"cmd": "until", "flag": "isStageClear", "value": True, "timeout": 8})
        state = driver.send({"cmd": "state"})
        return state["play"]["isStageClear"], moves, state["play"]["score"], driver.log
    finally:
        driver.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("steps", nargs="+", help="stage-step, e.g. 4-4")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--record", help="directory for the replayable command files")
    args = parser.parse_args()
    failed = 0
    for item in args.steps:
        stage, step = (int(x) for x in item.split("-"))
        cleared, moves, score, log = play_step(args.exe, stage, step, args.seed)
        print(f"{stage}-{step}: {'cleared' if cleared else 'NOT cleared'} in {moves} moves, score {score}")
        failed += 0 if cleared else 1
        if args.record:
            with open(f"{args.record}/{stage}-{step}.jsonl", "w", encoding="utf-8") as out:
                out.write("\n".join(log) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
