#!/usr/bin/python3
"""The balance bot: plays stage steps through the headless driver with a goal-blind "casual"
policy and a goal-aware "expert" policy, many plays in parallel processes, and writes a CSV, a
Markdown report and a three-panel plot.

    tools/balance/bot.py run EXE --steps 1-1..2-8 --seeds 20 --out DIR [-j N]
    tools/balance/bot.py jobs --steps 1-1..2-8 --seeds 100 > jobs.txt
    tools/balance/bot.py one EXE 1-3 casual 7          # one job: prints its CSV row
    tools/balance/bot.py report plays.csv --out DIR    # the report and plot of a CSV
    tools/balance/bot.py calibrate A.csv B.csv@2.5 C.csv@2@T.txt --out measured.json   # for the designer
    tools/balance/bot.py rounds EXE A.csv@2@T.txt … --designer D --work DIR   # probe until settled

A play is a fixed function of (step, policy, seed): the driver is deterministic for a seed and
the policies draw from a generator seeded by the same three values, so the same jobs give the
same CSV byte for byte, in any order and on any number of machines (rows are sorted).
"""

import argparse
import csv
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import time
from concurrent.futures import ProcessPoolExecutor

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import play_to_clear as ptc  # noqa: E402  (the scripted player's driver, chain search, settling)
import follow_lessons as lessons  # noqa: E402  (what a lesson shows the player to do)

POLICIES = ("casual", "expert")
FIELDS = ("step", "policy", "seed", "result", "stars", "limit_left", "score", "moves", "frames", "progress")
MAX_MOVES = 250  # far above any limit, even a probe's stretched one


# [SECTION] Policies

def touching_groups(planner, colour):
    """Each group of touching balls of one colour (as `colour` names a ball's), in board order."""
    groups, seen = [], set()
    for ball in planner.chainable:
        if ball["id"] in seen or colour(ball) not in ptc.COLOURS:
            continue
        group, todo = [], [ball]
        seen.add(ball["id"])
        while todo:
            b = todo.pop()
            group.append(b)
            for o in planner.near[b["id"]]:
                if o["id"] not in seen and colour(o) == colour(ball):
                    seen.add(o["id"])
                    todo.append(o)
        groups.append(group)
    return groups


def group_chains(planner, worth=None):
    """The longest chain of each group of touching same-kind balls (a UFO counts as its colour;
    a chain through it pops only with three balls besides it)."""
    colour = lambda b: b["ufoType"] if b["ballType"] == "UFO" else b["ballType"]  # noqa: E731
    chains = []
    for group in touching_groups(planner, colour):
        if len(group) < 3:
            continue
        chain = longest_chain(planner, group, worth=worth)
        if len(chain) >= 3 + any(b["ballType"] == "UFO" for b in chain):
            chains.append(chain)
    return chains


def casual_move(planner, rng):
    """Goal-blind: the longest chain of each group of touching same-kind balls, and the bombs;
    one of them at random, weighted by length (a bomb weighs as a six-chain)."""
    options = [(len(chain), ("chain", chain)) for chain in group_chains(planner)]
    for b in planner.balls:
        if b["ballType"] == "Bomb":
            options.append((6, ("bomb", b)))
    if not options:
        # Nothing to link: the push button flashes, and any player presses it.
        return ("push",)
    total = sum(w for w, _ in options)
    pick = rng.random() * total
    for w, option in options:
        pick -= w
        if pick < 0:
            return option
    return options[-1][1]


def longest_chain(planner, group, budget=400, worth=None):
    """A longest simple path through the group's neighbour links, searched within a budget (or,
    with worth, the path of three or more that it values most)."""
    ids = {b["id"] for b in group}
    best, best_worth = [], float("-inf")
    for start in sorted(group, key=lambda b: b["id"]):
        path, seen, steps = [start], {start["id"]}, 0

        def extend():
            nonlocal best, best_worth, steps
            steps += 1
            if steps > budget:
                return
            if worth is None:
                if len(path) > len(best):
                    best = list(path)
            elif len(path) >= 3:
                w = worth(path)
                if w > best_worth:
                    best, best_worth = list(path), w
            if len(path) >= 14:
                return
            for o in planner.near[path[-1]["id"]]:
                if o["id"] in ids and o["id"] not in seen:
                    seen.add(o["id"])
                    path.append(o)
                    extend()
                    path.pop()
                    seen.discard(o["id"])

        extend()
        if worth is None and len(best) >= len(group):
            break
    return best


BOMB_SIZES = {"BombS": 0, "BombM": 1, "BombL": 2}
BLAST = 2.2  # a bomb's blast reaches the balls about this far from it (the small bomb's reach)


