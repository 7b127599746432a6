// The calculator's one run: banner, menu, one choice, at most one operation, the closing.
#pragma once

namespace console {

// The whole program, as the entry point and the whole-run fuzz target both run it: the check
// of standard output at exit, the start-up context mirsys(150, 2^31), then the run on
// standard input and output. Returns the exit status, 0. When standard output could not be
// written, flushed or closed, the check writes one line naming the failure to standard error
// and ends the process with exit status 1 instead, on every way out (the kit's error report
// ends the process with exit): an answer that was lost is no success. A read of standard input
// that fails ends the run with status 1 too (stop_on_read_error).
int run_calculator();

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

}  // namespace console
