// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Built without coverage instrumentation (see CMakeLists.txt): the compiler refers to these
// section bounds itself in every instrumented file, and a second reference there would leave
// that file's counters unregistered.
#include "coverage_counters.hpp"

extern "C" {
extern std::uint8_t __start___sancov_cntrs[] __attribute__((weak));
extern std::uint8_t __stop___sancov_cntrs[] __attribute__((weak));
}

namespace fuzz_support {

std::span<std::uint8_t> coverage_counters() {
    if (__start___sancov_cntrs == nullptr || __stop___sancov_cntrs == nullptr) return {};
    return {__start___sancov_cntrs, __stop___sancov_cntrs};
}

}  // namespace fuzz_support
