// The calculator's one run: banner, menu, one choice, at most one operation, the closing.
#pragma once

#include "bignum/number.hpp"

namespace console {

// Receives the two-operand operations' answers; made before the banner, never released.
extern bignum::BigNum result;

// Makes the start-up context, mirsys(150, 2^31), under which run() makes `result`. Called
// once, before run() and before anything is printed; error 8 when memory runs out.
void start_up();

// Runs the calculator on standard input and output, after start_up(). Returns the exit
// status, 0.
int run();

// The closing after a completed operation: a prompt and one character read.
void closing();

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

// For atexit, on every way out (the kit's error report ends the process with exit): when
// standard output could not be written, flushed or closed, writes one line naming the failure
// to standard error and ends the process with exit status 1 instead. An answer that was lost
// is no success.
void check_output_at_exit();

}  // namespace console
