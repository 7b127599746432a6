#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Checks that CI (.ci/run) runs the commands of the README and of the contributor guide as they
are written there.

- Each step of .ci/run (its `step "NAME"` lines, but the last, "done") has a section
  "### NAME" under "## What CI runs" in CONTRIBUTING.md, and each such section is a step of
  .ci/run.
- Every command line of the ```sh blocks of that part of the guide, and of the README's Quick
  start and Install sections (but the `apt-get` lines, and the Install section's first block,
  which .ci/run reads out of README.md itself), is a line of .ci/run: the same text, or the
  same text followed by a redirection or by `||`, `&&` or `|`.
- The package the README's Install section installs (`apt-get install ./build/...`) is the one
  whose files .ci/run lists (`dpkg-deb -c build/...`).
- .ci/run configures every configure preset of CMakePresets.json (`cmake --preset NAME`, or the
  workflow of that name), as the guide says.
- The instruction-count table of docs/benchmarks.md gives the counts and ratios of
  bench/instructions_baseline.json, the file `bench/instructions.py --check` compares with.
- The layout of the guide (its "## Layout") names every file of `git ls-files`, by the rules it
  states there.
- Without git to list the tracked files, the layout is not checked, and the exit status is 77
  when nothing else failed: ctest reports the test skipped.
- Every figure of docs/*.md (a time, a ratio such as 1.05x, a count of instructions, page faults
  or relocations, a table of numbers) has the date it was measured and the command that
  measured it: a statement "Measured on YYYY-MM-DD ... by `COMMAND`" (or "by the commands
  above", right after a ```sh block) in its paragraph or table, or in the paragraph that starts
  the run of paragraphs and tables with figures it belongs to.
"""

import argparse
import fnmatch
import json
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# The exit status of a run that checked all but the layout (no git): ctest's SKIP_RETURN_CODE.
SKIPPED = 77


def section(lines, heading):
    """The lines under `heading` down to the next heading of the same level or above."""
    level = len(heading) - len(heading.lstrip("#"))
    start = lines.index(heading) + 1
    for end in range(start, len(lines)):
        match = re.match(r"(#+) ", lines[end])
        if match and len(match.group(1)) <= level:
            return lines[start:end]
    return lines[start:]


def sh_blocks(lines):
    """The ```sh blocks of `lines`, each a list of its lines."""
    blocks, block = [], None
    for line in lines:
        if block is None and line == "```sh":
            block = []
        elif block is not None and line == "```":
            blocks.append(block)
            block = None
        elif block is not None:
            block.append(line)
    return blocks


def run_by_ci(command, ci_lines):
    for line in ci_lines:
        if line == command:
            return True
        if line.startswith(command + " "):
            rest = line[len(command) + 1:]
            if rest.startswith(("<", ">", "||", "&&", "|", "2>")):
                return True
    return False


def instruction_table_problems():
    """What departs, in the table of docs/benchmarks.md, from the baseline of the counts."""
    baseline = json.loads((ROOT / "bench" / "instructions_baseline.json").read_text())
    doc = (ROOT / "docs" / "benchmarks.md").read_text(encoding="utf-8")
    rows = re.findall(r"^\| ([a-z]): ([^|]*)\| ([\d,]+) \| ([\d,]+) \| ([\d.]+) \|$", doc,
                      re.MULTILINE)
    problems = []
    # The table names a workload by its letter; the primality check's two share "i".
    names = iter(baseline["instructions"])
    if len(rows) != len(baseline["instructions"]):
        return [f"docs/benchmarks.md: {len(rows)} rows of instruction counts, the baseline has "
                f"{len(baseline['instructions'])} workloads"]
    for (letter, label, calculator, floor, ratio), name in zip(rows, names):
        counts = baseline["instructions"][name]
        shown = (int(calculator.replace(",", "")), int(floor.replace(",", "")), float(ratio))
        wanted = (counts["calculator"], counts["floor"], round(baseline["ratios"][name], 4))
        if not name.startswith(letter) or shown != wanted:
            problems.append(f"docs/benchmarks.md: the row {letter} gives {shown}, the baseline's "
                            f"{name} is {wanted}; as the baseline gives it, the row reads\n"
                            f"| {letter}: {label}| {wanted[0]:,} | {wanted[1]:,} | "
                            f"{wanted[2]:.4f} |")
    return problems


