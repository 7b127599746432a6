#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Allocation-failure sweep of the calculator.

The program under test is the calculator built over a kit whose storage refuses chosen
requests (MQF_FAIL_ALLOCATION=N refuses the N-th request, N+ every request from the N-th on,
MQF_COUNT_ALLOCATIONS makes it count them). For each flow the sweep first runs it with no
fault, which must give exactly the reference program's transcript, and counts its requests;
then, for every N up to that count, it runs the flow with the N-th request refused and again
with every request from the N-th on refused. Each such run must end with exit status 0,
write nothing to standard error (no crash, no sanitizer report) and print a prefix of the
normal transcript followed by the report of error 8, "Out of space".

With --every K (a sample, for the builds that run under emulation or the sanitizers), each
flow still has its first WHOLE_PREFIX requests refused in turn, where every distinct report
arises (the contexts, the numbers, the set-up of each routine), and then every K-th request
and the last: a long flow repeats the same requests round after round (the primality check of
a prime makes some 370 of them in its rounds, each reported alike).

The program runs under the words of MQF_PROGRAM_WRAPPER when that is set.
"""

import argparse
import concurrent.futures
import os
import re
import shlex
import subprocess
import sys

FLOWS = [
    ("exit", b"e\n"),
    ("add", b"a\n123456789012345678901234567890\n-987654321\n\n"),
    ("subtract", b"s\n-5\n" + b"9" * 405 + b"\n\n"),
    ("multiply", b"m\n123456789123456789123\n987654321987654321\n\n"),
    ("multiply 198 digits", b"m\n" + b"7" * 198 + b"\n-" + b"3" * 198 + b"\n\n"),
    ("divide", b"d\n" + b"8" * 405 + b"\n-" + b"6" * 200 + b"\n\n"),
    ("gcd", b"g\n" + b"12" * 150 + b"\n" + b"36" * 100 + b"\n\n"),
    # A prime below 2^220 with p - 1 divisible by 2^20: the check runs all six of its rounds,
    # squaring in each.
    ("prime, every round", b"i\n100000000000000000000000000000000000000000000000000081788929\n\n"),
    # 1000003 * 1000033: no factor below 1000, refused by the first round.
    ("composite past trial division", b"i\n1000036000099\n\n"),
    ("factorial 1776", b"f\n1776\n\n"),
    ("refused fraction", b"m\n1/2\n3\n"),
    ("refused text", b"a\n12x\n"),
]

# Reports some faulted run of a flow must end with: the flow, the end of the output before
# the report, and the routines the report names. The record of a context that cannot be
# allocated is reported from mirsys; memory that GMP cannot have, from the routine in
# progress.
REQUIRED_REPORTS = [
    ("exit", b"", "mirsys,your program"),  # the start-up context
    ("add", b"What is your choise? ", "mirsys,your program"),  # the operation's context
    ("add", b"What is your choise? ", "mirvar,your program"),
    ("multiply", b"Insert the second factor \n", "multiply,your program"),
    ("divide", b"Insert the second number \n", "divide,your program"),
    ("gcd", b"Insert the second value \n", "egcd,your program"),
    ("prime, every round", b"verify primality \n", "powltr,isprime,your program"),
    ("prime, every round", b"verify primality \n", "nres_modmult,isprime,your program"),
]

# The requests of each flow that a sample refuses all the same (see above): every flow's
# distinct reports come from its first 18 requests today.
WHOLE_PREFIX = 32

REPORT = re.compile(
    rb"\nMPKIT error from routine [^\n]+\n(              called from [^\n]+\n)*Out of space\n\Z"
)


def command(program):
    return shlex.split(os.environ.get("MQF_PROGRAM_WRAPPER", "")) + [program]


def run(program, data, **settings):
    environment = dict(os.environ)
    environment.pop("MQF_FAIL_ALLOCATION", None)
    environment.pop("MQF_COUNT_ALLOCATIONS", None)
    environment.update(settings)
    return subprocess.run(command(program), input=data, capture_output=True,
                          env=environment, timeout=120)


def report_routines(report):
    """The routines a report names, failing one first, joined by commas."""
    names = re.findall(rb"(?:from routine|called from) ([^\n]+)\n", report)
    return ",".join(name.decode() for name in names)


def sampled(requests, every):
    """The request numbers a sweep refuses in a flow of `requests` requests."""
    return [n for n in range(1, requests + 1)
            if n <= WHOLE_PREFIX or (n - 1) % every == 0 or n == requests]


def check_faulted_run(name, setting, normal, outcome):
    """Returns a description of what is wrong with one faulted run, or None."""
    where = f"{name}, MQF_FAIL_ALLOCATION={setting}"
    if outcome.returncode != 0:
        return f"{where}: exit status {outcome.returncode}\n{outcome.stderr.decode(errors='replace')}"
    if outcome.stderr:
        return f"{where}: standard error:\n{outcome.stderr.decode(errors='replace')}"
    match = REPORT.search(outcome.stdout)
    if match is None:
        return f"{where}: no error 8 report at the end of:\n{outcome.stdout[-400:]!r}"
    if not normal.startswith(outcome.stdout[:match.start()]):
        return f"{where}: the output before the report departs from the normal transcript"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="calculator built with fault injection")
    parser.add_argument("--reference", required=True, help="the calculator as shipped")
    parser.add_argument("--jobs", type=int, default=2, help="programs run at once (2)")
    parser.add_argument("--every", type=int, default=1,
                        help=f"past a flow's first {WHOLE_PREFIX} requests, refuse only every "
                             "K-th and the last (1, the default: every request)")
    arguments = parser.parse_args()
    if arguments.every < 1:
        parser.error("--every takes a number from 1 on")

    failures = []
    seen_reports = set()  # (flow, output before the report, routines named)
    total_runs = 0
    total_points = 0
    for name, data in FLOWS:
        reference = run(arguments.reference, data)
        counted = run(arguments.program, data, MQF_COUNT_ALLOCATIONS="1")
        found = re.fullmatch(rb"allocations: (\d+)\n", counted.stderr)
        if counted.returncode != 0 or found is None or counted.stdout != reference.stdout:
            failures.append(f"{name}: the run without faults differs from the reference "
                            f"(status {counted.returncode}, standard error {counted.stderr!r})")
            continue
        requests = int(found.group(1))
        points = sampled(requests, arguments.every)
        settings = [f"{n}{mode}" for n in points for mode in ("", "+")]
        with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
            outcomes = pool.map(
                lambda setting: run(arguments.program, data, MQF_FAIL_ALLOCATION=setting),
                settings)
            for setting, outcome in zip(settings, outcomes):
                total_runs += 1
                problem = check_faulted_run(name, setting, reference.stdout, outcome)
                if problem is not None:
                    failures.append(problem)
                    continue
                start = REPORT.search(outcome.stdout).start()
                seen_reports.add((name, outcome.stdout[:start],
                                  report_routines(outcome.stdout[start:])))
        total_points += len(points)
        print(f"{name}: {requests} requests, {len(points)} refused in turn, "
              f"{2 * len(points)} faulted runs")

    for name, before, routines in REQUIRED_REPORTS:
        if not any(flow == name and seen_before.endswith(before) and seen == routines
                   for flow, seen_before, seen in seen_reports):
            failures.append(f"{name}: no faulted run reports {routines} after {before!r}")

    for problem in failures[:10]:
        print(problem, file=sys.stderr)
    print(f"{len(FLOWS)} flows, {total_points} failure points, {total_runs} faulted runs, "
          f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