class ExpertPlanner(ptc.Planner):
    """The scripted player's planner with the goals it does not weigh: links over the line, the
    colours to clear away, a boss's shield, drops to bring down and the worth of long chains; and
    a player's patience where a goal needs one long chain (the largest group is left to grow)."""

    def __init__(self, state):
        super().__init__(state)
        play = self.play
        self.clear_colours = {NAMES[i] for i, c in enumerate(play.get("clearStarGoalCounts", [])) if c > 0
                              and not play.get("isClearAllStarGoal", True)}
        shield = self.boss.get("shield", "End") if self.boss is not None and play["bossHp"] > 0 else "End"
        self.shield = BOMB_SIZES.get(shield)
        # A goal that only one long chain serves (links over the line, the bomb that breaks a
        # shield): the colour whose group is largest is kept growing, not spent on short chains.
        wanted = []
        if play.get("leftOver", 0) > 0:
            wanted.append(play.get("overCountLine", 99))
        if self.shield is not None:
            wanted.append((6, 8, 10)[self.shield])
        bomb_need = play.get("bombGoalCounts", [0, 0, 0])
        if any(bomb_need[1:]):
            wanted.append(10 if bomb_need[2] > 0 else 8)
        self.build_length = max(wanted) if wanted else 0
        self.build_colour = None
        if self.build_length:
            sizes = {}
            for group in touching_groups(self, lambda b: b["ballType"]):
                kind = group[0]["ballType"]
                sizes[kind] = max(sizes.get(kind, 0), len(group))
            if sizes:
                self.build_colour = max(sorted(sizes), key=lambda k: sizes[k])

    def value(self, path):
        v = super().value(path)
        if v < 0:
            return v
        play = self.play
        n = sum(1 for b in path if b["ballType"] != "UFO")
        if self.build_colour is not None and n < self.build_length and \
                any(b["ballType"] == self.build_colour for b in path):
            return 0.1
        size = 2 if n >= 10 else 1 if n >= 8 else 0 if n >= 6 else -1
        # A long chain is worth more than its balls: it leaves a bomb, whose blast serves every
        # goal at once (the base rates short chains as well while bombs of another size are asked).
        v += 0.8 * n + (0, 6, 10, 16)[size + 1]
        if play.get("leftOver", 0) > 0:
            line = play.get("overCountLine", 99)
            v += 30 + n if n >= line else 0.3 * n
        if self.clear_colours:
            v += 3 * sum(1 for b in path if b["ballType"] in self.clear_colours)
        if play.get("dropGoalCount", 0) > 0:
            # A drop comes down only as the balls under it go, and a flower or fruit ripens only
            # by hits beside it: worth more than the length the chain adds elsewhere.
            for d in self.drops:
                if d["hp"] > 1 and any(ptc.dist(b, d) <= ptc.TOUCH for b in path):
                    v += 12
                v += 3 * sum(1 for b in path if b["y"] < d["y"] and abs(b["x"] - d["x"]) < 1.2)
        if self.shield is not None and size == self.shield:
            # Only a bomb of the shield's size breaks it: making one is the step's way on.
            v += 25
        elif self.shield is None and self.boss is not None and play["bossHp"] > 0 and size >= 0:
            # Every blast reaches the boss (3, 5 or 10 points) where a chain beside it takes one.
            v += (12, 20, 35)[size]
        return v

    def bomb(self):
        bombs = [b for b in self.balls if b["ballType"] == "Bomb"]
        if not bombs:
            return None
        if self.shield is not None:
            matching = [b for b in bombs if BOMB_SIZES.get(b["bombType"]) == self.shield or b["isItemBomb"]]
            if matching:
                return matching[0]
            # Other bombs only crowd the board while the shield stands: set them off once they pile up.
            return bombs[0] if len(bombs) >= 3 else None
        if self.clear_colours:
            # The bomb whose blast takes most of the colours still to clear.
            reach = lambda bomb: sum(1 for b in self.balls if b["ballType"] in self.clear_colours  # noqa: E731
                                     and ptc.dist(b, bomb) <= BLAST)
            return max(bombs, key=reach)
        return bombs[0]


def expert_move(planner, rng):
    """Goal-aware: bombs first where they are the way on (a boss shield asks for its own size),
    then a chain drawn by its worth to the goals, or a bomb; an item where it finishes a goal,
    and a push when the board offers no chain."""
    item = item_move(planner)
    if item is not None:
        return item
    # A bomb goes off at once only where it is the way on (a shield of its size, a colour to
    # clear); elsewhere it joins the draw: setting off every bomb as soon as it appears measured
    # 6 points weaker than keeping it for when the draw picks it.
    bomb = planner.bomb()
    if bomb is not None and (planner.shield is not None or planner.clear_colours):
        return ("bomb", bomb)
    # One chain a group, as the casual player sees the board, but the one of the group that does
    # most for the goals (through a UFO, under a drop), drawn by that worth: a greedy pick of the
    # best chain on the whole board did worse than the casual player on the hardest steps (it
    # stalls on one goal), so the expert keeps the draw and tilts it.
    options = [(max(0.5, planner.value(c)), ("chain", c)) for c in group_chains(planner, planner.value)]
    mean = sum(w for w, _ in options) / len(options) if options else 6
    options += [(mean, ("bomb", b)) for b in planner.balls if b["ballType"] == "Bomb"]
    if options:
        total = sum(w for w, _ in options)
        pick = rng.random() * total
        for w, c in options:
            pick -= w
            if pick < 0:
                return c
        return options[-1][1]
    chain = planner.best_chain()
    if chain:
        return ("chain", chain)
    return ("push",)


ITEM_STOCK = [1, 1, 1, 1]  # hammer, rainbow, pallette, bomb: a small stock, one of each
NAMES = ["Yellow", "Green", "Red", "Puple", "Blue"]


def item_move(planner):
    """An item where the step's goals are nearly done and the limit nearly spent: the hammer on
    the last rocks or covers, the pallette on the colour most asked for, the bomb item beside
    the boss. None when no item is owned or none would help."""
    play, owned = planner.play, planner.items
    if not any(owned):
        return None
    colour = [b for b in planner.balls if b["ballType"] in ptc.COLOURS]
    clear = getattr(planner, "clear_colours", set())
    if clear:
        # A colour to clear away that no longer makes a group of three: the pallette takes all
        # of it, the hammer the last one or two.
        left_of = {c: [b for b in colour if b["ballType"] == c] for c in clear}
        stuck = [c for c in sorted(clear) if left_of[c] and not grouped(planner, left_of[c])]
        for c in stuck:
            if owned[0] and len(left_of[c]) <= 1:
                return ("item", 0, left_of[c][0])
            if owned[2] and len(left_of[c]) <= 6:
                return ("item", 2, left_of[c][0])
    left = play["leftTime"] / 4.0 if play["limitType"] == "Time" else play["leftTurn"]  # 8 s: 2 moves
    if left > 2:
        return None
    if owned[0] and play["rockGoalCount"] > 0 and planner.rocks:
        return ("item", 0, planner.rocks[0])
    covered = [b for b in colour if b["hp"] > 0]
    if owned[0] and play["jellyGoalCount"] > 0 and covered:
        return ("item", 0, covered[0])
    need = planner.need
    if owned[2] and any(need):
        counts = {c: sum(1 for b in colour if b["ballType"] == c) for c in NAMES}
        wanted = [c for i, c in enumerate(NAMES) if need[i] > 0 and counts[c] > 0]
        if wanted:
            pick = max(wanted, key=lambda c: min(counts[c], need[NAMES.index(c)]))
            return ("item", 2, next(b for b in colour if b["ballType"] == pick))
    if owned[3] and planner.boss is not None and play["bossHp"] > 0:
        near = sorted((b for b in colour if b["hp"] == 0), key=lambda b: ptc.dist(b, planner.boss))
        if near:
            return ("item", 3, near[0])
    return None


