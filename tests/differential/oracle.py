# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""A plain reference model of the calculator's observable behaviour.

Given every byte of standard input, `transcript` returns every byte the program must write to
standard output (its exit status is always 0). It is written from the program's intended
behaviour only and shares nothing with the C++ sources: numbers are python integers, the line
reader and the digit-by-digit parse are modelled step by step, and the primality procedure is
the program's fixed one.
"""

import sys

# 1776! has 5002 digits, above python's default limit for integer text conversion.
if hasattr(sys, "set_int_max_str_digits"):
    sys.set_int_max_str_digits(0)

START = (
    b"-------------==Marrowquintaflex==------------- \n"
    b"This little application, is a BigNumber calculator \n"
    b"Written by the Marrowquintaflex developers \n"
    b"--------------------------------------------- \n"
    b"a -> Performs an addiction \n"
    b"s -> Performs a subtraction \n"
    b"m -> Performs a multiplication \n"
    b"d -> Performs a division \n"
    b"i -> IsPrime function checks for BigNum primality \n"
    b"g -> Performs GreatestCommonDivisor of two big numbers \n"
    b"f -> Factorial of numbers until 1000!! \n"
    b"e -> Exit \n\n"
    b"What is your choise? "
)
CLOSING = b"Press any key to continue \n"

MESSAGES = {
    2: "Division by zero attempted",
    3: "Overflow - Number too big",
    5: "Input format error",
    12: "Integer operation attempted on Flash number",
    13: "Flash overflow",
    17: "I/O buffer overflow",
}

# Two-operand choices: first prompt, second prompt, operation, label.
TWO_OPERAND = {
    ord("a"): (b"Insert the first addendum \n", b"Insert the second addendum \n", "add",
               b"The result is: "),
    ord("s"): (b"Insert the first number \n", b"Insert the second number \n", "subtract",
               b"The result is: "),
    ord("m"): (b"Insert the first factor \n", b"Insert the second factor \n", "multiply",
               b"The result is: "),
    ord("d"): (b"Insert the first number \n", b"Insert the second number \n", "divide",
               b"The result is: "),
    ord("g"): (b"Insert the first value \n", b"Insert the second value \n", "egcd",
               b"The Greatest Common Divisor is: "),
}

CAPACITY = 45  # words of 9 decimal digits in the 400-digit context
FACTORIAL_LIMIT = 10 ** (556 * 9)  # 556 words in the 5000-digit context
LINE_BUFFER = 1024
READER = ["instr", "cinstr", "cinnum", "your program"]
SMALL_PRIMES = [p for p in range(2, 1000) if all(p % q for q in range(2, int(p ** 0.5) + 1))]
assert len(SMALL_PRIMES) == 168


class Report(Exception):
    """An error report: the routines from the failing one to "your program", and the error."""

    def __init__(self, routines, error):
        super().__init__(routines, error)
        self.routines = routines
        self.error = error

    def text(self):
        lines = "\nMPKIT error from routine " + self.routines[0] + "\n"
        for name in self.routines[1:]:
            lines += "              called from " + name + "\n"
        return (lines + MESSAGES[self.error] + "\n").encode()


class Number:
    """A value as the reader makes it: an integer, or an unreduced fraction (den > 1)."""

    def __init__(self, negative, num, den=1):
        self.negative = negative and num != 0
        self.num = num
        self.den = den

    @staticmethod
    def of(value):
        return Number(value < 0, abs(value))

    def is_fraction(self):
        return self.den != 1

    def is_zero(self):
        return self.num == 0

    def value(self):
        assert not self.is_fraction()
        return -self.num if self.negative else self.num

    def text(self):
        if self.num == 0:
            return b"0\n"
        body = str(self.num) + ("/" + str(self.den) if self.is_fraction() else "")
        return (("-" if self.negative else "") + body + "\n").encode()


def words(magnitude):
    """Words of 9 decimal digits that a magnitude needs; zero needs none."""
    return (len(str(magnitude)) + 8) // 9 if magnitude else 0


class Input:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def getc(self):
        """The next byte, or None at the end of input."""
        if self.pos >= len(self.data):
            return None
        self.pos += 1
        return self.data[self.pos - 1]

    def peek(self):
        return self.data[self.pos] if self.pos < len(self.data) else None


# ---------------------------------------------------------------------------------------------
# Reading a number: one line, then the parse from the right.


def read_line(stream):
    """The text of one line: the bytes before its newline or NUL (which are consumed too)."""
    stored = bytearray()
    while True:
        c = stream.getc()
        if c is None:
            break
        stored.append(c)
        if len(stored) >= LINE_BUFFER:
            raise Report(READER, 17)
        if c in (0x0A, 0x00):
            stored.pop()
            break
    return bytes(stored)


def place_digit(position):
    """The reader places a digit at `position` (from 1): beyond the doubled capacity it fails."""
    if (position - 1) // 9 >= 2 * CAPACITY:
        raise Report(["putdig"] + READER, 3)


def parse(text):
    """The number a line's text stands for, or the error it raises."""
    length = len(text)
    if length == 0:
        return Number(False, 0)
    if text[length - 1] == ord("/"):
        length -= 1
    start = 0
    while text[start:start + 1] == b" ":
        start += 1
    negative = False
    if text[start:start + 1] == b"-":
        negative = True
        start += 1
    if text[start:start + 1] == b"+":
        start += 1

    target = 0
    denominator = None  # set once the first "/" or "." is met
    placed = 0
    for pos in range(length - 1, start - 1, -1):
        c = text[pos]
        if denominator is None and c == ord("/"):
            denominator, target, placed = target, 0, 0
            continue
        if denominator is None and c == ord("."):
            place_digit(placed + 1)
            denominator = 10 ** placed
            continue
        if not ord("0") <= c <= ord("9"):
            raise Report(READER, 5)
        placed += 1
        place_digit(placed)
        target += (c - ord("0")) * 10 ** (placed - 1)

    if denominator is None:
        number = Number(negative, target)
    else:
        number = pack_fraction(negative, target, denominator)
    numerator_words, denominator_words = stored_words(number)
    if numerator_words > CAPACITY or denominator_words > CAPACITY:
        raise Report(["cinstr", "cinnum", "your program"], 3)
    # A number has room for 45 words in all: a fraction's two parts must fit together.
    if numerator_words + denominator_words > CAPACITY:
        raise Report(["cinstr", "cinnum", "your program"], 3)
    return number


