// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "console/streams.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

int output_error = 0;  // errno of the first flush of standard output that failed

}  // namespace

void show_output() {
    if (std::fflush(stdout) != 0 && output_error == 0) output_error = errno;
}

void stop_on_read_error() {
    if (std::ferror(stdin) == 0) return;
    const int error = errno;  // as the failed read left it
    show_output();
    if (error != 0) {
        std::fprintf(stderr, "marrowquintaflex: read error: %s\n", std::strerror(error));
    } else {
        std::fputs("marrowquintaflex: read error\n", stderr);
    }
    // Through exit, so that check_output_at_exit still reports a write error; either way
    // the status is 1.
    std::exit(1);
}

int read_character() {
    const int c = std::getc(stdin);
    if (c == EOF) stop_on_read_error();
    return c;
}

void check_output_at_exit() {
    int error = output_error;
    if (std::fflush(stdout) != 0 && error == 0) error = errno;
    const bool stream_failed = std::ferror(stdout) != 0;
    if (std::fclose(stdout) != 0 && error == 0) error = errno;
    if (error == 0 && !stream_failed) return;
    if (error != 0) {
        std::fprintf(stderr, "marrowquintaflex: write error: %s\n", std::strerror(error));
    } else {
        std::fputs("marrowquintaflex: write error\n", stderr);
    }
    _exit(1);
}

}  // namespace console
