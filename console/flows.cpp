#include "console/flows.hpp"

#include <cctype>
#include <cstdint>
#include <cstdio>

#include "bignum/kit.hpp"
#include "console/streams.hpp"

namespace console {

namespace {

using bignum::BigNum;
using bignum::BigNumBlock;

// The kit's routine of a two-operand choice.
enum class Operation { add, subtract, multiply, divide, gcd };

// One row a two-operand choice: the menu's character, the routine, the prompts and the label.
// The texts are held in the table itself, not pointed to, so that the packaged program, built
// position-independent, has no table of addresses to relocate at start.
struct TwoOperandOperation {
    char choice;
    Operation operation;
    char first_prompt[29];
    char second_prompt[29];
    char label[33];
};

constexpr TwoOperandOperation two_operand_operations[] = {
    {'a', Operation::add, "Insert the first addendum \n", "Insert the second addendum \n",
     "The result is: "},
    {'s', Operation::subtract, "Insert the first number \n", "Insert the second number \n",
     "The result is: "},
    {'m', Operation::multiply, "Insert the first factor \n", "Insert the second factor \n",
     "The result is: "},
    {'d', Operation::divide, "Insert the first number \n", "Insert the second number \n",
     "The result is: "},
    {'g', Operation::gcd, "Insert the first value \n", "Insert the second value \n",
     "The Greatest Common Divisor is: "},
};

// answer = `operation` on the two operands. Every operation has its case and there is no
// default: an operation without one is a warning (-Wswitch), an error in the builds with
// warnings as errors.
void operate(Operation operation, BigNum first, const BigNumBlock* second, BigNum answer) {
    switch (operation) {
        case Operation::add:
            bignum::add(first, second, answer);
            return;
        case Operation::subtract:
            bignum::subtract(first, second, answer);
            return;
        case Operation::multiply:
            bignum::multiply(first, second, answer);
            return;
        case Operation::divide:
            // The remainder is left in the first operand, which is released unprinted.
            bignum::divide(first, second, answer);
            return;
        case Operation::gcd:
            bignum::egcd(first, second, answer);
            return;
    }
}

void read_operand(BigNum x) {
    show_output();
    bignum::cinnum(x, stdin);
    stop_on_read_error();
}

// Reads a decimal integer as "%d" does: white space skipped, an optional sign, digits; the
// first character that cannot continue it stays unread. No integer there is error 5 and one
// outside 32 bits error 3, both reported from the program itself; a read that fails ends the
// run at once (read_character).
std::int32_t read_machine_integer() {
    int c;
    do {
        c = read_character();
    } while (c != EOF && std::isspace(c));
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = read_character();
    }
    if (c == EOF || !std::isdigit(c)) {
        bignum::report_error(bignum::error_input_format);
        return 0;
    }
    std::int64_t value = 0;
    bool too_big = false;
    for (; c != EOF && std::isdigit(c); c = read_character()) {
        value = value * 10 + (c - '0');
        if (value > std::int64_t{INT32_MAX} + 1) {
            too_big = true;
            value = std::int64_t{INT32_MAX} + 1;
        }
    }
    if (c != EOF) std::ungetc(c, stdin);
    if (negative) value = -value;
    if (too_big || value > INT32_MAX || value < INT32_MIN) {
        bignum::report_error(bignum::error_overflow);
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

void run_primality_flow() {
    bignum::mirsys(400, 10);
    BigNum x = bignum::mirvar(0);
    std::fputs("\n", stdout);
    read_operand(x);  // the rest of the choice line; replaced below
    std::fputs("Insert the number that you vant verify primality \n", stdout);
    read_operand(x);
    if (bignum::isprime(x) == 1) {
        std::fputs("The number IS prime \n", stdout);
    } else {
        std::fputs("The number IS NOT prime \n", stdout);
    }
    bignum::freenum(x);
}

void run_factorial_flow() {
    bignum::mirsys(5000, 10);
    BigNum x = bignum::mirvar(1);
    std::fputs("Insert the number n, (n!): ", stdout);
    show_output();
    const std::int32_t n = read_machine_integer();
    read_character();  // one character, normally the newline after n
    for (std::int32_t k = n; k > 1; --k) bignum::premult(x, k, x);
    std::printf(" %d!= \n", n);
    bignum::otnum(x, stdout);
    bignum::freenum(x);
}

bool run_two_operand_flow(char choice, BigNum result) {
    const TwoOperandOperation* operation = nullptr;
    for (const auto& candidate : two_operand_operations) {
        if (candidate.choice == choice) operation = &candidate;
    }
    if (operation == nullptr) return false;

    bignum::mirsys(400, 10);
    BigNum first = bignum::mirvar(0);
    BigNum second = bignum::mirvar(0);
    std::fputs("\n", stdout);
    read_operand(first);  // the rest of the choice line; replaced below
    std::fputs(operation->first_prompt, stdout);
    read_operand(first);
    std::fputs(operation->second_prompt, stdout);
    read_operand(second);
    operate(operation->operation, first, second, result);
    std::fputs(operation->label, stdout);
    bignum::otnum(result, stdout);
    bignum::freenum(first);
    bignum::freenum(second);
    return true;
}

}  // namespace console