def grouped(planner, balls):
    """Whether three of these balls touch as a chain could link them."""
    ids = {b["id"] for b in balls}
    for b in balls:
        seen, todo = {b["id"]}, [b]
        while todo:
            for o in planner.near.get(todo.pop()["id"], []):
                if o["id"] in ids and o["id"] not in seen:
                    seen.add(o["id"])
                    todo.append(o)
        if len(seen) >= 3:
            return True
    return False


# What each goal has left, as the play state counts it down.
COUNTED_GOALS = ("starGoalCounts", "bombGoalCounts", "leftUFO", "jellyGoalCount", "rockGoalCount",
                 "dropGoalCount", "bossHp", "leftOver")


def goal_progress(first, last):
    """How far the play got with its step: the share of the least-done goal of the mission it
    ended in (a clear-all goal counts 0 until done), added to the missions before it. A share of
    1 is a clear; the stage designer shrinks the goals of steps the bots leave far short."""
    missions = max(1, int(last.get("missionStepMax", 0)) + 1)
    done = []
    for key in COUNTED_GOALS:
        total = first.get(key, 0)
        total = sum(total) if isinstance(total, list) else total
        left = last.get(key, 0)
        left = sum(left) if isinstance(left, list) else left
        if total > 0:
            done.append(max(0.0, min(1.0, 1 - left / total)))
    if first.get("scoreGoal", 0) > 0:
        done.append(min(1.0, last.get("score", 0) / first["scoreGoal"]))
    if not first.get("isClearAllStarGoal", True):
        done.append(1.0 if last.get("isClearAllStarGoal") else 0.0)
    share = min(done) if done else 0.0
    return round(min(1.0, (int(last.get("missionStep", 0)) + share) / missions), 3)


# [SECTION] One play

def play_seed(stage, step, policy, seed):
    """The policy's generator: a fixed function of the job, independent of Python's hash salt."""
    return (seed * 1_000_003 + stage * 1009 + step * 31 + POLICIES.index(policy)) & 0xFFFFFFFF


def stars_of(driver):
    text = driver.send({"cmd": "profile"})
    return int(text.get("totalStar", 0))


def play(exe, stage, step, policy, seed, record=None, content=None):
    rng = random.Random(play_seed(stage, step, policy, seed))
    choose = casual_move if policy == "casual" else expert_move
    driver = ptc.Driver(exe, seed, content=content)
    frames = 0
    left_at_clear = None

    def run(command):
        # The limit left is taken when the clear is first seen: the ending's bonus (fever time,
        # leftover moves turned into bombs) spends the rest.
        nonlocal frames, left_at_clear
        answer = driver.send(command)
        frames += int(answer.get("frames", 0))
        p = answer.get("play")
        if p and final_clear(p) and left_at_clear is None:
            left_at_clear = p["leftTime"] if p["limitType"] == "Time" else p["leftTurn"]
        return answer

    try:
        answer = run({"cmd": "start", "stage": stage, "step": step})
        if not answer.get("ok"):
            raise RuntimeError(f"{stage}-{step}: {answer.get('error')}")
        run({"cmd": "until", "flag": "isPlayable", "value": True, "timeout": 15})
        items = [0, 0, 0, 0]
        if policy == "expert":
            run({"cmd": "grant", "items": ITEM_STOCK})
            items = list(ITEM_STOCK)
        moves, idle, lesson_waits = 0, 0, 0
        state = settle(run)
        first = dict(state["play"])
        while moves < MAX_MOVES and idle < 10:
            p = state["play"]
            if p["isStageClear"] and not final_clear(p):
                # A mission is done: the next one opens on the same board.
                state = next_mission(run, p["missionStep"])
                first = dict(state["play"])
                continue
            # A lesson: the player does what it shows (taps its card away, follows its hand)
            # and waits while its hand moves; the step is theirs once the lesson hands over.
            tutorial = p.get("tutorial") or {}
            if not p["isStageClear"] and (p.get("isTuturialMission") or tutorial.get("card") is not None
                                          or tutorial.get("frameButton") or tutorial.get("focusBoxButton")):
                lesson_waits += 1
                if lesson_waits > 400:
                    break
                command = lessons.lesson_command(state)
                if command is not None:
                    run(command)
                run({"cmd": "wait", "seconds": 0.25})
                state = settle(run)
                continue
            if lesson_waits and not p["isGameMode"] and not p["isStageClear"] and not p["isWaitGameOver"]:
                # A lesson handed over: the step's own board is dealt.
                lesson_waits = 0
                run({"cmd": "until", "flag": "isPlayable", "value": True, "timeout": 15})
                state = settle(run)
                if state["play"]["isGameMode"]:
                    continue
            if p["isStageClear"] or not p["isGameMode"] or p["isWaitGameOver"]:
                break
            if not p["isPlayable"]:
                break
            planner = ExpertPlanner(state) if policy == "expert" else ptc.Planner(state)
            planner.items = items
            move = choose(planner, rng)
            if move is not None and move[0] == "push":
                # The heap is stuck: a shove loosens it (from stage 11 it costs a move on move steps).
                answer = run({"cmd": "tap", "widget": "buttonForce"})
                run({"cmd": "wait", "seconds": 1.0})
                idle += 1
                if not answer.get("ok"):
                    move = None
                else:
                    state = settle(run)
                    continue
            if move is not None and move[0] == "item":
                _, index, ball = move
                items[index] -= 1
                if run({"cmd": "tap", "widget": f"objItemUseButton{index}"}).get("ok"):
                    run({"cmd": "press", "x": ball["x"], "y": ball["y"]})
                    run({"cmd": "frames", "n": 3})
                    run({"cmd": "release"})
                    run({"cmd": "wait", "seconds": 1.0})
                else:
                    items[index] = 0  # not unlocked on this step
                state = settle(run)
                continue
            if move is None:
                # Nothing to link: the heap moves on its own (or the time runs down).
                run({"cmd": "wait", "seconds": 1.0})
                idle += 1
            elif move[0] == "bomb":
                b = move[1]
                run({"cmd": "press", "x": b["x"], "y": b["y"]})
                run({"cmd": "frames", "n": 3})
                run({"cmd": "release"})
                run({"cmd": "wait", "seconds": 1.0})
                idle += 1
            else:
                run({"cmd": "chain", "balls": [b["id"] for b in move[1]]})
                moves += 1
                idle = 0
                run({"cmd": "wait", "seconds": 0.4})
            state = settle(run)
        # A clear runs its own ending (bombs, fever time) before the records are kept.
        if final_clear(state["play"]):
            run({"cmd": "until", "widget": "buttonClearNext", "active": True, "timeout": 30})
        state = run({"cmd": "state"})
        p = state["play"]
        cleared = final_clear(p)
        left = left_at_clear if left_at_clear is not None else 0
        row = {
            "step": f"{stage}-{step}", "policy": policy, "seed": seed,
            "result": "clear" if cleared else "fail",
            "stars": stars_of(driver) if cleared else 0,
            "limit_left": round(float(left), 2) if cleared else 0,
            "score": p["score"], "moves": moves, "frames": frames,
            "progress": 1.0 if cleared else goal_progress(first, p),
        }
        if record:
            with open(record, "w", encoding="utf-8") as out:
                out.write("\n".join(driver.log) + "\n")
        return row
    finally:
        driver.close()


