// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "leave_out.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace kit_calls {

namespace {

// FUZZ_KIT_CALLS_LEAVE_OUT's names of the classes.
struct LeaveOut {
    const char* name;
    bool* flag;
};
// The flags have static storage, so their addresses are constants and the table can be constexpr,
// while the flags stay writable through the pointers.
constexpr LeaveOut leave_out_classes[] = {
    {"small-room", &leave_out_small_room},
    {"large-operand", &leave_out_large_operand},
    {"isprime", &leave_out_isprime},
    {"other-base", &leave_out_other_base},
    {"fpack-sign", &leave_out_fpack_sign},
    {"putdig-fraction", &leave_out_putdig_fraction},
    {"nres-signed", &leave_out_nres_signed},
    {"failed-write", &leave_out_failed_write},
    {"line-after-17", &leave_out_line_after_17},
    {"no-context", &leave_out_no_context},
    {"one-operand", &leave_out_one_operand},
    {"word-base", &leave_out_word_base},
    {"kept-modulus", &leave_out_kept_modulus},
    {"compare", &leave_out_compare},
    {"compare-no-context", &leave_out_compare_no_context},
    {"fpack-fraction", &leave_out_fpack_fraction},
    {"no-character", &leave_out_no_character},
    {"io-base", &leave_out_io_base},
    {"buffer-size", &leave_out_buffer_size},
    {"rounds", &leave_out_rounds},
    {"overflow-off", &leave_out_overflow_off},
};

}  // namespace

// Takes one name per pass off the front of the list: "isprime,rounds" sets the first flag, leaves
// "rounds" for the next pass and then ends. Flags are set and not cleared here, so a repeated name
// changes nothing and an empty list leaves them as they are. The list must not be null, since a
// string is built from it.
void leave_out(const char* list) {
    std::string rest = list;
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        // With no comma left, npos as the length takes the whole rest as the name.
        const std::string name = rest.substr(0, comma);
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
        const auto named = [&](const LeaveOut& c) { return name == c.name; };
        const LeaveOut* c =
            std::find_if(std::begin(leave_out_classes), std::end(leave_out_classes), named);
        // The match is exact: a space after a comma belongs to the name and ends the process here,
        // as does an empty name between two commas.
        if (c == std::end(leave_out_classes)) {
            std::fprintf(stderr, "fuzz_kit_calls: no class %s to leave out\n", name.c_str());
            std::exit(2);
        }
        *c->flag = true;
    }
}

}  // namespace kit_calls
