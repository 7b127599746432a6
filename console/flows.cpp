// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "console/flows.hpp"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "bignum/kit.hpp"
#include "console/streams.hpp"

namespace console {

namespace {

using bignum::BigNum;
using bignum::BigNumBlock;

// What a menu choice runs: a two-operand operation (the kit's routine of it), the primality
// check, the factorial, or the end of the run.
enum class Operation { add, subtract, multiply, divide, gcd, primality, factorial, exit };

// One row a menu choice, in the menu's order: its character, written only here, what it runs,
// its line of the menu after "X -> ", and for a two-operand operation the prompts and the
// label. The texts are held in the table itself, not pointed to, so that the packaged program,
// built position-independent, has no table of addresses to relocate at start.
struct Choice {
    char choice;
    Operation operation;
    char menu_line[53];
    char first_prompt[29];
    char second_prompt[29];
    char label[33];
};

constexpr Choice choices[] = {
    {'a', Operation::add, "Performs an addiction \n", "Insert the first addendum \n",
     "Insert the second addendum \n", "The result is: "},
    {'s', Operation::subtract, "Performs a subtraction \n", "Insert the first number \n",
     "Insert the second number \n", "The result is: "},
    {'m', Operation::multiply, "Performs a multiplication \n", "Insert the first factor \n",
     "Insert the second factor \n", "The result is: "},
    {'d', Operation::divide, "Performs a division \n", "Insert the first number \n",
     "Insert the second number \n", "The result is: "},
    {'i', Operation::primality, "IsPrime function checks for BigNum primality \n", "", "", ""},
    {'g', Operation::gcd, "Performs GreatestCommonDivisor of two big numbers \n",
     "Insert the first value \n", "Insert the second value \n", "The Greatest Common Divisor is: "},
    {'f', Operation::factorial, "Factorial of numbers until 1000!! \n", "", "", ""},
    {'e', Operation::exit, "Exit \n", "", "", ""},
};

// The menu: "X -> " and its line for each choice, then an empty line.
template <std::size_t size>
consteval std::array<char, size> make_menu() {
    std::array<char, size> text{};
    std::size_t n = 0;
    const auto put = [&](std::string_view part) {
        for (const char c : part) text[n++] = c;
    };
    for (const Choice& row : choices) {
        put(std::string_view(&row.choice, 1));
        put(" -> ");
        put(row.menu_line);
    }
    put("\n");
    return text;
}

consteval std::size_t menu_size() {
    std::size_t size = 1;  // the empty line
    for (const Choice& row : choices) size += 1 + 4 + std::string_view(row.menu_line).size();
    return size;
}

constexpr std::array<char, menu_size()> menu = make_menu<menu_size()>();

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
        case Operation::primality:  // the choices of one operand or none: never handed here
        case Operation::factorial:
        case Operation::exit:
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

// The primality check of its menu choice.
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

// The factorial of its menu choice.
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

// The two-operand flow of the menu choice `operation`, the answer going to `result`.
void run_two_operand_flow(const Choice* operation, BigNum result) {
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
}

}  // namespace

std::string_view menu_text() {
    return {menu.data(), menu.size()};
}

bool run_choice(char choice, BigNum result) {
    const Choice* row = nullptr;
    for (const Choice& candidate : choices) {
        if (candidate.choice == choice) row = &candidate;
    }
    if (row == nullptr || row->operation == Operation::exit) return false;
    if (row->operation == Operation::primality) {
        run_primality_flow();
    } else if (row->operation == Operation::factorial) {
        run_factorial_flow();
    } else {
        run_two_operand_flow(row, result);
    }
    return true;
}

}  // namespace console
