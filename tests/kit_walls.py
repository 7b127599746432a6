#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Checks the walls the compiler cannot: which files may reach the kit's own writers.

Usage: kit_walls.py [--help] [ROOT]

Every tracked C++ file and CMake file under ROOT (the source tree, by default the parent of
this folder) is read. Only the kit's files (bignum/) and its tests (tests/) may include
kit_writes.hpp or name its writer (KitWrites, kit_field); only the tests may define the
tests' makers of a number's words (WordsForTests, BlockForTests) or turn on MQF_KIT_TESTS,
under which the kit's headers leave those names for the tests to define; and the kit's hooks
for the tests (bignum/NAME_for_tests.hpp) are included by the tests, the benchmarks and the
machine checks (tests/, bench/, proofs/) and by the kit file that defines them
(bignum/NAME.cpp) alone. Prints each file that breaks a rule and exits 1 when there is one.
"""
import pathlib
import re
import subprocess
import sys

KIT_ONLY = re.compile(r'kit_writes\.hpp|\bKitWrites\b|\bkit_field\b')
TESTS_FRIEND = re.compile(r'\bstruct\s+(WordsForTests|BlockForTests)\s*(:[^{;]*)?\{')
TESTS_SWITCH = re.compile(r'\bMQF_KIT_TESTS\b')
TEST_HOOKS = re.compile(r'#\s*include\s*"(?:bignum/)?(\w+)_for_tests\.hpp"')
# Where the kit's hooks for the tests may be included from.
HOOK_READERS = ('tests', 'bench', 'proofs')
# The kit's headers that define the tests' makers as none outside the tests' builds.
POISONED = {'bignum/words.hpp', 'bignum/number_block.hpp'}


def tracked_files(root):
    listed = subprocess.run(['git', '-C', str(root), 'ls-files'], capture_output=True,
                            text=True, check=True).stdout.split()
    return [name for name in listed
            if name.endswith(('.cpp', '.hpp', '.c', '.h', 'CMakeLists.txt', '.cmake'))]


def faults(root):
    found = []
    for name in tracked_files(root):
        text = (root / name).read_text(encoding='utf-8', errors='replace')
        top = name.split('/', 1)[0]
        if top not in ('bignum', 'tests') and KIT_ONLY.search(text):
            found.append(f'{name}: reaches the kit\'s own writer (kit_writes.hpp)')
        if top != 'tests' and name not in POISONED:
            if TESTS_FRIEND.search(text):
                found.append(f'{name}: defines a maker that only the tests may define')
            if TESTS_SWITCH.search(text):
                found.append(f'{name}: turns on MQF_KIT_TESTS outside the tests')
        if top not in HOOK_READERS:
            for hooks in TEST_HOOKS.findall(text):
                if name != f'bignum/{hooks}.cpp':
                    found.append(f'{name}: includes the tests\' hooks {hooks}_for_tests.hpp')
    return found


def main(argv):
    if '--help' in argv or '-h' in argv:
        print(__doc__.strip())
        return 0
    root = pathlib.Path(argv[0]) if argv else pathlib.Path(__file__).resolve().parent.parent
    found = faults(root)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