def final_clear(p):
    """The step's clear: the clear of its last mission (each earlier one also shows as a clear)."""
    return bool(p["isStageClear"]) and p["missionStep"] >= p["missionStepMax"]


def next_mission(run, mission):
    """Waits, after a mission's clear, until the next mission can be played."""
    for _ in range(60):
        run({"cmd": "wait", "seconds": 0.5})
        state = run({"cmd": "state"})
        p = state["play"]
        # The play leaves game mode while the next mission's board is dealt.
        if p["missionStep"] > mission and p["isPlayable"] and not p["isStageClear"]:
            return settle(run)
    return state


def settle(run):
    for _ in range(40):
        state = run({"cmd": "state"})
        p = state["play"]
        if p["isStageClear"] or not p["isGameMode"] or p["isWaitGameOver"]:
            return state
        if p["isPlayable"] and not p["isDestroyPlaying"] and not p["isBombPlaying"]:
            return state
        run({"cmd": "wait", "seconds": 0.25})
    return run({"cmd": "state"})


# [SECTION] Jobs, runs and the CSV

def parse_steps(text, table):
    """'1-1..2-8,5-3' -> [(1,1)…]; a range follows the table's order."""
    order = list(table)
    steps = []
    for part in text.split(","):
        ends = part.split("..")
        a = tuple(int(x) for x in ends[0].split("-"))
        b = tuple(int(x) for x in ends[-1].split("-"))
        if a not in table or b not in table:
            raise SystemExit(f"bot: no step {part} in the stage table")
        steps += order[order.index(a):order.index(b) + 1]
    return steps


def read_table(path):
    """The map steps of the shipped stage table, in order: {(stage, step): limit type}."""
    steps = {}
    with open(path, encoding="utf-8") as f:
        for record in f.read().split("!"):
            fields = record.strip().split("?")
            if len(fields) > 3 and fields[0].isdigit():
                steps.setdefault((int(fields[0]), int(fields[1])), fields[2])
    return steps


def scaled_table(text, scale):
    """The table with every map step's limit scaled (a probe of how much limit a play needs)."""
    records = []
    for record in text.split("!"):
        fields = record.split("?")
        if len(fields) > 3 and fields[0].isdigit() and int(fields[0]) <= 50:
            allowance = 5 if fields[2] == "M" else 10
            fields[3] = str(int(round((int(fields[3]) + allowance) * scale)) - allowance)
        records.append("?".join(fields))
    return "!".join(records)


def probe_content(table_path, scale, where):
    """A content folder that is the shipped one but for a scaled stage table (links to the rest)."""
    source = repo_path("content")
    os.makedirs(os.path.join(where, "stages"), exist_ok=True)
    for name in os.listdir(source):
        if name != "stages" and not os.path.lexists(os.path.join(where, name)):
            os.symlink(os.path.join(os.path.abspath(source), name), os.path.join(where, name))
    with open(table_path, encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(where, "stages", "stage_table.txt"), "w", encoding="utf-8") as f:
        f.write(scaled_table(text, scale))
    return where


def full_limits(path, scale=1.0):
    """{"S-T": the limit a play of that step has, allowance included} on the (scaled) table."""
    limits = {}
    with open(path, encoding="utf-8") as f:
        for record in f.read().split("!"):
            fields = record.strip().split("?")
            if len(fields) > 3 and fields[0].isdigit():
                allowance = 5 if fields[2] == "M" else 10
                limits.setdefault(f"{fields[0]}-{fields[1]}", int(round((int(fields[3]) + allowance) * scale)))
    return limits


def goal_texts(path):
    """{"S-T": the step's records with each limit blanked}: the goals its plays were made with,
    in the stage designer's form (its GoalText)."""
    goals = {}
    with open(path, encoding="utf-8") as f:
        for record in f.read().split("!"):
            fields = record.strip().split("?")
            if len(fields) > 3 and fields[0].isdigit():
                fields[3] = "*"
                key = f"{fields[0]}-{fields[1]}"
                goals[key] = goals[key] + "!" + "?".join(fields) if key in goals else "?".join(fields)
    return goals


def kept_plays(data):
    """{"S-T": [(goals, limit, row)]}: the plays a measured.json already holds, as rows that
    `measurements` reads like a CSV's (a cleared play used its whole limit; oldest goals first)."""
    found = {}
    for step, entry in data.get("steps", {}).items():
        for version in entry.get("earlier", []) + [entry]:
            for policy in POLICIES:
                plays = version.get(policy, {})
                for used in plays.get("used", []):
                    found.setdefault(step, []).append(
                        (version["goals"], float(used), {"policy": policy, "result": "clear", "limit_left": 0}))
                # A failed play without its progress counts as none, as the designer reads it.
                progress = plays.get("failedProgress", [])
                for i, limit in enumerate(plays.get("failedAt", [])):
                    done = progress[i] if i < len(progress) else 0.0
                    found.setdefault(step, []).append(
                        (version["goals"], float(limit), {"policy": policy, "result": "fail", "progress": done}))
    return found