# What a figure looks like in docs/: a time, a ratio to the floor, a count of what the
# measuring tools count (compare.py's "python3 184 on e" is a count of runs), or a number in a
# table's cell.
FIGURE = re.compile(r"\b\d[\d,.]*\s?(?:ms|us|µs|ns|s)\b(?!-)|\b\d+\.\d+x\b|\b\d+ on [a-z]"
                    r"|\b\d[\d,.]*\s(?:\w+\s)?(?:instructions|page faults|relocations)\b"
                    r"|^\|.*\|\s*[\d,.]+(?:\s[^|]*)?\|", re.MULTILINE)
MEASURED = re.compile(r"Measured on (\d{4}-\d{2}-\d{2})\b[^`]*? by (`[^`]+`|the commands above)")


def blocks(text):
    """The paragraphs, tables and code blocks of a Markdown text, each as (kind, its text)."""
    found, lines, kind = [], [], None
    for line in text.split("\n") + [""]:
        if kind == "code":
            lines.append(line)
            if line.startswith("```"):
                found.append(("code", "\n".join(lines)))
                lines, kind = [], None
        elif line.startswith("```"):
            if lines:
                found.append((kind, "\n".join(lines)))
            lines, kind = [line], "code"
        elif not line.strip() or line.startswith("#"):
            if lines:
                found.append((kind, "\n".join(lines)))
            lines, kind = [], None
            if line.startswith("#"):
                found.append(("heading", line))
        else:
            lines.append(line)
            kind = kind or "text"
    return found


def figure_problems():
    """The figures of docs/ without their date and command (see the module's comment)."""
    problems = []
    for page in sorted((ROOT / "docs").glob("*.md")):
        covered = False
        previous = None
        for kind, text in blocks(page.read_text(encoding="utf-8")):
            if kind in ("code", "heading"):
                covered = False
                previous = kind
                continue
            statement = MEASURED.search(text.replace("\n", " "))
            if statement and "`" not in statement.group(2) and previous != "code":
                statement = None
            figure = FIGURE.search(text)
            if statement:
                covered = True
            elif not figure:
                covered = False
            if figure and not covered:
                problems.append(f"docs/{page.name}: a figure ({figure.group(0).strip()!r}) with "
                                f"no \"Measured on DATE ... by `COMMAND`\" before it, in: "
                                f"{text.splitlines()[0][:70]}...")
            previous = kind
    return problems


def layout_names(guide):
    """(folder, name) for each name in backquotes of each bullet of the guide's layout; the
    folder is the one the bullet starts with (`bignum/`: ...), or "" (the root)."""
    bullets, bullet = [], None
    for line in section(guide, "## Layout"):
        if line.startswith("- "):
            bullet = [line[2:]]
            bullets.append(bullet)
        elif line.startswith("  ") and bullet is not None:
            bullet.append(line.strip())
        else:
            bullet = None
    names = []
    for text in (" ".join(bullet) for bullet in bullets):
        head = re.match(r"`([^`]+/)`:", text)
        folder = head.group(1) if head else ""
        names += [(folder, name) for name in re.findall(r"`([^`\s]+)`", text)]
    return names


def named_by(path, folder, name):
    """Whether `name`, in a bullet of `folder`, names the tracked file `path`: its path (from
    the folder or from the root), a module's name alone or its .cpp (its .cpp and .hpp), a
    pattern with *, or a folder with its / (every file below it, but the bullet's own)."""
    for wanted in {folder + name, name}:
        if wanted == folder:
            continue
        last = wanted.rsplit("/", 1)[-1]
        if (path == wanted or (wanted.endswith("/") and path.startswith(wanted))
                or ("*" in wanted and fnmatch.fnmatchcase(path, wanted))
                or (wanted.endswith(".cpp") and path == wanted[:-4] + ".hpp")
                or ("." not in last and last and path in (wanted + ".cpp", wanted + ".hpp"))):
            return True
    return False


