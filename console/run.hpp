// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The calculator's one run: banner, menu, one choice, at most one operation, the closing.
#pragma once

namespace console {

// The whole program, as the entry point and the whole-run fuzz target both run it: the check
// of standard output at exit, the start-up context mirsys(150, 2^31), then the run on
// standard input and output. Returns the exit status, 0. When standard output could not be
// written, flushed or closed, the check writes one line naming the failure to standard error
// and ends the process with exit status 1 instead, on every way out (the kit's error report
// ends the process with exit): an answer that was lost is no success. A read of standard input
// that fails ends the run with status 1 too (stop_on_read_error, streams.hpp).
int run_calculator();

}  // namespace console
