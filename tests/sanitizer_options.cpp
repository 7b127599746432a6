// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The unit tests keep numbers until the process ends, as the program does with its
// contexts and `result`: leak reports are for the program itself, checked end to end.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
