#!/usr/bin/python3
"""The balance bot's short CI run: a few steps and seeds, both policies, played twice on two
processes. Both runs must write the same CSV byte for byte, every play must finish with a
result, and the report and plot must have their form (one row per step, the PNG a picture).

    tools/balance/test_bot.py NIBBORA_BINARY STAGE_DESIGNER_BINARY
"""

import csv
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
STEPS = ["1-2", "2-2", "2-5", "4-6"]  # moves and a time step, score, bomb and rock goals


def run(exe, designer, out, jobs):
    subprocess.run([sys.executable, os.path.join(HERE, "bot.py"), "run", exe, "--steps", ",".join(STEPS),
                    "--seeds", "2", "-j", str(jobs), "--designer", designer, "--out", out], check=True)
    with open(os.path.join(out, "plays.csv"), "rb") as f:
        return f.read()


def main():
    exe, designer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="nibbora-bot-test-") as work:
        first = run(exe, designer, os.path.join(work, "a"), 2)
        # Another process count changes which process plays what, not what is played.
        second = run(exe, designer, os.path.join(work, "b"), 1)
        assert first == second, "the same jobs gave different CSVs"

        rows = list(csv.DictReader(first.decode().splitlines()))
        assert [r["step"] for r in rows] == [s for s in STEPS for _ in range(4)], "rows not one per job, sorted"
        assert {r["policy"] for r in rows} == {"casual", "expert"}
        for r in rows:
            assert r["result"] in ("clear", "fail"), f"a play did not finish: {r}"
            assert int(r["moves"]) > 0 and int(r["frames"]) > 0, r
            if r["result"] == "clear":
                assert 1 <= int(r["stars"]) <= 3, r

        report = open(os.path.join(work, "a", "report.md"), encoding="utf-8").read().splitlines()
        header = [i for i, line in enumerate(report) if line.startswith("| step |")]
        assert len(header) == 1, "no step table in the report"
        table = [line for line in report[header[0] + 2:] if line.startswith("|")]
        assert [line.split("|")[1].strip() for line in table] == STEPS
        for line in table:
            cells = [c.strip() for c in line.split("|")[1:-1]]
            assert len(cells) == 8, line
            float(cells[1])  # the designer's difficulty is known for every shipped step
            assert cells[2].endswith("%") and cells[3].endswith("%"), line
        assert any(line.startswith("Spearman") for line in report)
        with open(os.path.join(work, "a", "balance.png"), "rb") as f:
            assert f.read(8) == b"\x89PNG\r\n\x1a\n", "the plot is not a PNG"

        # The job list feeds `one` (what GNU parallel runs) to the same rows as the run.
        jobs = subprocess.run([sys.executable, os.path.join(HERE, "bot.py"), "jobs", "--steps", STEPS[0],
                               "--seeds", "2"], check=True, capture_output=True, text=True).stdout.split("\n")
        job = jobs[0].split()
        one = subprocess.run([sys.executable, os.path.join(HERE, "bot.py"), "one", exe, *job],
                             check=True, capture_output=True, text=True).stdout
        assert one == first.decode().splitlines()[1] + "\n", (one, first.decode().splitlines()[1])

        # The designer's measurements of the run: each cleared play's limit used (its limit
        # less what was left), each failed play's limit.
        measured = os.path.join(work, "measured.json")
        subprocess.run([sys.executable, os.path.join(HERE, "bot.py"), "calibrate", os.path.join(work, "a", "plays.csv"),
                        "--out", measured], check=True, capture_output=True)
        steps = json.load(open(measured, encoding="utf-8"))["steps"]
        assert list(steps) == STEPS, list(steps)
        table = open(os.path.join(HERE, "..", "..", "content", "stages", "stage_table.txt"), encoding="utf-8").read()
        for r in rows:
            fields = next(rec.split("?") for rec in table.split("!") if rec.split("?")[:2] == r["step"].split("-"))
            limit = int(fields[3]) + (5 if fields[2] == "M" else 10)
            plays = steps[r["step"]][r["policy"]]
            if r["result"] == "clear":
                assert round(limit - float(r["limit_left"]), 2) in plays["used"], (r, plays)
            else:
                assert limit in plays["failedAt"], (r, plays)

        # Rounds probe the steps whose goals, as the table has them, lack plays: none with two
        # plays a policy asked for, all with three; a step whose goals changed since (here a
        # table with one goal amount changed) counts as unplayed, its plays kept as "earlier".
        sys.path.insert(0, HERE)
        import bot  # noqa: E402
        shipped = os.path.join(HERE, "..", "..", "content", "stages", "stage_table.txt")
        data = json.load(open(measured, encoding="utf-8"))
        assert bot.unplayed_steps(shipped, data, 2) == [], bot.unplayed_steps(shipped, data, 2)
        assert bot.unplayed_steps(shipped, data, 3) == STEPS
        changed = os.path.join(work, "changed.txt")
        records = table.split("!")
        at = next(i for i, rec in enumerate(records) if rec.split("?")[:2] == STEPS[1].split("-"))
        fields = records[at].split("?")
        fields[-1] = str(int(fields[-1]) + 10)  # its last field (the score scale)
        records[at] = "?".join(fields)
        with open(changed, "w", encoding="utf-8") as f:
            f.write("!".join(records))
        both = bot.measurements([(os.path.join(work, "a", "plays.csv"), 1.0, shipped),
                                 (os.path.join(work, "b", "plays.csv"), 1.0, changed)])
        assert bot.unplayed_steps(changed, both, 2) == [], "the second CSV's plays count on the changed goals"
        assert [e["goals"] for e in both["steps"][STEPS[1]].get("earlier", [])] == \
            [bot.goal_texts(shipped)[STEPS[1]]], "the first goals' plays are not kept as earlier"
        # A calibration kept from before (its CSVs gone) gives the same measurements again, and
        # plays added to it come after its own.
        assert bot.measurements([], kept=both) == both, "kept measurements changed on the way through"
        kept = bot.measurements([(os.path.join(work, "b", "plays.csv"), 1.0, changed)],
                                kept=bot.measurements([(os.path.join(work, "a", "plays.csv"), 1.0, shipped)]))
        assert kept == both, "kept plays and new ones differ from calibrating from both CSVs"
    print("bot: deterministic, finished, report and plot in form")
    return 0


if __name__ == "__main__":
    sys.exit(main())