def layout_problems(guide):
    names = layout_names(guide)
    # The tracked files are git's: in a tree without git (a copy, a machine without the
    # package), the layout is not checked; a note says so, and the check reports itself skipped
    # (None here).
    try:
        listed = subprocess.run(["git", "ls-files"], cwd=ROOT, capture_output=True, text=True)
    except FileNotFoundError:
        listed = None
    if listed is None or listed.returncode != 0 or not listed.stdout:
        print("note: no git here to list the tracked files: the layout is not checked")
        return None
    tracked = listed.stdout.splitlines()
    return [f"CONTRIBUTING.md: the layout names no {path} (by its name, or by a pattern it "
            f"states)" for path in tracked
            if not any(named_by(path, folder, name) for folder, name in names)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.parse_args()
    ci_text = (ROOT / ".ci" / "run").read_text(encoding="utf-8")
    ci_lines = [line.strip() for line in ci_text.split("\n")]
    guide = (ROOT / "CONTRIBUTING.md").read_text(encoding="utf-8").split("\n")
    readme = (ROOT / "README.md").read_text(encoding="utf-8").split("\n")
    problems = []

    steps = [name for name in re.findall(r'^step "([^"]*)"$', ci_text, re.MULTILINE)
             if name != "done"]
    ci_part = section(guide, "## What CI runs")
    documented = [line[4:] for line in ci_part if line.startswith("### ")]
    for name in steps:
        if name not in documented:
            problems.append(f'.ci/run\'s step "{name}" has no section "### {name}" under '
                            f'"## What CI runs" in CONTRIBUTING.md')
    for name in documented:
        if name not in steps:
            problems.append(f'CONTRIBUTING.md describes a step "{name}" that .ci/run does not have')

    commands = [("CONTRIBUTING.md", line) for block in sh_blocks(ci_part) for line in block]
    commands += [("README.md", line) for block in sh_blocks(section(readme, "## Quick start"))
                 for line in block]
    install_blocks = sh_blocks(section(readme, "## Install"))
    commands += [("README.md", line) for block in install_blocks[1:] for line in block]
    for where, command in commands:
        command = command.strip()
        if not command or command.startswith(("#", "apt-get ")):
            continue
        if not run_by_ci(command, ci_lines):
            problems.append(f"{where}: .ci/run does not run `{command}` as it is written")

    installed = [line for block in install_blocks for line in block
                 if line.startswith("apt-get install ./build/")]
    listed = re.findall(r"dpkg-deb -c (build/\S+\.deb)", ci_text)
    for line in installed:
        package = line.split()[-1].removeprefix("./")
        if package not in listed:
            problems.append(f"README.md installs {package}, but .ci/run lists the files of "
                            f"{', '.join(listed) or 'no package of build/'}")

    presets = json.loads((ROOT / "CMakePresets.json").read_text(encoding="utf-8"))
    configured = set(re.findall(r"cmake (?:--workflow )?--preset (\S+)", ci_text))
    for preset in presets["configurePresets"]:
        if preset["name"] not in configured:
            problems.append(f"CMakePresets.json: .ci/run configures no build of preset "
                            f"{preset['name']}")

    problems += instruction_table_problems()
    layout = layout_problems(guide)
    problems += layout or []
    problems += figure_problems()

    for problem in problems:
        print(problem)
    print(f"{len(steps)} steps of .ci/run, {len(commands)} commands of the README and the guide: "
          f"{len(problems)} problems")
    if problems:
        return 1
    return SKIPPED if layout is None else 0


if __name__ == "__main__":
    sys.exit(main())