def measurements(sources, kept=None):
    """What the stage designer sizes limits and goals by: per step and policy, the limit each
    cleared play used, and the limit each failed play had with how far it got (its progress);
    and the step's goals as played. `sources` are (CSV path, the limit scale it was played with,
    the table it was played on), oldest first: a step is measured by the plays made on the goals
    it has in the latest source that played it; plays on other goals it had are kept beside, one
    entry of "earlier" per set of goals. `kept` (a measured.json's contents) comes before the
    sources: the plays it holds are kept though their CSVs are gone."""
    found = kept_plays(kept) if kept else {}
    for path, scale, table in sources:
        limits, goals = full_limits(table, scale), goal_texts(table)
        for r in read_csv(path):
            if r["result"] == "error" or r["step"] not in limits:
                continue
            found.setdefault(r["step"], []).append((goals[r["step"]], limits[r["step"]], r))
    def measured(goals, plays):
        entry = {"goals": goals, **{p: {"used": [], "failed": []} for p in POLICIES}}
        for played_on, full, r in plays:
            if played_on != goals:
                continue
            if r["result"] == "clear":
                entry[r["policy"]]["used"].append(round(max(0.0, full - float(r["limit_left"])), 2))
            else:
                entry[r["policy"]]["failed"].append((full, float(r.get("progress") or 0.0)))
        for policy in POLICIES:
            kept = entry[policy]
            failed = sorted(kept.pop("failed"))
            kept["used"].sort()
            kept["failedAt"] = [f for f, _ in failed]
            kept["failedProgress"] = [p for _, p in failed]
        return entry

    steps = {}
    for step, plays in found.items():
        latest = plays[-1][0]
        entry = measured(latest, plays)
        # Goals the step had in earlier rounds keep their plays: the designer judges a size it
        # tries again by them rather than by an estimate from the latest goals.
        older = []
        for goals, _, _ in plays:
            if goals != latest and goals not in older:
                older.append(goals)
        if older:
            entry["earlier"] = [measured(goals, plays) for goals in older]
        steps[step] = entry
    order = sorted(steps, key=lambda s: tuple(int(x) for x in s.split("-")))
    return {"about": "Written by tools/balance/bot.py calibrate from the bot's plays; read by the stage "
                     "designer to size each step's limit and, where no limit reaches its aim, its goals.",
            "steps": {s: steps[s] for s in order}}


def write_measurements(sources, out, kept=None):
    data = measurements(sources, kept)
    # One step a line: a diff of two calibrations shows which steps moved.
    lines = [f"  {json.dumps(step)}: {json.dumps(entry)}" for step, entry in data["steps"].items()]
    with open(out, "w", encoding="utf-8") as f:
        f.write('{"about": ' + json.dumps(data["about"]) + ',\n "steps": {\n' + ",\n".join(lines) + "\n }\n}\n")
    return data


def read_kept(path):
    """A measured.json's contents, read before anything overwrites it; None without a path."""
    if not path:
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def parse_sources(items, default_table):
    """FILE[@SCALE[@TABLE]] -> (path, scale, table)."""
    sources = []
    for item in items:
        path, scale, table = (item.split("@") + ["", ""])[:3]
        sources.append((path, float(scale) if scale else 1.0, table or default_table))
    return sources


def unplayed_steps(table_path, data, least):
    """The measured steps whose goals, as the table has them, have fewer than `least` plays of a
    policy (the designer estimated them from plays on other goals)."""
    out = []
    for step, text in goal_texts(table_path).items():
        entry = data["steps"].get(step)
        if entry is None:
            continue
        found = next((v for v in [entry] + entry.get("earlier", []) if v["goals"] == text), None)
        if found is None or any(len(found[p]["used"]) + len(found[p]["failedAt"]) < least for p in POLICIES):
            out.append(step)
    return sorted(out, key=lambda s: tuple(int(x) for x in s.split("-")))


def calibration_rounds(args, sources):
    """Calibrates, lets the designer write the shipped table, and probes (at twice the limits)
    the steps whose goals it chose without plays on them, until every step's goals are played."""
    table = repo_path("content", "stages", "stage_table.txt")
    measured = repo_path("tools", "stage_designer", "measured.json")
    design = repo_path("tools", "stage_designer", "design.json")
    os.makedirs(args.work, exist_ok=True)
    kept = read_kept(args.keep)
    seed = args.first_seed
    for round_ in range(1, args.max_rounds + 1):
        data = write_measurements(sources, measured, kept)
        subprocess.run([args.designer, design, table], check=True, stdout=subprocess.DEVNULL)
        steps = unplayed_steps(table, data, args.least)
        print(f"bot: round {round_}: {len(steps)} steps whose goals have no plays", flush=True)
        if not steps:
            return 0
        played_on = os.path.join(args.work, f"table{round_}.txt")
        shutil.copyfile(table, played_on)
        out = os.path.join(args.work, f"probe{round_}")
        content = probe_content(played_on, 2.0, os.path.join(out, "content"))
        lines = job_lines([tuple(int(x) for x in s.split("-")) for s in steps],
                          range(seed, seed + args.seeds), POLICIES)
        with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            rows = list(pool.map(run_job, [(args.exe, line, content) for line in lines]))
        with open(os.path.join(out, "plays.csv"), "w", encoding="utf-8") as f:
            write_csv(rows, f)
        sources.append((os.path.join(out, "plays.csv"), 2.0, played_on))
        seed += args.seeds
    print("bot: rounds left steps unplayed; run more", file=sys.stderr)
    return 1


def job_lines(steps, seeds, policies):
    return [f"{s}-{t} {p} {n}" for s, t in steps for p in policies for n in seeds]


