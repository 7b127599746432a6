# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""What the checks share: a C++ program built against the kit's own sources and run.

A check that calls the kit's code includes the kit's file itself (`#include "bignum/x.cpp"`),
so that it reaches the routines of the file's unnamed namespace as they are written. Programs
are built under build-proofs/ (ignored by git) and rebuilt only when their text or a kit file
they include has changed.
"""

import hashlib
import os
import pathlib
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILD = ROOT / "build-proofs"


def _kit_stamp():
    digest = hashlib.sha256()
    for path in sorted((ROOT / "bignum").iterdir()):
        digest.update(path.name.encode())
        digest.update(path.read_bytes())
    return digest.hexdigest()


def build(name, source, flags=(), libraries=("-lgmp",)):
    """Builds the C++ program `source` as build-proofs/NAME and returns its path."""
    BUILD.mkdir(exist_ok=True)
    compiler = os.environ.get("CXX", "g++")
    command = [compiler, "-std=c++20", "-O2", "-I", str(ROOT), *flags]
    stamp = hashlib.sha256((source + repr(command) + _kit_stamp()).encode()).hexdigest()
    program = BUILD / name
    stamp_file = BUILD / (name + ".stamp")
    if program.exists() and stamp_file.exists() and stamp_file.read_text() == stamp:
        return program
    source_file = BUILD / (name + ".cpp")
    source_file.write_text(source)
    subprocess.run([*command, str(source_file), "-o", str(program), *libraries], check=True)
    stamp_file.write_text(stamp)
    return program


# The options of a program that includes a kit file referring to routines of others (the trace,
# operands, storage) that no call of the check reaches: they are left unresolved, in a program
# that is not position-independent.
UNLINKED = {"flags": ("-fno-pie",), "libraries": ("-no-pie", "-Wl,--unresolved-symbols=ignore-all")}


def run(name, source, arguments=(), flags=(), libraries=("-lgmp",)):
    """Builds the program and runs it; returns its standard output. A non-zero exit fails the check."""
    program = build(name, source, flags, libraries)
    result = subprocess.run([str(program), *map(str, arguments)], capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout + result.stderr)
        raise SystemExit(f"{name}: the program exited with status {result.returncode}")
    return result.stdout


def run_cases(name, source, arguments=(), flags=(), libraries=("-lgmp",)):
    """Runs a program whose last line counts the cases it found wrong ("wrong N"); fails the
    check unless it found none. Returns its lines of output."""
    lines = run(name, source, arguments, flags, libraries).splitlines()
    if not lines or lines[-1] != "wrong 0":
        fail(f"{name}: " + "; ".join(lines))
    return lines


def fail(message):
    """Ends the check as failed."""
    print(message, file=sys.stderr)
    raise SystemExit(1)
