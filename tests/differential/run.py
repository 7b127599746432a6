#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Differential test of the calculator against the reference model in oracle.py.

Runs the program on seeded random sessions (standard input from a pipe, no terminal), under
the command in MQF_PROGRAM_WRAPPER when that is set (as the end-to-end tests do), and
compares every byte of its standard output and its exit status (always 0) with the model's
transcript. A mismatch prints the seed, the session number, the input and a diff; the run then
exits with status 1.

    run.py --program build/marrowquintaflex --sessions 3000 --seed 1
    run.py --program build/marrowquintaflex --seed 1 --replay 1234   # one session, shown whole
    run.py --self-test                                              # checks of the model
"""

import argparse
import contextlib
import difflib
import multiprocessing
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generator  # noqa: E402
import oracle  # noqa: E402

TIMEOUT_SECONDS = 30
MAX_REPORTED = 5

_settings = {}


def run_program(program, data):
    command = os.environ.get("MQF_PROGRAM_WRAPPER", "").split() + [program]
    try:
        done = subprocess.run(command, input=data, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired as timeout:
        return timeout.stdout or b"", "timed out after %d s" % TIMEOUT_SECONDS
    return done.stdout, done.returncode


def check(index):
    """The menu choice session `index` drew, and None when the session matches the model, else
    the details of the mismatch."""
    seed, program, choices = _settings["seed"], _settings["program"], _settings["choices"]
    data = generator.session(seed, index, choices)
    choice = generator.session_rng(seed, index).choice(choices)  # the session's first draw
    expected = oracle.transcript(data)
    output, status = run_program(program, data)
    if output == expected and status == 0:
        return choice, None
    return choice, (index, data, expected, output, status)


def show_lines(data):
    return [repr(line)[2:-1] for line in data.splitlines(keepends=True)]


def describe(seed, mismatch):
    index, data, expected, output, status = mismatch
    diff = difflib.unified_diff(show_lines(expected), show_lines(output), "expected (model)",
                                "program", lineterm="", n=2)
    text = [f"MISMATCH seed {seed} session {index}",
            f"  input: {data!r}",
            f"  exit status: {status} (expected 0)"]
    return "\n".join(text + ["  " + line for line in diff])


def replay(seed, index, choices, program):
    """Runs session `index` alone and prints its input and both outputs, line by line."""
    data = generator.session(seed, index, choices)
    expected = oracle.transcript(data)
    output, status = run_program(program, data)
    for title, text in ((f"input of session {index}", data),
                        ("output of the model", expected),
                        (f"output of the program (exit status {status})", output)):
        print(f"{title}, {len(text)} bytes:")
        print("\n".join("  " + line for line in show_lines(text)))
    if output == expected and status == 0:
        print(f"session {index}: the program matches the model")
        return 0
    print(describe(seed, (index, data, expected, output, status)))
    return 1


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", help="path of the built calculator")
    parser.add_argument("--sessions", type=int, default=3000, help="number of sessions")
    parser.add_argument("--seed", default=None, help="seed of the run (default: random)")
    parser.add_argument("--choices", default=generator.ALL_CHOICES,
                        help="menu choices to exercise, from 'asmdgife'; 'e' stands for every "
                             "byte without an operation and for no byte at all")
    parser.add_argument("--jobs", type=int, default=2, help="programs run at once")
    parser.add_argument("--replay", type=int, default=None,
                        help="run only this session number of the seed")
    parser.add_argument("--self-test", action="store_true",
                        help="check the model against worked examples and exit")
    arguments = parser.parse_args()
    if not arguments.self_test and not arguments.program:
        parser.error("--program is required")
    unknown = set(arguments.choices) - set(generator.ALL_CHOICES)
    if unknown or not arguments.choices:
        parser.error("--choices takes letters from " + generator.ALL_CHOICES)
    return arguments


@contextlib.contextmanager
def checked_sessions(jobs, indices):
    """Yields the (choice, mismatch) of each session, checked by `jobs` worker processes, or by
    this process alone where no pool of workers can be made: its locks are POSIX semaphores,
    which need a writable /dev/shm (a container or a chroot may have none)."""
    try:
        pool = multiprocessing.Pool(max(jobs, 1))
    except (OSError, ImportError) as error:
        print(f"differential: no worker processes here ({error}; multiprocessing's locks need a "
              "writable /dev/shm): the sessions run one after another in this process",
              file=sys.stderr, flush=True)
        yield map(check, indices)
        return
    with pool:  # (leaving it stops the workers, after a break too)
        yield pool.imap_unordered(check, indices, chunksize=16)


def main():
    arguments = parse_arguments()
    if arguments.self_test:
        import self_test

        return self_test.main()

    seed = arguments.seed if arguments.seed is not None else str(int.from_bytes(os.urandom(4),
                                                                                 "big"))
    sessions = (f"session {arguments.replay}" if arguments.replay is not None
                else f"{arguments.sessions} sessions")
    print(f"differential: seed {seed}, {sessions}, choices {arguments.choices}, program "
          f"{arguments.program}", flush=True)
    if arguments.replay is not None:
        return replay(seed, arguments.replay, arguments.choices, arguments.program)
    _settings.update(seed=seed, program=os.path.abspath(arguments.program),
                     choices=arguments.choices)
    if "i" in arguments.choices:
        generator.primality_pool()  # built once, before the workers start

    indices = range(arguments.sessions)
    started = time.monotonic()
    failures = 0
    done = 0
    drawn = dict.fromkeys(arguments.choices, 0)
    with checked_sessions(arguments.jobs, indices) as results:
        for choice, mismatch in results:
            done += 1
            drawn[choice] += 1
            if mismatch is not None:
                failures += 1
                print(describe(seed, mismatch), flush=True)
                if failures >= MAX_REPORTED:
                    break
            if done % 100000 == 0:
                print(f"  {done} sessions, {failures} mismatches", flush=True)
    elapsed = time.monotonic() - started
    print("sessions by choice: "
          + ", ".join(f"{choice} {count}" for choice, count in drawn.items()))
    # A run too short to draw some choice leaves that operation unchecked: a sample of the
    # sessions must still cross every operation asked for.
    undrawn = [choice for choice, count in drawn.items() if count == 0]
    if undrawn and failures < MAX_REPORTED:
        print(f"no session drew {', '.join(undrawn)}: run more sessions")
    print(f"differential: {done} sessions run in {elapsed:.1f} s, {failures} mismatches"
          + (f" (stopped after {MAX_REPORTED})" if failures >= MAX_REPORTED else ""))
    return 1 if failures or (undrawn and failures < MAX_REPORTED) else 0


if __name__ == "__main__":
    sys.exit(main())
