#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Mutation sampling of the kit: does the test suite notice a small fault?

Each mutant changes one operator or constant on one line of bignum/*.cpp (>= and >, < and <=,
== and !=, && and ||, + 1 and - 1, an integer constant one up or one down). For each mutant
of a seeded sample the script writes the changed line, rebuilds in its own build directory
(build-mutate by default, the default preset's settings), runs the tests and puts the file
back as it was, also when the run is interrupted (Ctrl-C, SIGTERM) or fails. A mutant is
killed when a test fails, survives when every test passes, and does not count when it does
not build. At the end the survivors are printed with file:line and their diff.

By hand, not in CI: a full run costs a rebuild and the README's test suite per mutant.

    python3 tests/mutate.py --sample 20 --seed 7
    python3 tests/mutate.py --file mirsys.cpp --lines 60-100 --quick
    python3 tests/mutate.py --list --file text_output.cpp

Standard library only. Exit status 1 when a mutant survived, 0 otherwise.
"""

import argparse
import difflib
import os
import random
import re
import signal
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Operator swaps: the operator with a space on either side, as the code is laid out
# (clang-format), which leaves out template brackets, ->, << and the like; and its replacement.
OPERATORS = [
    (re.compile(r"(?<= )" + re.escape(op) + r"(?= )"), replacement)
    for op, replacement in [
        (">=", ">"),
        (">", ">="),
        ("<=", "<"),
        ("<", "<="),
        ("==", "!="),
        ("!=", "=="),
        ("&&", "||"),
        ("||", "&&"),
    ]
] + [
    (re.compile(r"(?<= )\+ 1\b"), "- 1"),
    (re.compile(r"(?<= )- 1\b"), "+ 1"),
]
# Integer constants, decimal or hexadecimal, with their suffix; not part of a name or of a
# floating constant.
CONSTANT = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+)([uUlL]*)(?![\w.])")


class Mutant:
    def __init__(self, path, number, line, start, end, replacement):
        self.path = path  # relative to the root
        self.number = number  # line number, from 1
        self.line = line
        self.start, self.end = start, end
        self.replacement = replacement

    def mutated_line(self):
        return self.line[: self.start] + self.replacement + self.line[self.end :]

    def where(self):
        return f"{self.path}:{self.number}"

    def diff(self):
        return "".join(
            difflib.unified_diff(
                [self.line],
                [self.mutated_line()],
                fromfile=f"{self.path}:{self.number}",
                tofile=f"{self.path}:{self.number} (mutant)",
                n=0,
                lineterm="\n",
            )
        )


def code_part(line):
    """The line up to a // comment, with string and character literals blanked out, so that
    nothing inside them is mutated; None for lines that hold no code to mutate."""
    stripped = line.strip()
    if not stripped or stripped.startswith(("//", "#", "*", "/*")):
        return None
    # Asserts are compiled out of the Release build the tests run: nothing to learn there.
    if "assert(" in stripped:
        return None
    out = []
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            if c == quote:
                quote = None
            out.append(" " if c != quote else c)
        elif c in "\"'":
            quote = c
            out.append(c)
        elif line.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


def mutants_of(path):
    text = (ROOT / path).read_text()
    found = []
    for number, line in enumerate(text.splitlines(keepends=True), start=1):
        code = code_part(line)
        if code is None:
            continue
        for pattern, replacement in OPERATORS:
            for m in pattern.finditer(code):
                found.append(Mutant(path, number, line, m.start(), m.end(), replacement))
        for m in CONSTANT.finditer(code):
            digits, suffix = m.group(1), m.group(2)
            value = int(digits, 0)
            for changed in (value + 1, value - 1):
                if changed < 0:
                    continue
                spelled = hex(changed) if digits.lower().startswith("0x") else str(changed)
                found.append(Mutant(path, number, line, m.start(), m.end(), spelled + suffix))
    return found


def parse_lines(spec):
    if spec is None:
        return None
    first, _, last = spec.partition("-")
    return range(int(first), int(last or first) + 1)


def run(command, log, timeout=None):
    """Runs a command, its output going to `log`: True when it succeeds, None when it runs
    out of time. The command runs in a process group of its own, which is ended with it
    when the run is interrupted or out of time."""
    process = subprocess.Popen(
        command, cwd=ROOT, stdout=log, stderr=subprocess.STDOUT, start_new_session=True
    )
    try:
        return process.wait(timeout=timeout) == 0
    except subprocess.TimeoutExpired:
        return None
    finally:
        if process.poll() is None:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()


class Restorer:
    """Writes a file's original text back on every way out, SIGINT (also where a shell has
    it ignored), SIGTERM and SIGHUP included."""

    def __init__(self):
        self.saved = {}
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            signal.signal(sig, self._on_signal)

    def _on_signal(self, signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")

    def write(self, path, text):
        full = ROOT / path
        if path not in self.saved:
            self.saved[path] = full.read_text()
        full.write_text(text)

    def restore(self):
        for path, text in self.saved.items():
            (ROOT / path).write_text(text)
        self.saved.clear()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sample", type=int, default=20, help="mutants to try (20); 0: all")
    parser.add_argument("--seed", type=int, default=1, help="seed of the sample (1)")
    parser.add_argument("--file", help="only files of bignum/ whose name contains this")
    parser.add_argument("--lines", help="only these lines: N or FIRST-LAST")
    parser.add_argument("--list", action="store_true", help="list the sample and stop")
    parser.add_argument(
        "--quick",
        action="store_true",
        help="unit and end-to-end tests only (no differential, fault sweep or package test)",
    )
    parser.add_argument("--build-dir", default="build-mutate", help="(build-mutate)")
    parser.add_argument(
        "--timeout", type=int, default=600, help="seconds for one mutant's tests (600)"
    )
    parser.add_argument(
        "--no-baseline", action="store_true", help="skip the run of the tests without a mutant"
    )
    args = parser.parse_args()
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # --list into head

    paths = sorted(p.relative_to(ROOT).as_posix() for p in (ROOT / "bignum").glob("*.cpp"))
    if args.file:
        paths = [p for p in paths if args.file in Path(p).name]
    lines = parse_lines(args.lines)
    mutants = [m for p in paths for m in mutants_of(p) if lines is None or m.number in lines]
    if not mutants:
        sys.exit("no mutant in the chosen lines")
    rng = random.Random(args.seed)
    sample = mutants if args.sample <= 0 or args.sample >= len(mutants) else rng.sample(
        mutants, args.sample
    )
    sample.sort(key=lambda m: (m.path, m.number, m.start))
    print(f"{len(sample)} of {len(mutants)} mutants (seed {args.seed})", flush=True)
    if args.list:
        for m in sample:
            print(f"{m.where()}: {m.mutated_line().strip()}")
        return 0

    build_dir = args.build_dir
    log_path = ROOT / build_dir / "mutate.log"
    configure = ["cmake", "--preset", "default", "-B", build_dir]
    build = ["cmake", "--build", build_dir]
    test = ["ctest", "--test-dir", build_dir, "--stop-on-failure", "--timeout", "120"]
    if args.quick:
        test += ["-E", "^(differential|differential_model_self_test|allocation_fault_sweep|package)$"]

    restorer = Restorer()
    results = []
    try:
        (ROOT / build_dir).mkdir(exist_ok=True)
        with open(log_path, "w") as log:
            if not run(configure, log) or not run(build, log):
                sys.exit(f"the unmutated tree does not configure or build: see {log_path}")
            if not args.no_baseline and not run(test, log, args.timeout):
                sys.exit(f"the tests fail without a mutant: see {log_path}")
            for i, m in enumerate(sample, start=1):
                original = (ROOT / m.path).read_text()
                lines_of = original.splitlines(keepends=True)
                lines_of[m.number - 1] = m.mutated_line()
                restorer.write(m.path, "".join(lines_of))
                begun = time.monotonic()
                log.write(f"\n==== {m.where()}\n{m.diff()}")
                log.flush()
                if not run(build, log):
                    outcome = "not built"
                else:
                    passed = run(test, log, args.timeout)
                    outcome = "timed out" if passed is None else "SURVIVED" if passed else "killed"
                restorer.restore()
                results.append((m, outcome))
                print(
                    f"[{i}/{len(sample)}] {outcome:9} {m.where()}: {m.mutated_line().strip()}"
                    f"  ({time.monotonic() - begun:.0f} s)",
                    flush=True,
                )
    except KeyboardInterrupt:
        print("\ninterrupted", file=sys.stderr)
    finally:
        restorer.restore()

    counts = {}
    for _, outcome in results:
        counts[outcome] = counts.get(outcome, 0) + 1
    summary = ", ".join(f"{n} {o}" for o, n in sorted(counts.items())) or "no mutant tried"
    print(f"\n{summary} (log: {log_path})")
    survivors = [m for m, outcome in results if outcome == "SURVIVED"]
    for m in survivors:
        print(f"\nsurvived: {m.where()}\n{m.diff()}", end="")
    return 1 if survivors else 0


if __name__ == "__main__":
    sys.exit(main())