def stored_words(number):
    """Numerator and denominator words as stored: a fraction's numerator 1 takes no word."""
    if not number.is_fraction():
        return words(number.num), 0
    return (0 if number.num == 1 else words(number.num)), words(number.den)


def pack_fraction(negative, numerator, denominator):
    if denominator == 0:
        raise Report(["fpack"] + READER, 13)
    numerator_words = 0 if numerator == 1 else words(numerator)
    denominator_words = 0 if denominator == 1 else words(denominator)
    if numerator_words + denominator_words > 2 * CAPACITY:
        raise Report(["fpack"] + READER, 13)
    if numerator == 0:
        return Number(False, 0)
    return Number(negative, numerator, denominator)


def read_number(stream):
    return parse(read_line(stream))


# ---------------------------------------------------------------------------------------------
# The two-operand operations.


def refuse_fractions(name, first, second):
    if first.is_fraction() or second.is_fraction():
        raise Report([name, "your program"], 12)


def check_capacity(name, value):
    if words(abs(value)) > CAPACITY:
        raise Report([name, "your program"], 3)


def add(first, second):
    refuse_fractions("add", first, second)
    total = first.value() + second.value()
    check_capacity("add", total)
    return Number.of(total)


def subtract(first, second):
    refuse_fractions("subtract", first, second)
    difference = first.value() - second.value()
    check_capacity("subtract", difference)
    return Number.of(difference)


def multiply(first, second):
    if first.is_zero() or second.is_zero():
        return Number(False, 0)
    refuse_fractions("multiply", first, second)
    if words(first.num) + words(second.num) > CAPACITY:
        raise Report(["multiply", "your program"], 3)
    return Number.of(first.value() * second.value())


def truncating_quotient(a, b):
    q = abs(a) // abs(b)
    return -q if (a < 0) != (b < 0) else q


def divide(first, second):
    refuse_fractions("divide", first, second)
    if second.is_zero():
        raise Report(["divide", "your program"], 2)
    return Number.of(truncating_quotient(first.value(), second.value()))