def run_job(args):
    exe, line, content = args
    step, policy, seed = line.split()
    stage, st = (int(x) for x in step.split("-"))
    if policy not in POLICIES:
        raise SystemExit(f"bot: unknown policy {policy}")
    try:
        return play(exe, stage, st, policy, int(seed), content=content)
    except (RuntimeError, OSError, subprocess.TimeoutExpired, KeyError, ValueError) as e:
        # One broken play must not lose the run: it is kept as an error row and reported.
        print(f"bot: {line}: {e}", file=sys.stderr)
        return {"step": step, "policy": policy, "seed": int(seed), "result": "error", "stars": 0,
                "limit_left": 0, "score": 0, "moves": 0, "frames": 0}


def sort_rows(rows):
    def key(r):
        s, t = (int(x) for x in r["step"].split("-"))
        return (s, t, POLICIES.index(r["policy"]), int(r["seed"]))
    return sorted(rows, key=key)


def write_csv(rows, out):
    w = csv.DictWriter(out, fieldnames=FIELDS, lineterminator="\n")
    w.writeheader()
    for r in sort_rows(rows):
        w.writerow(r)


def read_csv(path):
    with open(path, encoding="utf-8") as f:
        return list(csv.DictReader(f))


# [SECTION] Report and plot

def designer_steps(designer):
    """What the stage designer says of each step of the shipped design ("S-T" -> {"d": its
    difficulty, "aim": the goal-blind pass rate it aims at or None, "role": "peak", "breather"
    or "step"}), read from the report it writes; {} without a designer."""
    if not designer:
        return {}
    import tempfile
    with tempfile.TemporaryDirectory(prefix="nibbora-balance-") as tmp:
        report = os.path.join(tmp, "design.md")
        subprocess.run([designer, repo_path("tools", "stage_designer", "design.json"),
                        os.path.join(tmp, "table.txt"), "--report", report],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        found, stage, columns = {}, None, []
        for line in open(report, encoding="utf-8"):
            m = re.match(r"### Stage (\d+)", line)
            if m:
                stage = int(m[1])
                continue
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if cells and cells[0] == "step":
                columns = cells
                continue
            m = re.match(r"(\d+)\s*([A-Z]*)$", cells[0]) if cells else None
            if not m or stage is None or "d" not in columns:
                continue
            marks = m[2]
            aim = cells[columns.index("aim")] if "aim" in columns else "–"
            measured = re.match(r"(\d+)% /", cells[columns.index("measured")]) if "measured" in columns else None
            found.setdefault(f"{stage}-{m[1]}", {
                "d": float(cells[columns.index("d")]),
                "aim": float(aim.rstrip("%")) / 100 if aim.endswith("%") else None,
                "expects": float(measured[1]) / 100 if measured else None,
                "role": "peak" if "P" in marks else "breather" if ("F" in marks or "R" in marks) else "step"})
        return found


def predicted_difficulty(info):
    """The designer's predicted difficulty of a step: the share of goal-blind plays it expects to
    fail with the limit it chose (from the measurements it sized the step by; that is the aim
    where the limit could be fitted to it), else the share it aims to fail, else its curve's
    difficulty."""
    if info.get("expects") is not None:
        return 1 - info["expects"]
    return 1 - info["aim"] if info.get("aim") is not None else info["d"]


def summarise(rows):
    by = {}
    for r in rows:
        by.setdefault(r["step"], {}).setdefault(r["policy"], []).append(r)
    table = []
    for step in sorted(by, key=lambda s: tuple(int(x) for x in s.split("-"))):
        entry = {"step": step}
        for policy in POLICIES:
            plays = [r for r in by[step].get(policy, []) if r["result"] != "error"]
            clears = [r for r in plays if r["result"] == "clear"]
            entry[policy] = {
                "plays": len(plays),
                "rate": len(clears) / len(plays) if plays else None,
                "left": sum(float(r["limit_left"]) for r in clears) / len(clears) if clears else None,
                "stars": sum(int(r["stars"]) for r in clears) / len(clears) if clears else None,
            }
        table.append(entry)
    return table


def fmt(value, pattern):
    return "–" if value is None else pattern.format(value)


def spearman(xs, ys):
    def ranks(v):
        order = sorted(range(len(v)), key=lambda i: v[i])
        r = [0.0] * len(v)
        i = 0
        while i < len(order):
            j = i
            while j + 1 < len(order) and v[order[j + 1]] == v[order[i]]:
                j += 1
            for k in range(i, j + 1):
                r[order[k]] = (i + j) / 2
            i = j + 1
        return r
    if len(xs) < 3:
        return None
    rx, ry = ranks(xs), ranks(ys)
    mx, my = sum(rx) / len(rx), sum(ry) / len(ry)
    cov = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    vx = sum((a - mx) ** 2 for a in rx) ** 0.5
    vy = sum((b - my) ** 2 for b in ry) ** 0.5
    return cov / (vx * vy) if vx and vy else None


def stage_of(step):
    return int(step.split("-")[0])


def band_summary(table, designer=None):
    """How the measured steps stand against the balance targets (counts of steps)."""
    designer = designer or {}
    rated = [e for e in table if e["casual"]["rate"] is not None and e["expert"]["rate"] is not None]
    if not rated:
        return []
    early = [e for e in rated if stage_of(e["step"]) <= 2]
    pairs = sum(1 for a, b in zip(rated, rated[1:]) if a["casual"]["rate"] < 0.5 and b["casual"]["rate"] < 0.5)
    mean = lambda es, p: sum(e[p]["rate"] for e in es) / len(es)  # noqa: E731
    lines = ["| measure | value |", "|---|---|",
             f"| steps measured | {len(rated)} |",
             f"| mean pass rate casual / expert | {mean(rated, 'casual'):.0%} / {mean(rated, 'expert'):.0%} |",
             f"| stages 1–2: steps with casual ≥ 90 % | {sum(e['casual']['rate'] >= 0.9 for e in early)}"
             f" of {len(early)} |",
             f"| steps with expert ≥ 60 % | {sum(e['expert']['rate'] >= 0.6 for e in rated)} of {len(rated)} |",
             f"| neighbouring steps both below 50 % casual | {pairs} |",
             f"| steps every play cleared (casual) | {sum(e['casual']['rate'] == 1 for e in rated)} |",
             f"| steps no play cleared (casual / expert) | {sum(e['casual']['rate'] == 0 for e in rated)} / "
             f"{sum(e['expert']['rate'] == 0 for e in rated)} |"]
    role = lambda e: designer.get(e["step"], {}).get("role")  # noqa: E731
    # Stages 1 and 2 teach: all their steps aim at 90 %, their hardest and breathers alike.
    later = [e for e in rated if stage_of(e["step"]) > 2]
    peaks = [e for e in later if role(e) == "peak"]
    breathers = [e for e in later if role(e) == "breather"]
    if designer:
        lines += [f"| hard steps (stage 3 on) with casual 25–50 % | "
                  f"{sum(0.25 <= e['casual']['rate'] <= 0.5 for e in peaks)} of {len(peaks)} |",
                  f"| breathers (stage 3 on) with casual ≥ 75 % | "
                  f"{sum(e['casual']['rate'] >= 0.75 for e in breathers)} of {len(breathers)} |"]
    bands = {}
    for e in rated:
        bands.setdefault((stage_of(e["step"]) - 1) // 10, []).append(e)
    band_means = []
    for band, es in sorted(bands.items()):
        band_means.append(mean(es, "casual"))
        lines.append(f"| stages {band * 10 + 1}–{band * 10 + 10}: mean pass casual / expert | "
                     f"{mean(es, 'casual'):.0%} / {mean(es, 'expert'):.0%} |")
    if len(band_means) > 1:
        falls = all(b < a for a, b in zip(band_means, band_means[1:]))
        lines.append(f"| casual band means fall across the game | {'yes' if falls else 'no'} |")
    return lines


def write_report(rows, out_dir, designer, note=""):
    table = summarise(rows)
    lines = ["# Balance report", ""]
    if note:
        lines += [note, ""]
    seeds = sorted({int(r["seed"]) for r in rows})
    lines += [f"{len(rows)} plays, {len(table)} steps, {len(seeds)} seeds per step and policy.", ""]
    measured = [e for e in table if e["step"] in designer and e["casual"]["rate"] is not None]
    rho = spearman([predicted_difficulty(designer[e["step"]]) for e in measured],
                   [e["casual"]["rate"] for e in measured])
    rho_d = spearman([designer[e["step"]]["d"] for e in measured], [e["casual"]["rate"] for e in measured])
    lines += [f"Spearman (designer's predicted difficulty, casual pass rate): {fmt(rho, '{:.2f}')}", "",
              f"Spearman (designer's curve difficulty d, casual pass rate): {fmt(rho_d, '{:.2f}')}", ""]
    lines += band_summary(table, designer) + ["", "![pass rate, limit left, difficulty](balance.png)", ""]
    lines += ["| step | difficulty | casual pass | expert pass | casual limit left | expert limit left"
              " | casual stars | expert stars |",
              "|---|---|---|---|---|---|---|---|"]
    for e in table:
        c, x = e["casual"], e["expert"]
        info = designer.get(e["step"])
        lines.append(
            f"| {e['step']} | {fmt(predicted_difficulty(info) if info else None, '{:.2f}')} | "
            f"{fmt(c['rate'], '{:.0%}')} | "
            f"{fmt(x['rate'], '{:.0%}')} | {fmt(c['left'], '{:.1f}')} | {fmt(x['left'], '{:.1f}')} | "
            f"{fmt(c['stars'], '{:.1f}')} | {fmt(x['stars'], '{:.1f}')} |")
    with open(os.path.join(out_dir, "report.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    write_plot(table, {s: predicted_difficulty(i) for s, i in designer.items()}, os.path.join(out_dir, "balance.png"))


def write_plot(table, difficulty, path):
    import matplotlib
    matplotlib.use("Agg")
    matplotlib.rcParams["svg.hashsalt"] = "nibbora"
    import matplotlib.pyplot as plt

    fig, axes = plt.subplots(3, 1, figsize=(12, 11))
    x = list(range(len(table)))
    labels = [e["step"] for e in table]
    # Each step as a dot, and the mean of each stage as a line: with hundreds of steps a line
    # through every step hides the trend.
    for policy, colour in (("casual", "tab:blue"), ("expert", "tab:orange")):
        for panel, key, scale in ((0, "rate", 100), (1, "left", 1)):
            values = [e[policy][key] * scale if e[policy][key] is not None else float("nan") for e in table]
            axes[panel].scatter(x, values, s=6, color=colour, alpha=0.35)
            stages = {}
            for i, e in enumerate(table):
                if e[policy][key] is not None:
                    stages.setdefault(stage_of(e["step"]), []).append((i, e[policy][key] * scale))
            centres = [sum(i for i, _ in v) / len(v) for v in stages.values()]
            means = [sum(m for _, m in v) / len(v) for v in stages.values()]
            axes[panel].plot(centres, means, "-", color=colour, lw=1.5, label=f"{policy} (stage mean)")
    axes[0].set_ylabel("pass rate %")
    axes[0].set_ylim(-5, 105)
    axes[0].axhline(90, color="grey", lw=0.5, ls="--")
    axes[0].axhline(50, color="grey", lw=0.5, ls=":")
    axes[0].set_title("Pass rate by step")
    axes[1].set_ylabel("limit left (cleared plays)")
    axes[1].set_title("Limit left by step")
    step_every = max(1, len(table) // 40)
    for ax in axes[:2]:
        ax.set_xticks(x[::step_every])
        ax.set_xticklabels(labels[::step_every], rotation=90, fontsize=7)
        ax.legend(loc="lower left", fontsize=8)
        ax.grid(alpha=0.3)
    pts = [(difficulty[e["step"]], e["casual"]["rate"] * 100) for e in table
           if e["step"] in difficulty and e["casual"]["rate"] is not None]
    axes[2].scatter([a for a, _ in pts], [b for _, b in pts], s=12, color="tab:blue", label="casual")
    pts = [(difficulty[e["step"]], e["expert"]["rate"] * 100) for e in table
           if e["step"] in difficulty and e["expert"]["rate"] is not None]
    axes[2].scatter([a for a, _ in pts], [b for _, b in pts], s=12, color="tab:orange", label="expert")
    axes[2].set_xlabel("designer's predicted difficulty")
    axes[2].set_ylabel("measured pass rate %")
    axes[2].set_title("Predicted difficulty against measured pass rate")
    axes[2].legend(fontsize=8)
    axes[2].grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(path, dpi=90, metadata={"Software": None})
    plt.close(fig)


# [SECTION] Command line

def repo_path(*parts):
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", *parts)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    table_default = repo_path("content", "stages", "stage_table.txt")

    def add_selection(p):
        p.add_argument("--steps", default="1-1..2-8", help="e.g. 1-1..2-8,5-3 (table order)")
        p.add_argument("--seeds", type=int, default=10, help="seeds 1..N")
        p.add_argument("--first-seed", type=int, default=1)
        p.add_argument("--policies", default="casual,expert")
        p.add_argument("--table", default=table_default)

    run = sub.add_parser("run", help="play steps × seeds × policies; write CSV, report, plot")
    run.add_argument("exe")
    add_selection(run)
    run.add_argument("--out", required=True)
    run.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    run.add_argument("--designer", help="the stage_designer executable (for the difficulty column)")
    run.add_argument("--limit-scale", type=float, default=1.0,
                     help="play on the table with every limit scaled (a probe for calibrate.py)")
    jobs = sub.add_parser("jobs", help="print the job list (one 'STEP POLICY SEED' a line)")
    add_selection(jobs)
    one = sub.add_parser("one", help="play one job and print its CSV row (no header)")
    one.add_argument("exe")
    one.add_argument("job", nargs=3, metavar=("STEP", "POLICY", "SEED"))
    one.add_argument("--record", help="write the play's driver commands to this file")
    rep = sub.add_parser("report", help="the report and plot of a CSV (rows from 'one' or 'run')")
    rep.add_argument("csv")
    rep.add_argument("--out", required=True)
    rep.add_argument("--designer", help="the stage_designer executable (for the difficulty column)")
    rep.add_argument("--note", default="", help="a line for the report's head (how the run was made)")
    cal = sub.add_parser("calibrate", help="the stage designer's measurements from CSVs of plays")
    cal.add_argument("csv", nargs="*", help="plays.csv, plays.csv@SCALE for a run with --limit-scale, "
                     "plays.csv@SCALE@TABLE for plays on another table; oldest first")
    cal.add_argument("--table", default=table_default, help="the table the plays were measured on, "
                     "where a CSV names none")
    cal.add_argument("--out", required=True)
    rounds = sub.add_parser("rounds", help="calibrate, design, and probe the steps whose new goals have no "
                            "plays, until none is left (writes measured.json and the shipped table)")
    for parser_ in (cal, rounds):
        parser_.add_argument("--keep", help="a measured.json whose plays come first (their CSVs need not exist)")
    rounds.add_argument("exe")
    rounds.add_argument("csv", nargs="*", help="the plays so far, as for calibrate, oldest first (after --keep)")
    rounds.add_argument("--designer", required=True, help="the stage_designer executable")
    rounds.add_argument("--table", default=table_default, help="as for calibrate")
    rounds.add_argument("--work", required=True, help="a folder for the rounds' tables and plays")
    rounds.add_argument("--seeds", type=int, default=16, help="seeds a probed step and policy")
    rounds.add_argument("--first-seed", type=int, default=601)
    rounds.add_argument("--least", type=int, default=8, help="plays a policy needs on a step's goals")
    rounds.add_argument("--max-rounds", type=int, default=8)
    rounds.add_argument("-j", "--jobs", type=int, default=os.cpu_count())
    args = parser.parse_args(argv)

    if args.command in ("run", "jobs"):
        table = read_table(args.table)
        steps = parse_steps(args.steps, table)
        seeds = range(args.first_seed, args.first_seed + args.seeds)
        policies = [p for p in args.policies.split(",") if p]
        for p in policies:
            if p not in POLICIES:
                raise SystemExit(f"bot: unknown policy {p}")
        lines = job_lines(steps, seeds, policies)
    if args.command == "jobs":
        print("\n".join(lines))
        return 0
    if args.command == "one":
        step, policy, seed = args.job
        stage, st = (int(x) for x in step.split("-"))
        if policy not in POLICIES:
            raise SystemExit(f"bot: unknown policy {policy}")
        row = play(args.exe, stage, st, policy, int(seed), record=args.record)
        out = io.StringIO()
        csv.DictWriter(out, fieldnames=FIELDS, lineterminator="\n").writerow(row)
        sys.stdout.write(out.getvalue())
        return 0
    if args.command in ("calibrate", "rounds") and not args.csv and not args.keep:
        raise SystemExit(f"bot: {args.command} needs plays: CSVs, --keep or both")
    if args.command == "calibrate":
        sources = parse_sources(args.csv, args.table)
        data = write_measurements(sources, args.out, read_kept(args.keep))
        print(f"bot: measurements of {len(data['steps'])} steps written to {args.out}")
        return 0
    if args.command == "rounds":
        return calibration_rounds(args, parse_sources(args.csv, args.table))
    if args.command == "report":
        rows = read_csv(args.csv)
        os.makedirs(args.out, exist_ok=True)
        with open(os.path.join(args.out, "plays.csv"), "w", encoding="utf-8") as f:
            write_csv(rows, f)
        write_report(rows, args.out, designer_steps(args.designer), args.note)
        return 0

    os.makedirs(args.out, exist_ok=True)
    content = None
    if args.limit_scale != 1.0:
        content = probe_content(args.table, args.limit_scale, os.path.join(args.out, "content"))
    start = time.monotonic()
    rows = []
    with ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for row in pool.map(run_job, [(args.exe, line, content) for line in lines]):
            rows.append(row)
            if len(rows) % 100 == 0:
                print(f"bot: {len(rows)}/{len(lines)} plays", file=sys.stderr, flush=True)
    wall = time.monotonic() - start
    with open(os.path.join(args.out, "plays.csv"), "w", encoding="utf-8") as f:
        write_csv(rows, f)
    simulated = sum(int(r["frames"]) for r in rows) / 60.0
    note = (f"Run: {len(rows)} plays in {wall:.0f} s wall on {args.jobs} processes: "
            f"{len(rows) / wall / args.jobs:.2f} plays per second per process, "
            f"{simulated / wall / args.jobs:.0f} simulated seconds per wall second per process.")
    write_report(rows, args.out, designer_steps(args.designer), note)
    print(note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
