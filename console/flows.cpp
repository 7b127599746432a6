#include "console/flows.hpp"

#include <cstdio>

#include "bignum/kit.hpp"
#include "console/run.hpp"

namespace console {

namespace {

using bignum::BigNum;

struct TwoOperandOperation {
    char choice;
    const char* first_prompt;
    const char* second_prompt;
    void (*operate)(BigNum first, BigNum second, BigNum answer);
    const char* label;
};

constexpr TwoOperandOperation two_operand_operations[] = {
    {'a', "Insert the first addendum \n", "Insert the second addendum \n",
     [](BigNum first, BigNum second, BigNum answer) { bignum::add(first, second, answer); },
     "The result is: "},
    {'s', "Insert the first number \n", "Insert the second number \n",
     [](BigNum first, BigNum second, BigNum answer) { bignum::subtract(first, second, answer); },
     "The result is: "},
    {'m', "Insert the first factor \n", "Insert the second factor \n",
     [](BigNum first, BigNum second, BigNum answer) { bignum::multiply(first, second, answer); },
     "The result is: "},
    // The remainder is left in the first operand, which is released unprinted.
    {'d', "Insert the first number \n", "Insert the second number \n",
     [](BigNum first, BigNum second, BigNum answer) { bignum::divide(first, second, answer); },
     "The result is: "},
    {'g', "Insert the first value \n", "Insert the second value \n",
     [](BigNum first, BigNum second, BigNum answer) { bignum::egcd(first, second, answer); },
     "The Greatest Common Divisor is: "},
};

void read_operand(BigNum x) {
    show_output();
    bignum::cinnum(x, stdin);
}

}  // namespace

bool run_two_operand_flow(char choice) {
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
    operation->operate(first, second, result);
    std::fputs(operation->label, stdout);
    bignum::otnum(result, stdout);
    bignum::freenum(first);
    bignum::freenum(second);
    return true;
}

}  // namespace console
