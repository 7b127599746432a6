// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "console/run.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "bignum/kit.hpp"
#include "console/flows.hpp"
#include "console/streams.hpp"

namespace console {

namespace {

constexpr const char* banner =
    "-------------==Marrowquintaflex==------------- \n"
    "This little application, is a BigNumber calculator \n"
    "Written by the Marrowquintaflex developers \n"
    "--------------------------------------------- \n";

// The closing after a completed operation: a prompt and one character read.
void closing() {
    std::fputs("Press any key to continue \n", stdout);
    show_output();
    read_character();  // any character; none when the input has ended
}

// The start-up context, mirsys(150, 2^31), under which run() makes `result`; error 8 when
// memory runs out.
void start_up() {
    bignum::mirsys(150, 0x80000000u);
}

// The run on standard input and output, after start_up(). Returns the exit status, 0.
int run() {
    // Receives the two-operand operations' answers; made before the banner and, like the
    // contexts, never released: it stays reachable until the process ends.
    static const bignum::BigNum result = bignum::mirvar(0);
    std::fputs(banner, stdout);
    const std::string_view menu = menu_text();
    std::fwrite(menu.data(), 1, menu.size(), stdout);
    std::fputs("What is your choise? ", stdout);
    show_output();
    const int choice = read_character();
    if (choice == EOF) return 0;
    // e and every character without an operation end at once.
    if (!run_choice(static_cast<char>(choice), result)) return 0;
    closing();
    return 0;
}

}  // namespace

int run_calculator() {
    // First, so that a lost line of any report, the start-up's included, is noticed (see
    // streams.hpp).
    std::atexit(check_output_at_exit);
    start_up();
    return run();
}

}  // namespace console
