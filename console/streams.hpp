// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Standard input and output as the calculator's run uses them: what has been printed shown
// before a read, a read that fails ending the run, and the check of standard output at exit.
#pragma once

namespace console {

// Makes what has been printed visible before a read that may wait for the user.
void show_output();

// Reads one character of standard input, as getc does: EOF at the end of input. A read that
// fails ends the run (stop_on_read_error).
int read_character();

// Call right after each read of standard input, before anything more is computed or printed.
// When that read failed (the stream's error indicator is set; the end of input is no
// failure): flushes what has been printed, writes one line naming the failure to standard
// error and ends the process with exit status 1. An answer computed from input that was never
// read is no answer.
void stop_on_read_error();

// For atexit: flushes and closes standard output. When it, or an earlier show_output, could
// not be written, writes one line naming the failure to standard error and ends the process
// with exit status 1.
void check_output_at_exit();

}  // namespace console
