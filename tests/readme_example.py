#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Runs the README's example session and compares the program's output with the README's, byte
for byte (trailing spaces included).

The example is the first ```text block under "## Example session": its first line is the
command, "$ printf '...' | ./build/marrowquintaflex", and the lines after it are the output. The
printf is run by sh, as a user's shell runs it, and its bytes are given to the program named by
--program (under the command in MQF_PROGRAM_WRAPPER when that is set, as the end-to-end tests
do). The exit status must be 0.
"""

import argparse
import difflib
import os
import subprocess
import sys
from pathlib import Path

README = Path(__file__).resolve().parent.parent / "README.md"
PROGRAM_IN_README = "./build/marrowquintaflex"


def example(readme):
    """The example's command and the output it shows."""
    lines = readme.read_text(encoding="utf-8").split("\n")
    start = lines.index("## Example session")
    opening = lines.index("```text", start)
    closing = lines.index("```", opening + 1)
    command, *output = lines[opening + 1:closing]
    if not command.startswith("$ "):
        sys.exit(f"{readme}: the example's first line is not a command: {command!r}")
    return command[2:], "".join(line + "\n" for line in output).encode()


def show_lines(text):
    return [repr(line)[2:-1] for line in text.splitlines(keepends=True)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="path of the built calculator")
    parser.add_argument("--readme", type=Path, default=README)
    arguments = parser.parse_args()

    command, shown = example(arguments.readme)
    feed, _, program = command.rpartition(" | ")
    if program != PROGRAM_IN_README or not feed:
        sys.exit(f"the example's command is not `... | {PROGRAM_IN_README}`: {command!r}")
    data = subprocess.run(["sh", "-c", feed], stdout=subprocess.PIPE, check=True).stdout
    wrapper = os.environ.get("MQF_PROGRAM_WRAPPER", "").split()
    done = subprocess.run(wrapper + [arguments.program], input=data, stdout=subprocess.PIPE,
                          timeout=60)
    if done.stdout == shown and done.returncode == 0:
        print(f"the README's example session matches the program ({len(shown)} bytes)")
        return 0
    print(f"the README's example session differs from the program (exit status "
          f"{done.returncode}); {command}")
    for line in difflib.unified_diff(show_lines(shown), show_lines(done.stdout), "README.md",
                                     "program", lineterm=""):
        print("  " + line)
    return 1


if __name__ == "__main__":
    sys.exit(main())
