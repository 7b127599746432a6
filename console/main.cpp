// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Entry point of the calculator.
#include "console/run.hpp"

int main() {
    return console::run_calculator();
}
