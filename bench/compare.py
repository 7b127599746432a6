#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Whole-run timings of the calculator against the floor, python3, bc and dc.

Every program is started once per measured run, as a user starts it: a new process with its
standard input read from a file and its standard output sent to /dev/null. The floor
(build-bench/floor) is the same work done by a bare C program straight on GMP; python3, bc and
dc run the same workloads written in their own languages. Each round runs every program once,
in a shuffled order, and the table shows each program's median wall time and its ratio to the
floor.
Before timing, every program's answer is checked once against the answer computed here; the
calculator's operations that are not built yet show as "n/a".

    python3 bench/compare.py [--rounds N] [--budget SECONDS] [--only NAME,...]
                             [--calculator PATH] [--floor PATH] [--also NAME=PATH ...]
                             [--builds-only]
    python3 bench/compare.py --growth [--plot FILE]
"""

import argparse
import hashlib
import math
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PRIMES = [p for p in range(2, 1000) if all(p % q for q in range(2, int(p**0.5) + 1))]
ENV = dict(os.environ, BC_LINE_LENGTH="0", DC_LINE_LENGTH="0")
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)  # 1776! has 5002 digits


def digits(count, label, lead=""):
    """A `count`-digit number: `lead`, then decimal digits drawn from SHA-256 of `label`."""
    text, block = lead, 0
    while len(text) < count:
        text += str(int.from_bytes(hashlib.sha256(f"{label}/{block}".encode()).digest(), "big"))
        block += 1
    return int(text[:count])


# Primes: the first prime at or above a hash-drawn start; each offset was found once with a
# 20-base strong probable-prime search and is checked by every run (the floor must say prime).
PRIME = {100: digits(100, "prime 100") + 78, 200: digits(200, "prime 200") + 478,
         300: digits(300, "prime 300") + 559, 405: digits(405, "prime 405") + 1046}
# A 405-digit composite with no factor below 1000: the product of a 203-digit and a 202-digit
# prime.
COMPOSITE = (digits(203, "factor 1") + 562) * (digits(202, "factor 2") + 25)


# --- the workloads in each language ------------------------------------------------------

PY_TWO_OPERAND = {
    "a": "x + y",
    "s": "x - y",
    "m": "x * y",
    "d": "(-1 if (x < 0) != (y < 0) else 1) * (abs(x) // abs(y))",
    "g": "math.gcd(x, y)",
}
PY_PRIME = """
import sys
x = int(sys.stdin.read().split()[1])
P = [p for p in range(2, 1000) if all(p % q for q in range(2, int(p**0.5) + 1))]
def isprime(x):
    if x < 2: return 0
    for p in P:
        q, r = divmod(x, p)
        if r == 0: return int(q == 1)
        if q <= p: return 1
    m = x - 1
    s = (m & -m).bit_length() - 1
    d = m >> s
    b = x.bit_length()
    t = 2 + 60 // (b - 210) if b > 220 else 6
    for a in P[1:t + 1]:
        y = pow(a, d, x)
        if y == 1 or y == m: continue
        for j in range(1, s):
            y = y * y % x
            if y == m: break
            if y == 1: return 0
        else: return 0
    return 1
