// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "program.hpp"

#include <iterator>

#include "calls.hpp"
#include "failure.hpp"
#include "rules.hpp"

namespace kit_calls {

namespace {

// The calls of a program, by the first byte of each (modulo their number): its routine, for
// the failure message, and the run of its model.
struct CallKind {
    const char* name;
    void (*run)(Program& program);
};
constexpr CallKind call_kinds[] = {
    {"mirsys", run_mirsys},
    {"mirvar", run_mirvar},
    {"freenum", run_freenum},
    {"cinstr", [](Program& program) { run_text(program, Reader::cinstr); }},
    {"instr", [](Program& program) { run_text(program, Reader::instr); }},
    {"instr unchecked", [](Program& program) { run_text(program, Reader::instr_unchecked); }},
    {"add", [](Program& program) { run_add(program, false); }},
    {"subtract", [](Program& program) { run_add(program, true); }},
    {"multiply", run_multiply},
    {"divide", run_divide},
    {"egcd", run_egcd},
    {"premult", run_premult},
    {"subdiv", run_subdiv},
    {"gprime", run_gprime},
    {"isprime", run_isprime},
    {"otstr", run_otstr},
    {"putdig", [](Program& program) { run_putdig(program, true); }},
    {"putdig unchecked", [](Program& program) { run_putdig(program, false); }},
    {"fpack", [](Program& program) { run_fpack(program, true); }},
    {"fpack unchecked", [](Program& program) { run_fpack(program, false); }},
    {"trial_division", run_trial_division},
    {"prepare_monty", run_prepare_monty},
    {"powltr", run_powltr},
    {"nres_modmult", run_nres_modmult},
    {"cinnum", run_cinnum},
    {"otnum", run_otnum},
    {"set_digit_base", run_set_digit_base},
    {"setting", run_set_field},
    {"compare", run_compare},
    {"digit_count and digit_at", run_digits},
};
constexpr int call_kind_count = static_cast<int>(std::size(call_kinds));

}  // namespace

void count_kept_context() {
    const NumberContext* c = ctx();
    kept_context_bytes += std::int64_t{c->bytes_per_number} * scratch_slot_count +
                          c->io_buffer_size + std::int64_t{sizeof(NumberContext)};
}

void run_program(const std::uint8_t* data, std::size_t size) {
    // Numbers of two rooms from the start, at the machine integers' edges: two made under a
    // small decimal context (3 words), four under the calculator's start-up context (150
    // words), which stays current.
    static constexpr std::int32_t initial[slot_count] = {0, -1, 1, 2147483647, -2147483647 - 1, 0};
    mirsys(20, 10);
    ctx()->errors_as_codes = true;
    count_kept_context();
    for (int i = 0; i < 2; ++i) slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words, radix()};
    mirsys(150, 0x80000000u);
    ctx()->errors_as_codes = true;
    modulus_state = ModulusState::none;
    count_kept_context();
    for (int i = 2; i < slot_count; ++i) {
        slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words, radix()};
    }

    Program program(data, size);
    for (call_number = 1; call_number <= most_calls && program.more(); ++call_number) {
        const CallKind& kind = call_kinds[program.byte() % call_kind_count];
        call_name = kind.name;
        kind.run(program);
    }
}

}  // namespace kit_calls