def egcd(first, second):
    if second.is_zero():
        return Number(False, first.num, first.den)
    if first.is_fraction() or second.is_fraction():
        raise Report(["divide", "egcd", "your program"], 12)
    a, b = first.num, second.num
    while b:
        a, b = b, a % b
    return Number(False, a)


OPERATIONS = {"add": add, "subtract": subtract, "multiply": multiply, "divide": divide,
              "egcd": egcd}


# ---------------------------------------------------------------------------------------------
# The primality check.


def trial_division(x):
    """0 composite, 1 prime, 2 undecided, by the 168 primes below 1000."""
    for p in SMALL_PRIMES:
        q, r = divmod(x, p)
        if r == 0:
            return 1 if q == 1 else 0
        if q <= p:
            return 1
    return 2


def rounds_for(x):
    rounds = 6
    bits = x.bit_length()
    if bits > 220:
        rounds = 2 + (10 * rounds) // (bits - 210)
    return rounds


def strong_round(x, base, s, d):
    y = pow(base, d, x)
    if y == 1 or y == x - 1:
        return True
    j = 1
    while True:
        if j == s:
            return False
        y = y * y % x
        if y == x - 1:
            return True
        if y == 1:
            return False
        j += 1


def isprime(number):
    """The verdict for a number as read: True when judged prime."""
    if number.negative:
        return False
    if not number.is_fraction() and number.num < 2:
        return False
    if number.is_fraction():
        raise Report(["subdiv", "trial_division", "isprime", "your program"], 12)
    x = number.num
    decided = trial_division(x)
    if decided != 2:
        return decided == 1
    d, s = x - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    return all(strong_round(x, SMALL_PRIMES[n], s, d) for n in range(1, rounds_for(x) + 1))


# ---------------------------------------------------------------------------------------------
# The factorial's integer read.

WHITE_SPACE = b" \t\n\v\f\r"
INT_MIN, INT_MAX = -(2 ** 31), 2 ** 31 - 1


def read_int(stream):
    """A "%d" read: white space, an optional sign, decimal digits; the first other byte stays."""
    while stream.peek() is not None and stream.peek() in WHITE_SPACE:
        stream.getc()
    negative = False
    if stream.peek() is not None and stream.peek() in b"+-":
        negative = stream.getc() == ord("-")
    digits = ""
    while stream.peek() is not None and ord("0") <= stream.peek() <= ord("9"):
        digits += chr(stream.getc())
    if not digits:
        raise Report(["your program"], 5)
    value = -int(digits) if negative else int(digits)
    if not INT_MIN <= value <= INT_MAX:
        raise Report(["your program"], 3)
    return value


def factorial(n):
    """n! multiplied from n down to 2; a product of more than 556 words is refused."""
    product = 1
    for k in range(n, 1, -1):
        product *= k
        if product >= FACTORIAL_LIMIT:
            raise Report(["premult", "your program"], 3)
    return product


# ---------------------------------------------------------------------------------------------
# The run.


def run(stream, out):
    out += START
    choice = stream.getc()
    if choice is None:
        return
    if choice in TWO_OPERAND:
        first_prompt, second_prompt, name, label = TWO_OPERAND[choice]
        out += b"\n"
        read_number(stream)  # the rest of the choice line, replaced below
        out += first_prompt
        first = read_number(stream)
        out += second_prompt
        second = read_number(stream)
        answer = OPERATIONS[name](first, second)
        out += label + answer.text()
    elif choice == ord("i"):
        out += b"\n"
        read_number(stream)
        out += b"Insert the number that you vant verify primality \n"
        x = read_number(stream)
        out += b"The number IS prime \n" if isprime(x) else b"The number IS NOT prime \n"
    elif choice == ord("f"):
        out += b"Insert the number n, (n!): "
        n = read_int(stream)
        stream.getc()
        product = factorial(n)
        out += b" %d!= \n" % n + str(product).encode() + b"\n"
    else:
        return
    out += CLOSING
    stream.getc()


def transcript(data):
    """Every byte the program writes to standard output for standard input `data`."""
    out = bytearray()
    try:
        run(Input(data), out)
    except Report as report:
        out += report.text()
    return bytes(out)


if __name__ == "__main__":
    import argparse

    argparse.ArgumentParser(description="Reads a whole session from standard input and writes "
                            "the transcript the program must print for it.").parse_args()
    sys.stdout.buffer.write(transcript(sys.stdin.buffer.read()))