print(isprime(x))
"""
PY_FACTORIAL = """
import sys
sys.set_int_max_str_digits(0)
n = int(sys.stdin.read().split()[1])
x = 1
for k in range(n, 1, -1): x *= k
print(x)
"""

BC_TWO_OPERAND = {"a": "x+y", "s": "x-y", "m": "x*y", "d": "x/y", "g": "g(x,y)"}
BC_GCD = "define g(a,b){auto c;while(b!=0){c=a%b;a=b;b=c};if(a<0)a=-a;return(a)}\n"
BC_PRIME = "".join(f"p[{i}]={p};" for i, p in enumerate(PRIMES)) + """
define w(a,e,m){
  auto r
  r=1
  while(e>0){if(e%2==1)r=r*a%m;a=a*a%m;e/=2}
  return(r)
}
define t(x){
  auto i,q,r,m,e,s,b,k,t,n,y,j
  if(x<2)return(0)
  for(i=0;i<168;i++){
    q=x/p[i];r=x%p[i]
    if(r==0){if(q==1)return(1);return(0)}
    if(q<=p[i])return(1)
  }
  m=x-1;e=m;s=0
  while(e%2==0){e/=2;s+=1}
  b=0;k=1
  while(k<=x){k*=2;b+=1}
  t=6
  if(b>220)t=2+60/(b-210)
  for(n=1;n<=t;n++){
    y=w(p[n],e,x)
    if(y!=1&&y!=m){
      for(j=1;y!=m;j++){
        if(j==s)return(0)
        y=y*y%x
        if(y==1)return(0)
      }
    }
  }
  return(1)
}
"""

DC_TWO_OPERAND = {"a": "+p", "s": "-p", "m": "*p", "d": "/p",
                  "g": "sbsa[lalb%lbsasblb0!=G]sGlb0!=Glap"}
# Registers: x the number, v the verdict, f set once decided; i, w, u, r the trial division's
# index, prime, quotient and remainder; m = x - 1 = 2^s * e; b the bit length (k its power of
# two); t rounds, n round, y residue, j squarings, g the round's state (1 passed, 2 composite).
DC_PRIME = " ".join(f"{p} {i}:p" for i, p in enumerate(PRIMES)) + """
0sv 0sf
[1sf]sA lx2>A
[1sv]sO [1sf 0sv lu1=O]sZ [1sf 1sv]sY [lulw!<Y]sN
[li;psw lxlw~srsu lr0=Z lr0!=N li1+si lf0=C]sT [li168>T]sC
[0si lTx]sB lf0=B
[le2/se ls1+ss le2%0=H]sH
[lk2*sk lb1+sb lklx!<Q]sQ
[60lb210-/2+st]sU
[1sg]sP [2sg]sK [0sv]sX
[lyd*lx%sy lylm=P lg0=F]sE [ly1=K lj1+sj lg0=W]sF
[ljls=K lg0=E]sW [1sj lWx]sS
[lnlt!<R]sV
[ln;p lelx|sy 0sg ly1=P lylm=P lg0=S lg2=X ln1+sn lg2!=V]sR
[lx1-sm lmse 0ss le2%0=H 0sb 1sk lklx!<Q 6st lb220<U 1sv 1sn lRx 1sf]sM
lf0=M
lvp
"""


@dataclass
class Workload:
    name: str
    title: str
    stdin: str  # what the calculator and the floor read
    python: str  # script for python3 -c, reading the same standard input
    bc: str  # program text on bc's standard input
    dc: str  # program text on dc's standard input
    expected: str  # the answer's digits; "" for start-and-exit
    size: int = 0  # n or digits, for --growth


def dc_number(x):
    return str(x).replace("-", "_")


def two_operand(choice, title, x, y, expected):
    script = ("import sys, math\nw = sys.stdin.read().split()\nx, y = int(w[1]), int(w[2])\n"
              f"print({PY_TWO_OPERAND[choice]})\n")
    bc = (BC_GCD if choice == "g" else "") + f"x={x}\ny={y}\n{BC_TWO_OPERAND[choice]}\n"
    dc = f"{dc_number(x)} {dc_number(y)} {DC_TWO_OPERAND[choice]}\n"
    return Workload(choice, title, f"{choice}\n{x}\n{y}\n\n", script, bc, dc, str(expected))


def primality(name, title, x, verdict, size=0):
    return Workload(name, title, f"i\n{x}\n\n", PY_PRIME, BC_PRIME + f"t({x})\n",
                    f"{x}sx " + DC_PRIME, str(verdict), size)


def factorial(n):
    bc = f"x=1;for(k={n};k>1;k--)x*=k;x\n"
    dc = f"{n}sk 1[lk*lk1-sklk1<L]sL lk1<L p\n"
    return Workload(f"f{n}", f"f: {n}!", f"f\n{n}\n\n", PY_FACTORIAL, bc, dc,
                    str(math.factorial(n)), n)


def workloads():
    add_x, add_y = digits(405, "add 1", "3"), digits(405, "add 2", "4")
    sub_x, sub_y = digits(405, "subtract 1"), digits(405, "subtract 2")
    mul_x, mul_y = digits(198, "multiply 1"), digits(198, "multiply 2")
    div_x, div_y = digits(405, "divide 1"), digits(200, "divide 2")
    gcd_x = PRIME[100] * digits(305, "gcd 1", "5")
    gcd_y = PRIME[100] * digits(305, "gcd 2", "7")
    return [
        Workload("e", "e: start and exit", "e\n", "import sys; sys.stdin.read(1)", "quit\n", "",
                 ""),
        two_operand("a", "a: 405 + 405 digits", add_x, add_y, add_x + add_y),
        two_operand("s", "s: 405 - 405 digits", sub_x, sub_y, sub_x - sub_y),
        two_operand("m", "m: 198 x 198 digits", mul_x, mul_y, mul_x * mul_y),
        two_operand("d", "d: 405 / 200 digits", div_x, div_y, div_x // div_y),
        two_operand("g", "g: gcd of 405 and 405 digits", gcd_x, gcd_y, math.gcd(gcd_x, gcd_y)),
        primality("i-prime", "i: 405-digit prime", PRIME[405], 1),
        primality("i-composite", "i: 405-digit composite", COMPOSITE, 0),
        factorial(1776),
    ]


def growth_workloads():
    return ([factorial(n) for n in (100, 500, 1000, 1776)] +
            [primality(f"i{d}", f"i: {d}-digit prime", PRIME[d], 1, d) for d in PRIME])


# --- the programs ------------------------------------------------------------------------

@dataclass
class Program:
    name: str
    path: str
    argv_of: object  # Workload -> the command line
    input_of: object  # Workload -> the text on standard input
    answer_of: object  # (standard output, Workload) -> the answer's digits, or None
    medians: dict = field(default_factory=dict)  # workload name -> milliseconds
    runs: dict = field(default_factory=dict)  # workload name -> timed runs
    rival: bool = True  # one the calculator's goal is to beat (not another build of it)


def plain_answer(output, workload):
    return output.replace("\\\n", "").strip()


def calculator_answer(output, workload):
    if workload.expected == "":
        return "" if output.endswith("What is your choise? ") else None
    if workload.name.startswith("i"):
        verdict = re.search(r"The number IS (NOT )?prime", output)
        return None if verdict is None else ("0" if verdict.group(1) else "1")
    found = re.search(r"(?:!= \n|The result is: |The Greatest Common Divisor is: )(-?\d+)\n",
                      output)
    return found.group(1) if found else None


def programs(args):
    calculator, floor = str(args.calculator), str(args.floor)
    for path in (calculator, floor):
        if not Path(path).exists():
            sys.exit(f"{path} is missing: build it first (see docs/benchmarks.md)")
    chosen = [
        Program("calculator", calculator, lambda w: [calculator], lambda w: w.stdin,
                calculator_answer),
        Program("floor", floor, lambda w: [floor], lambda w: w.stdin, plain_answer),
    ] + [
        Program(name, path, lambda w, path=path: [path], lambda w: w.stdin, calculator_answer,
                rival=False)
        for name, path in args.also
    ] + [
        Program("python3", args.python, lambda w: [args.python, "-c", w.python],
                lambda w: w.stdin, plain_answer),
        Program("bc", "/usr/bin/bc", lambda w: ["/usr/bin/bc", "-q"], lambda w: w.bc,
                plain_answer),
        Program("dc", "/usr/bin/dc", lambda w: ["/usr/bin/dc"], lambda w: w.dc, plain_answer),
    ]
    if args.builds_only:
        chosen = chosen[:2 + len(args.also)]
    for program in chosen[2 + len(args.also):]:
        if not Path(program.path).exists():
            print(f"{program.path} is missing (Debian package {program.name}): left out",
                  file=sys.stderr)
    for name, path in args.also:
        if not Path(path).exists():
            sys.exit(f"{path} is missing: build it first")
    return [program for program in chosen if Path(program.path).exists()]


# --- checking and timing -----------------------------------------------------------------

def check(workload, candidates):
    """Programs whose answer agrees; the calculator without one is left out, others fail."""
    agreeing = []
    for program in candidates:
        run = subprocess.run(program.argv_of(workload), input=program.input_of(workload),
                             capture_output=True, text=True, env=ENV, timeout=600)
        answer = program.answer_of(run.stdout, workload) if run.returncode == 0 else None
        if answer == workload.expected:
            agreeing.append(program)
        elif program.answer_of is calculator_answer:
            why = "no answer" if answer is None else "a different answer"
            print(f"{program.name}: {why} for {workload.name}; shown as n/a", file=sys.stderr)
        else:
            sys.exit(f"{program.name} disagrees on {workload.name}: "
                     f"{(answer or '')[:60]!r} instead of {workload.expected[:60]!r}")
    return agreeing


def run_once(argv, stdin_path):
    actions = [(os.POSIX_SPAWN_OPEN, 0, stdin_path, os.O_RDONLY, 0),
               (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, ENV, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed ({status}) on {stdin_path}")
    return elapsed


def measure(workload, candidates, rounds, budget, folder):
    """Medians in milliseconds. Each round runs every program once, in a shuffled order (a fixed
    order would always start one program right after the same other one); a program whose runs
    have taken `budget` seconds in all stops early (after 5 runs at least)."""
    inputs = {}
    for program in candidates:
        inputs[program.name] = str(folder / f"{workload.name}.{program.name}.in")
        Path(inputs[program.name]).write_text(program.input_of(workload))
    times = {program.name: [] for program in candidates}
    order = random.Random(workload.name)
    for _ in range(rounds):
        for program in order.sample(candidates, len(candidates)):
            spent = times[program.name]
            if len(spent) >= 5 and sum(spent) > budget * 1e9:
                continue
            spent.append(run_once(program.argv_of(workload), inputs[program.name]))
    for program in candidates:
        program.medians[workload.name] = statistics.median(times[program.name]) / 1e6
        program.runs[workload.name] = len(times[program.name])


def benchmark(args, all_programs, chosen_workloads):
    with tempfile.TemporaryDirectory() as folder:
        for workload in chosen_workloads:
            print(f"{workload.title} ...", file=sys.stderr, flush=True)
            measure(workload, check(workload, all_programs), args.rounds, args.budget,
                    Path(folder))


# --- reports -----------------------------------------------------------------------------

def cell(program, workload, floor):
    median = program.medians.get(workload.name)
    if median is None:
        return "n/a"
    return f"{median:.3f} ms ({median / floor.medians[workload.name]:.2f}x)"


def goal(calculator, floor, others, workload):
    median = calculator.medians.get(workload.name)
    if median is None:
        return "n/a"
    rivals = [p.medians[workload.name] for p in others if workload.name in p.medians]
    met = median <= 1.05 * floor.medians[workload.name] and all(median < r for r in rivals)
    return "yes" if met else "no"


def table(all_programs, chosen_workloads, rounds):
    calculator, floor = all_programs[0], all_programs[1]
    others = [p for p in all_programs[2:] if p.rival]
    builds = [p for p in all_programs[2:] if not p.rival]
    names = [p.name for p in all_programs]
    load = ", ".join(f"{value:.2f}" for value in os.getloadavg())
    lines = [f"Median wall time of a whole run ({rounds} rounds), and its ratio to the floor "
             f"(load average at the end: {load}).",
             "Goal: calculator <= 1.05x floor" +
             (" and faster than " + ", ".join(p.name for p in others) if others else "") + ".",
             "",
             "| workload | " + " | ".join(names) + " | goal |",
             "|---" * (len(names) + 2) + "|"]
    for workload in chosen_workloads:
        cells = [cell(p, workload, floor) for p in all_programs]
        lines.append(f"| {workload.title} | " + " | ".join(cells) +
                     f" | {goal(calculator, floor, others, workload)} |")
    short = [f"{p.name} {runs} on {name}" for p in all_programs for name, runs in p.runs.items()
             if runs < rounds]
    if short:
        lines += ["", "Fewer runs (time budget): " + ", ".join(short) + "."]
    for build in builds:
        ratios = [f"{w.name} {calculator.medians[w.name] / build.medians[w.name]:.2f}x"
                  for w in chosen_workloads
                  if w.name in calculator.medians and w.name in build.medians]
        lines += ["", f"calculator / {build.name}: " + ", ".join(ratios) + "."]
    return "\n".join(lines)


def plot(all_programs, chosen_workloads, path):
    gnuplot = shutil.which("gnuplot")
    if gnuplot is None:
        print("gnuplot is missing (apt-get install gnuplot-nox): no plot", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as folder:
        panels = []
        for prefix, title, axis in (("f", "factorial n!", "n"),
                                    ("i", "primality of a prime", "decimal digits")):
            data = Path(folder) / f"{prefix}.dat"
            rows = [[str(w.size)] + [f"{p.medians[w.name]:.4f}" if w.name in p.medians else "?"
                                     for p in all_programs]
                    for w in chosen_workloads if w.name.startswith(prefix)]
            data.write_text("\n".join(" ".join(row) for row in rows) + "\n")
            curves = ", ".join(f"'{data}' using 1:{i + 2} with linespoints title '{p.name}'"
                               for i, p in enumerate(all_programs)
                               if any(row[i + 1] != "?" for row in rows))
            panels.append(f"set title '{title}'; set xlabel '{axis}'; plot {curves}")
        script = "\n".join([
            "set terminal pngcairo size 1200,500", f"set output '{path}'",
            "set datafile missing '?'", "set logscale y", "set ylabel 'ms per run (median)'",
            "set key top left", "set grid", "set multiplot layout 1,2"] + panels +
            ["unset multiplot"])
        subprocess.run([gnuplot], input=script, text=True, check=True)
    print(f"plot written to {path}", file=sys.stderr)


def name_and_path(text):
    name, equals, path = text.partition("=")
    if not name or not equals or not path:
        raise argparse.ArgumentTypeError(f"{text!r} is not NAME=PATH")
    if name in ("calculator", "floor", "python3", "bc", "dc"):
        raise argparse.ArgumentTypeError(f"{name} already names a column")
    return name, path


def pick_workloads(chosen, only):
    """The workloads of `chosen` named in `only` (comma-separated), or all of them when it is
    empty; exits on a name that is not there."""
    if not only:
        return chosen
    wanted = only.split(",")
    unknown = set(wanted) - {w.name for w in chosen}
    if unknown:
        sys.exit(f"unknown workloads: {', '.join(sorted(unknown))}; "
                 f"known: {', '.join(w.name for w in chosen)}")
    return [w for w in chosen if w.name in wanted]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=200, help="runs per program (200)")
    parser.add_argument("--budget", type=float, default=20.0,
                        help="seconds of runs per program and workload after which it stops "
                        "early, with 5 runs at least (20)")
    parser.add_argument("--only", help="comma-separated workload names, for example e,a")
    parser.add_argument("--growth", action="store_true",
                        help="factorial and primality at growing sizes, with a plot")
    parser.add_argument("--plot", type=Path, default=ROOT / "bench" / "growth.png")
    parser.add_argument("--calculator", type=Path, default=ROOT / "build" / "marrowquintaflex")
    parser.add_argument("--floor", type=Path, default=ROOT / "build-bench" / "floor")
    parser.add_argument("--python", default="/usr/bin/python3")
    parser.add_argument("--also", action="append", default=[], metavar="NAME=PATH",
                        type=name_and_path,
                        help="another build of the calculator, timed in the same rounds and "
                        "shown as column NAME, with the calculator's ratio to it")
    parser.add_argument("--builds-only", action="store_true",
                        help="time the calculator, the floor and the --also builds alone, "
                        "without python3, bc and dc")
    args = parser.parse_args()

    chosen = pick_workloads(growth_workloads() if args.growth else workloads(), args.only)
    all_programs = programs(args)
    benchmark(args, all_programs, chosen)
    print(table(all_programs, chosen, args.rounds))
    if args.growth:
        plot(all_programs, chosen, args.plot)


if __name__ == "__main__":
    main()
