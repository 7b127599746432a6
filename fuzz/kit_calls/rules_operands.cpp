// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "bignum/arith.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "leave_out.hpp"
#include "rules.hpp"

namespace kit_calls {

// --- Rules of operands of any base and of the inner routines' edges -------------------------
//
// Each rule the calls (calls.hpp) hold the kit to is stated once here, under the name that
// FUZZ_KIT_CALLS_LEAVE_OUT gives its class of calls, so that a finding names its rule.

// Rule other-base. A number keeps the words of the context it was last written under
// (Slot::radix). A routine reads each operand at its value whatever context made it: a
// number of the current word base as it stands, one of another base converted into the
// current one. Where that value needs more words of the current base than the capacity, the
// call goes as it goes for the same value made in the current base under a larger context
// (rule one-operand, rules_settings.cpp); with one-operand left out, it is refused with error
// 3 instead (in whatever order with the call's other refusals), every number left as it was,
// and a fraction whose parts fit one by one but not together may go either way. `may_accept`:
// the call may finish without reading the operand (multiply by zero, text output). A number a
// routine writes takes the current base (check_result).
bool other_base(int i) {
    return slots[i].radix != radix();
}

void other_base_rule(Outcome* outcome, std::initializer_list<int> operands, const Value* values,
                     bool may_accept) {
    if (!leave_out_one_operand) return;  // rule one-operand: its value decides alone
    const int capacity = ctx()->capacity_words;
    for (const int i : operands) {
        const Value& v = *values++;
        if (!other_base(i) || value_words(v, radix()) <= capacity) continue;
        outcome->errors |= 1u << error_overflow;
        const bool parts_fit = v.is_fraction() &&
                               words_in_radix(v.numerator, radix()) <= capacity &&
                               words_in_radix(v.denominator, radix()) <= capacity;
        if (!parts_fit && !may_accept) outcome->accept = false;
    }
}

// The words of operand i's numerator, and of all of it, in the current base: as they stand
// for a number of that base, as its value needs them for one of another.
int numerator_words_now(int i, const Value& v) {
    if (!other_base(i)) return numerator_length(slots[i].number);
    if (v.is_fraction() && abs(v.numerator) == 1) return 0;
    return words_in_radix(v.numerator, radix());
}
int words_now(int i, const Value& v) {
    if (!other_base(i)) return words_in_use(slots[i].number);
    return value_words(v, radix());
}

// Rule fpack-sign. fpack puts a negative denominator's sign on the value: n / d carries the
// sign of n * d, and a denominator of -1 gives the integer -n.
Value fpack_value(const mpz_class& n, const mpz_class& d) {
    if (n == 0) return integer(0);
    const mpz_class magnitude = abs(n);
    const bool negative = (n < 0) != (d < 0);
    if (abs(d) == 1) return integer(negative ? -magnitude : magnitude);
    return Value{negative ? -magnitude : magnitude, abs(d)};
}

// Rules putdig-fraction, nres-signed and fpack-fraction: a routine that takes integers only
// refuses a fraction operand (12), in whatever order with its other refusals.
void refuse_fractions(Outcome* outcome, std::initializer_list<const Value*> operands) {
    for (const Value* v : operands) {
        if (!v->is_fraction()) continue;
        outcome->accept = false;
        outcome->errors |= 1u << error_fraction_operand;
    }
}

// Rule putdig-fraction. putdig refuses a fraction (refuse_fractions).

// Rule nres-signed. nres_modmult refuses a fraction (12), in whatever order with its other
// refusals, and takes signed operands to their residue: w = x * y mod m, from 0 to m - 1.
mpz_class residue(const mpz_class& x, const mpz_class& y, const mpz_class& m) {
    mpz_class w = x * y;
    mpz_fdiv_r(w.get_mpz_t(), w.get_mpz_t(), m.get_mpz_t());
    return w;
}

// Rule failed-write. otnum lets its caller see a failed write: when a write to the stream
// fails, it returns 0 and the stream's error indicator is set; it raises no error number.
// A stream that has failed no write during the call gets the whole text.
void failed_write_rule(int returned, bool failed, bool must_fail) {
    check(failed || !must_fail, "otnum left no error on a stream whose writes fail");
    check(!failed || returned == 0, "otnum returned a count after a failed write");
}

// Rule line-after-17. After cinnum refuses a line with error 17, the rest of the line is
// consumed, as a rejected line is rejected whole: the stream stands after the newline (or the
// NUL) that ends the line, or at its end. Returns where the stream may stand.
bool position_after_17(const std::string& text, long position) {
    const std::size_t newline = text.find('\n');
    const std::size_t end = text.find_first_of(std::string("\n\0", 2));
    const auto after = [&](std::size_t at) {
        return at == std::string::npos ? static_cast<long>(text.size()) : static_cast<long>(at + 1);
    };
    return position == after(newline) || position == after(end);
}

namespace {

// Rule no-context. Before the first mirsys every entry point reports error 18 ("MPKIT not
// initialised - no call to mirsys()") and ends the process with exit status 0, before it
// touches its arguments: each is called with none for every number and stream, in a
// process of its own, once at the start (the fuzzing process has no context).
struct EntryPoint {
    const char* name;
    void (*call)();
    const bool* left_out = nullptr;  // the class of a later rule that brought it in
};
constexpr EntryPoint entry_points[] = {
    {"mirvar", [] { mirvar(1); }},
    {"cinnum", [] { cinnum(nullptr, nullptr); }},
    {"otnum", [] { otnum(nullptr, nullptr); }},
    {"add", [] { add(nullptr, nullptr, nullptr); }},
    {"subtract", [] { subtract(nullptr, nullptr, nullptr); }},
    {"multiply", [] { multiply(nullptr, nullptr, nullptr); }},
    {"divide", [] { divide(nullptr, nullptr, nullptr); }},
    {"egcd", [] { egcd(nullptr, nullptr, nullptr); }},
    {"premult", [] { premult(nullptr, 3, nullptr); }},
    {"isprime", [] { isprime(nullptr); }},
    {"subdiv", [] { subdiv(nullptr, 3, nullptr); }},
    {"cinstr", [] { cinstr(nullptr, nullptr); }},
    {"instr", [] { instr(nullptr, nullptr); }},
    {"putdig", [] { putdig(1, nullptr, 1); }},
    {"fpack", [] { fpack(nullptr, nullptr, nullptr); }},
    {"otstr", [] { otstr(nullptr, nullptr); }},
    {"digit_at", [] { digit_at(nullptr, 1); }},
    {"digit_count", [] { digit_count(nullptr); }},
    {"gprime", [] { gprime(10); }},
    {"trial_division", [] { trial_division(nullptr); }},
    {"prepare_monty", [] { prepare_monty(nullptr); }},
    {"powltr", [] { powltr(2, nullptr, nullptr, nullptr); }},
    {"nres_modmult", [] { nres_modmult(nullptr, nullptr, nullptr); }},
    {"set_to_int", [] { set_to_int(1, nullptr); }},
    {"set_digit_base", [] { set_digit_base(10); }},
    {"compare", [] { compare(nullptr, nullptr); }, &leave_out_compare_no_context},
};

// What an entry point leaves, called with no context in a process of its own: the status
// waitpid gives, and what it wrote on its standard output.
struct Ending {
    int status = 0;
    std::string output;
};
Ending run_without_context(const EntryPoint& entry) {
    const int output = memfd_create("fuzz_kit_calls_no_context", 0);
    if (output < 0) fail_parent("memfd_create failed, errno", errno);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) fail_parent("fork failed, errno", errno);
    if (pid == 0) {
        __sanitizer_set_death_callback(nullptr);
        signal(SIGILL, SIG_DFL);
        signal(SIGABRT, SIG_DFL);
        signal(SIGSEGV, SIG_DFL);
        if (dup2(output, STDOUT_FILENO) < 0) _exit(125);
        entry.call();
        _exit(120);  // it came back
    }
    Ending ending;
    while (waitpid(pid, &ending.status, 0) < 0) {
        if (errno != EINTR) fail_parent("waitpid failed, errno", errno);
    }
    char buffer[512];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(output, buffer, sizeof buffer, at)) > 0; at += n) {
        ending.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(output);
    return ending;
}

}  // namespace

void check_no_context() {
    int failures = 0;
    for (const EntryPoint& entry : entry_points) {
        if (entry.left_out != nullptr && *entry.left_out) continue;
        const Ending ending = run_without_context(entry);
        const int status = ending.status;
        const bool reported = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                              ending.output.find("MPKIT not initialised - no call to mirsys()\n") !=
                                  std::string::npos;
        if (!reported) {
            std::fprintf(stderr,
                         "fuzz_kit_calls: %s with no context: not the report of error 18 (%s %d)\n",
                         entry.name, WIFEXITED(status) ? "exit status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            ++failures;
        }
    }
    if (failures != 0) __builtin_trap();
}

}  // namespace kit_calls
