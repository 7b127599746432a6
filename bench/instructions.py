#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Instruction counts of whole runs of the calculator against the floor, under valgrind.

Wall time on a shared machine varies by tens of percent from one run to the next; the number
of instructions a run executes does not. For each workload of bench/compare.py this counts the
instructions of one whole run of the calculator (build/marrowquintaflex) and of the floor
(build-bench/floor) under cachegrind, checks both answers, and prints the counts and their
ratio. With --check it compares each ratio with the baseline committed in
bench/instructions_baseline.json and fails when one has grown by more than the margin; with
--update it rewrites that baseline (commit it with a message that says why the counts moved).

    python3 bench/instructions.py [--check | --update] [--only NAME,...]

A count is the same from run to run only if everything the program sees at start-up is the
same: the C library's start-up reads every environment variable and the executable's full
path. So each program runs with an empty environment, as ./program from its own copy in a
fresh directory /tmp/mqf-ir-XXXXXXXX (whose path is always as long), with its standard input
read from a file and its output kept for the answer check. Valgrind reports the same
processor model to the program on every x86-64 host with AVX2 (it never reports AVX-512), so
the calculator's factorial runs its AVX2 word kernel there, and GMP picks the same routines.
On a host without AVX2 both would run other code: the baseline records the class of host it
was counted on, and --check refuses to compare counts from a host of another class.
"""

import argparse
import concurrent.futures
import json
import platform
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ left in bench/
sys.path.insert(0, str(Path(__file__).resolve().parent))
import compare  # noqa: E402  (the workloads and the answer checks)

ROOT = compare.ROOT
BASELINE = ROOT / "bench" / "instructions_baseline.json"
# A ratio may grow by this fraction of its baseline before --check fails. Measured, the
# counts do not vary at all between runs, caller environments, working directories and
# checkouts, and valgrind shows every host of a class the same processor (see
# docs/benchmarks.md, Instruction counts), so the margin is not there for noise: it is the
# cost that a change may add to a whole run unremarked, about 1,400 instructions on an
# addition and 57,000 on 1776!.
MARGIN = 0.03
COUNT = re.compile(r"^==\d+== I\s+refs:\s+([\d,]+)$", re.MULTILINE)


def host_class(valgrind):
    """The processor valgrind shows the program, as far as it decides the code that runs:
    valgrind models one AVX2 processor on any x86-64 host that has AVX2 (and the operating
    system's support for it), older ones below that, and its version may change the model."""
    version = subprocess.run([valgrind, "--version"], capture_output=True, text=True).stdout
    machine = platform.machine()
    if machine == "x86_64":
        flags = set()
        try:
            for line in Path("/proc/cpuinfo").read_text().splitlines():
                if line.startswith("flags"):
                    flags = set(line.split(":", 1)[1].split())
                    break
        except OSError:
            pass
        machine += " avx2" if "avx2" in flags else " without avx2"
    return f"{machine}, {version.strip()}"


def count(valgrind, program, stdin_text, folder):
    """(instructions, standard output) of one whole run of `program` (its copy in `folder`)."""
    stdin_path = folder / "stdin"
    stdin_path.write_text(stdin_text)
    log = folder / "valgrind.log"
    with stdin_path.open() as stdin:
        run = subprocess.run(
            [valgrind, "--tool=cachegrind", "--cache-sim=no", "--branch-sim=no",
             "--cachegrind-out-file=/dev/null", f"--log-file={log}", f"./{program.name}"],
            stdin=stdin, capture_output=True, text=True, cwd=folder, env={}, timeout=600)
    report = log.read_text()
    found = COUNT.search(report)
    if run.returncode != 0 or found is None:
        sys.exit(f"{program} failed under valgrind (status {run.returncode}):\n{report}"
                 f"{run.stderr}")
    return int(found.group(1).replace(",", "")), run.stdout


def measure(valgrind, role, path, answer_of, workload):
    """The instructions of `path` on `workload`; exits when its answer is wrong."""
    with tempfile.TemporaryDirectory(prefix="mqf-ir-", dir="/tmp") as name:
        folder = Path(name)
        program = folder / "program"
        shutil.copy2(path, program)
        instructions, output = count(valgrind, program, workload.stdin, folder)
    answer = answer_of(output, workload)
    if answer != workload.expected:
        sys.exit(f"{role} gives {(answer or 'no answer')[:60]!r} on {workload.name} instead "
                 f"of {workload.expected[:60]!r}")
    return instructions


def table(chosen, counts, baseline):
    lines = ["Instructions of a whole run under valgrind (cachegrind), and the ratio of the "
             "calculator's to the floor's.", "",
             "| workload | calculator | floor | ratio | baseline | change |",
             "|---|---|---|---|---|---|"]
    for workload in chosen:
        calculator, floor = counts[workload.name]
        ratio = calculator / floor
        before = baseline.get(workload.name)
        change = "" if before is None else f"{(ratio / before - 1) * 100:+.2f}%".replace(
            "-0.00%", "+0.00%")
        lines.append(f"| {workload.title} | {calculator:,} | {floor:,} | {ratio:.4f} | "
                     f"{'' if before is None else f'{before:.4f}'} | {change} |")
    return "\n".join(lines)


def load_baseline(path):
    try:
        return json.loads(path.read_text())
    except FileNotFoundError:
        return None


def check(chosen, counts, baseline, host):
    """Problems that fail --check: a ratio above its baseline by more than the margin, a
    workload the baseline lacks, counts from another class of host. A ratio below its
    baseline by more than the margin only earns a note: the baseline is due for --update, or
    a later slowdown of the same size would pass unseen."""
    if baseline is None:
        return ["there is no baseline yet: write one with --update"]
    if baseline["host"] != host:
        return [f"the baseline was counted on a host of class {baseline['host']!r}, this one "
                f"is {host!r}: the program and GMP run other code here, so the counts cannot "
                f"be compared"]
    problems = []
    for workload in chosen:
        calculator, floor = counts[workload.name]
        before = baseline["ratios"].get(workload.name)
        if before is None:
            problems.append(f"{workload.name}: not in the baseline")
        elif calculator / floor > before * (1 + MARGIN):
            problems.append(f"{workload.name}: ratio {calculator / floor:.4f}, "
                            f"{(calculator / floor / before - 1) * 100:+.2f}% over the "
                            f"baseline's {before:.4f} (margin {MARGIN:.0%})")
        elif calculator / floor < before * (1 - MARGIN):
            print(f"note: {workload.name} is {(1 - calculator / floor / before) * 100:.2f}% "
                  f"below the baseline; record the gain with --update", file=sys.stderr)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--check", action="store_true",
                      # argparse expands % in help texts: the percent sign is written %%.
                      help=f"fail when a ratio exceeds its baseline by more than {MARGIN:.0%}%")
    mode.add_argument("--update", action="store_true", help="rewrite the baseline")
    parser.add_argument("--only", help="comma-separated workload names, for example e,a")
    parser.add_argument("--calculator", type=Path, default=ROOT / "build" / "marrowquintaflex")
    parser.add_argument("--floor", type=Path, default=ROOT / "build-bench" / "floor")
    parser.add_argument("--baseline", type=Path, default=BASELINE)
    parser.add_argument("--jobs", type=int, default=2, help="runs at once (2)")
    args = parser.parse_args()

    valgrind = shutil.which("valgrind")
    if valgrind is None:
        sys.exit("valgrind is missing (Debian package valgrind)")
    for path, how in ((args.calculator, "cmake --preset default && cmake --build --preset "
                       "program"),
                      (args.floor, "cmake --preset bench && cmake --build --preset bench "
                       "--target floor")):
        if not path.exists():
            sys.exit(f"{path} is missing: build it first ({how})")
    if args.only and args.update:
        sys.exit("--update counts every workload: leave out --only")
    chosen = compare.pick_workloads(compare.workloads(), args.only)

    runs = [(workload, role, path, answer_of) for workload in chosen
            for role, path, answer_of in (("calculator", args.calculator,
                                           compare.calculator_answer),
                                          ("floor", args.floor, compare.plain_answer))]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        found = list(pool.map(lambda run: measure(valgrind, run[1], run[2], run[3], run[0]),
                              runs))
    counts = {}
    for (workload, role, _, _), instructions in zip(runs, found):
        counts.setdefault(workload.name, [0, 0])[role == "floor"] = instructions

    baseline = load_baseline(args.baseline)
    host = host_class(valgrind)
    comparable = baseline is not None and baseline["host"] == host
    print(table(chosen, counts, baseline["ratios"] if comparable else {}), flush=True)
    if args.update:
        args.baseline.write_text(json.dumps({
            "host": host,
            "ratios": {w.name: round(counts[w.name][0] / counts[w.name][1], 6)
                       for w in chosen},
            "instructions": {w.name: {"calculator": counts[w.name][0],
                                      "floor": counts[w.name][1]} for w in chosen},
        }, indent=2) + "\n")
        print(f"\nbaseline written to {args.baseline}")
    elif args.check:
        problems = check(chosen, counts, baseline, host)
        for problem in problems:
            print(f"instruction check: {problem}", file=sys.stderr)
        if problems:
            sys.exit(1)
        print(f"\nevery ratio is within {MARGIN:.0%} of the baseline")


if __name__ == "__main__":
    main()
