# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Random sessions for the differential test: the bytes given to the program's standard input.

Each session is built from its own random generator, seeded by the run's seed and the session
number, so any session can be replayed alone. Choices, operand texts and numbers lean towards
the edges: digit counts around the word and capacity limits, every sign and text form the
reader accepts or refuses, lines around the 1024-byte buffer, input that ends anywhere.
"""

import functools
import random

import notable_numbers

TWO_OPERAND_CHOICES = "asmdg"
ALL_CHOICES = "asmdgife"  # "e" stands for every byte without an operation, and no byte at all

# Digit counts next to the limits: a word holds 9 digits, an operand 45 words (405 digits), a
# run of the reader 810 digits, a line 1022 bytes before its newline.
EDGE_DIGITS = [1, 2, 8, 9, 10, 17, 18, 19, 27, 28, 198, 199, 200, 202, 203] + list(
    range(396, 407)) + [809, 810, 811]


def session_rng(seed, index):
    return random.Random(f"{seed}/{index}")


# ---------------------------------------------------------------------------------------------
# Operand texts.


def digit_count(rng):
    return rng.choice(EDGE_DIGITS) if rng.random() < 0.6 else rng.randint(1, 405)


def digits(rng, count):
    """`count` decimal digits, the first one not zero; often all nines or a power of ten."""
    shape = rng.random()
    if shape < 0.15:
        return "9" * count
    if shape < 0.25:
        return "1" + "0" * (count - 1)
    first = str(rng.randint(1, 9))
    return first + "".join(rng.choice("0123456789") for _ in range(count - 1))


def edge_magnitude(rng):
    """A magnitude near a word or capacity boundary, or a random one of edge length."""
    kind = rng.random()
    if kind < 0.2:
        return rng.choice([0, 1, 2, 3, 7, 10, 999999999, 1000000000, 1000000001])
    if kind < 0.4:
        k = rng.choice([9, 18, 27, 198, 396, 403, 404, 405, 406])
        return max(10 ** k + rng.choice([-2, -1, 0, 1, 2]), 0)
    return int(digits(rng, digit_count(rng)))


def integer_text(rng, value):
    """The text of an integer in one of the forms the reader accepts."""
    text = str(abs(value))
    if rng.random() < 0.15:
        text = "0" * rng.choice([1, 2, 3, 9, 100, 400, 809 - len(text), 810 - len(text)]) + text
    sign = ""
    if value < 0:
        sign = rng.choice(["-", "-", "-", "-+"])
    elif rng.random() < 0.2:
        sign = rng.choice(["+", "-+"]) if value == 0 else "+"
    spaces = " " * rng.choice([0, 0, 0, 0, 1, 2, 5])
    return spaces + sign + text


def fraction_text(rng):
    """Fraction forms: a/b, a.b, .b, a., unreduced, zero or unit parts, very long parts."""
    def part():
        choice = rng.random()
        if choice < 0.3:
            return rng.choice(["0", "1", "2", "4", "10", "00", "01", "1" + "0" * 9])
        return digits(rng, rng.choice([1, 2, 9, 10, 199, 200, 396, 405, 406, 809, 810, 811]))

    sign = rng.choice(["", "", "-", "+", "-+", " "])
    form = rng.randrange(6)
    if form == 0:
        return sign + part() + "/" + part()
    if form == 1:
        return sign + part() + "." + part()
    if form == 2:
        return sign + "." + part()
    if form == 3:
        return sign + part() + "."
    if form == 4:
        return sign + "/" + part()
    return sign + part() + "/" + part() + "/"


def junk_text(rng):
    """Texts the reader must refuse or treat apart, mixed with digits."""
    pieces = ["7", "12", "0", " ", "-", "+", "/", ".", "//", "\t", "\r", "a", "A", "x", "\x00",
              "\x7f", "\x80", "\xe9", "\xff", "\x0b", "\x0c", "-+", "+-", "--", "++", "5/", "1/2",
              "1.5"]
    return "".join(rng.choice(pieces) for _ in range(rng.randint(1, 6)))


def sign_form_text(rng):
    """The small sign and space forms, one by one."""
    return rng.choice([
        "", " ", "-", "+", "-+", "+-", "--", "++", "- 7", "-7 ", " 7", "  -+7", "+-5", "--5",
        "-0", "+0", "0005", "-0005", "5/", "5//", "//", "/", "/5", "0/5", "5/0", "0/0", "1/1",
        "4/1", "4/2", "2/4", "1/2", "-1/2", "1/-2", "1.5/2", "1/2.5", ".5", "5.", ".", "-.",
        "1.5", "0.5", "1A", "1a", "\t1", "1\t", "7\r", "1 2", "3-", "1..2", "1//2", "- ",
    ])


def long_line_text(rng):
    """Lines around the 1024-byte buffer: 1021 to 1025 bytes before the line's end."""
    length = rng.choice([1020, 1021, 1022, 1023, 1024, 1025])
    filler = rng.choice(["0", " ", "9", "1"])
    body = filler * (length - 1)
    return body + rng.choice(["1", "0", " ", "/", "x"])


def boundary_texts():
    """Texts exactly at the reader's limits, each next to its neighbour across the limit."""
    n = lambda count: "1" + "0" * (count - 1)  # noqa: E731, a number of `count` digits
    w = lambda count: n(9 * count)  # noqa: E731, a number of `count` words (9 digits each)
    return [
        n(405), n(406), "9" * 405, "9" * 406, "0" * 809 + "1", "0" * 810 + "1",
        "1" * 810, "1" * 811, "1" * 810 + ".", "1" * 811 + ".", "." + "1" * 810,
        "." + "1" * 809, "." + "0" * 809,
        "1" * 404 + "." + "1" * 405, "1" * 406 + "." + "1" * 405, "1" * 396 + "." + "2" * 8,
        "1" * 396 + "." + "2" * 9, "0" * 800 + "." + "0" * 10 + "1",
        n(405) + "/1", n(406) + "/1", "1/" + n(405), "2/" + n(405), "1/" + n(406),
        "1/" + n(397), "2/" + n(397), "1/" + n(396), "1/" + w(90), "2/" + w(90),
        w(44) + "/1" + "0" * 8, w(45) + "/" + w(45), w(45) + "/" + w(46)[:-1] + "1",
        w(46) + "/" + w(44), w(50) + "/" + w(40), w(50) + "/" + w(41), w(1) + "/" + w(45),
        w(1) + "/" + w(44), "0/" + w(60), "0." + "0" * 400,
        "-0", "-+0", " " * 1022, " " * 1023, "0" * 1021 + "/", "0" * 1022 + "/",
        "-" + "0" * 1021, "+" + "0" * 1020 + "7",
    ]


BOUNDARY_TEXTS = boundary_texts()


def operand_text(rng):
    kind = rng.random()
    if kind < 0.15:
        return rng.choice(BOUNDARY_TEXTS)
    if kind < 0.5:
        value = edge_magnitude(rng)
        return integer_text(rng, -value if rng.random() < 0.4 else value)
    if kind < 0.6:
        return fraction_text(rng)
    if kind < 0.75:
        return sign_form_text(rng)
    if kind < 0.88:
        return junk_text(rng)
    if kind < 0.94:
        return long_line_text(rng)
    return integer_text(rng, int(digits(rng, rng.choice([809, 810, 811, 1000]))))


def line_end(rng):
    return rng.choice(["\n"] * 12 + ["\r\n", "\x00", "\n\n", ""])


def operand_line(rng, text):
    return text + line_end(rng)


# ---------------------------------------------------------------------------------------------
# Operand pairs made to meet a particular operation's edges.


def pair_for(rng, choice):
    """Two integers that reach the edges of `choice`'s operation, or None for any pair."""
    if rng.random() < 0.5:
        return None
    big = 10 ** 405 - 1
    if choice in "as":
        a = rng.choice([big, big - 1, 10 ** 404, 5 * 10 ** 404, int(digits(rng, 405))])
        b = rng.choice([1, 2, a, big - a + 1, big - a, rng.randint(1, 10 ** 20)])
        sign_a, sign_b = rng.choice([1, -1]), rng.choice([1, -1])
        return sign_a * a, sign_b * b
    if choice == "m":
        d1 = rng.randint(1, 405)
        words1 = (d1 + 8) // 9
        words2 = max(1, rng.choice([44, 45, 46]) - words1)
        d2 = rng.randint(max(9 * (words2 - 1) + 1, 1), 9 * words2)
        a, b = int(digits(rng, d1)), int(digits(rng, d2))
        return rng.choice([1, -1]) * a, rng.choice([1, -1]) * b
    if choice == "d":
        b = edge_magnitude(rng) or 1
        a = b * rng.randint(0, 10 ** rng.randint(0, 30)) + rng.choice([0, 0, 1, -1, b - 1])
        return rng.choice([1, -1]) * a, rng.choice([1, -1]) * b
    if choice == "g":
        g = edge_magnitude(rng) or 1
        a = g * rng.randint(0, 10 ** rng.randint(0, 20))
        b = g * rng.randint(0, 10 ** rng.randint(0, 20))
        return rng.choice([1, -1]) * a, rng.choice([1, -1]) * b
    return None


def fits(value):
    return len(str(abs(value))) <= 405


def zero_or_fraction_pair(rng):
    """A zero, a fraction and an integer against each other: the order of an operation's tests."""
    fraction = rng.choice(["1/2", "-1/2", "2/4", "4/2", "1.5", ".5", "-" + "7" * 30 + "/3"])
    other = rng.choice(["0", "", "-0", "0/7", "4", "-4", "1/3", "9" * 405])
    return [fraction, other] if rng.random() < 0.5 else [other, fraction]


def two_operand_lines(rng, choice):
    if rng.random() < 0.1:
        return [operand_line(rng, text) for text in zero_or_fraction_pair(rng)]
    pair = pair_for(rng, choice)
    if pair is not None and all(fits(v) for v in pair):
        return [operand_line(rng, integer_text(rng, v)) for v in pair]
    return [operand_line(rng, operand_text(rng)) for _ in range(2)]


# ---------------------------------------------------------------------------------------------
# Primality operands.


# Strong pseudoprimes by size: (bits, how many of the bases 3, 5, 7, ... pass, a base that
# fails or None). Each band of sizes gets one that passes every base the check uses there
# (judged prime although composite) and, at the band's edges, one that fails the base that
# a wrong round count would use or skip.
PSEUDOPRIME_BANDS = [
    (160, 6, None), (200, 6, None), (220, 6, 19), (221, 7, None), (221, 6, 19), (222, 6, 19),
    (223, 6, 19), (225, 5, 17), (226, 5, 17), (230, 4, 13), (231, 4, 13), (240, 3, 11),
    (241, 3, 11), (270, 2, 7), (271, 2, 7), (300, 2, 7),
]


@functools.lru_cache(maxsize=None)
def primality_pool():
    """Fixed numbers for the primality sessions, the same in every run."""
    rng = random.Random("primality pool")
    primes = [2, 3, 5, 997, 1009, 995009, 2 ** 61 - 1, 2 ** 89 - 1, 2 ** 127 - 1, 2 ** 521 - 1,
              2 ** 607 - 1, 2 ** 1279 - 1]
    primes += [notable_numbers.random_prime(rng, bits) for bits in (30, 64, 100, 219, 220, 221, 222, 223,
                                                        226, 231, 241, 270, 271, 272, 700)]
    primes.append(notable_numbers.next_prime(10 ** 404 + rng.getrandbits(64)))  # 405 digits
    composites = [4, 25, 561, 1001, 1105, 1729, 2465, 2821, 6601, 8911, 995006, 995007,
                  1009 * 1013, 2 ** 128 + 1, 3 * (2 ** 127 - 1)]
    composites += [notable_numbers.random_prime(rng, 11 + i) * notable_numbers.random_prime(rng, 11 + 2 * i)
                   for i in range(0, 200, 25)]
    composites += [notable_numbers.chernick_carmichael(rng, bits) for bits in (40, 100, 220, 300)]
    all_bases = [3, 5, 7, 11, 13, 17, 19]
    pseudoprimes = [notable_numbers.strong_pseudoprime(rng, bits, all_bases[:count], failing)
                    for bits, count, failing in PSEUDOPRIME_BANDS]
    near = list(range(994990, 995060))
    return primes, composites, pseudoprimes, near


def primality_text(rng):
    primes, composites, pseudoprimes, near = primality_pool()
    kind = rng.random()
    if kind < 0.12:
        value = rng.choice(primes)
    elif kind < 0.24:
        value = rng.choice(composites)
    elif kind < 0.4:
        value = rng.choice(pseudoprimes)
    elif kind < 0.5:
        value = rng.choice(near)
    elif kind < 0.62:
        value = rng.randint(-20, 1100)
    elif kind < 0.7:
        # products of two primes above 1000, sometimes of very different sizes
        value = notable_numbers.next_prime(rng.randint(1000, 10 ** rng.randint(4, 40))) * notable_numbers.next_prime(
            rng.randint(1000, 10 ** rng.randint(4, 40)))
    elif kind < 0.78:
        value = rng.getrandbits(rng.choice([219, 220, 221, 222, 223, 270, 271, 1000, 1340])) | 1
    elif kind < 0.87:
        return rng.choice(["-1/2", "1/2", "4/2", "7/1", "-7", "0/5", "5.", "1.5", "-4/2",
                           "997/1", "/7", "9.0", "-1.5", "-995009/1", "-" + "3" * 100 + "/7"])
    else:
        return operand_text(rng)
    if rng.random() < 0.1:
        value = -value
    return integer_text(rng, value)


# ---------------------------------------------------------------------------------------------
# Factorial input.


def factorial_text(rng):
    n = rng.choice(list(range(-5, 13)) + [1000, 1776, 1777, 2000, 100, 1775])
    kind = rng.random()
    if kind < 0.55:
        text = str(n)
    elif kind < 0.7:
        text = rng.choice(["2147483647", "-2147483648", "2147483648", "-2147483649",
                           "99999999999999999999999999999", "-99999999999999999999", "+7",
                           "0007", "-0", "+0", "00000000000000000000000000000001776"])
    elif kind < 0.85:
        text = rng.choice(["x", "+", "-", "+-5", "--5", "-+5", "- 5", "a7", "", "/", ".5",
                           "\x00", "\xff"])
    else:
        text = str(n) + rng.choice(["x", "x\n", ".5", "/2", " 9", "\r", "\t"])
    white = rng.choice(["", "", "", " ", "\n", "\n\n", " \t\n\x0b\x0c\r ", "\r\n"])
    return white + text + rng.choice(["\n", "\n", "\n", "", "\r\n", " \n"])


# ---------------------------------------------------------------------------------------------
# Whole sessions.


def choice_rest(rng):
    """What follows the choice letter on its line."""
    return rng.choice(["\n"] * 30 + ["", " 9\n", "dd\n", "\r\n", "\x00", " \n", "+\n",
                                     "1/0\n", "x\n", "-/\n"])


def tail(rng):
    """What the closing's one-byte read meets."""
    return rng.choice(["\n", "\n", "", "x", "\n\n", "key\n"])


def other_byte(rng):
    wanted = [b for b in range(256) if chr(b) not in "asmdgif"]
    return chr(rng.choice([ord("e"), ord("E"), ord("A"), ord("x"), 10, 32, 0, 255] + wanted))


def session(seed, index, choices=ALL_CHOICES):
    """The standard input of session `index` of the run with `seed`, as bytes."""
    rng = session_rng(seed, index)
    choice = rng.choice(choices)
    if choice in TWO_OPERAND_CHOICES:
        text = choice + choice_rest(rng) + "".join(two_operand_lines(rng, choice)) + tail(rng)
    elif choice == "i":
        text = "i" + choice_rest(rng) + operand_line(rng, primality_text(rng)) + tail(rng)
    elif choice == "f":
        text = "f" + (" " if rng.random() < 0.1 else "") + factorial_text(rng) + tail(rng)
    elif rng.random() < 0.1:
        text = ""
    else:
        text = other_byte(rng) + "".join(operand_line(rng, operand_text(rng))
                                         for _ in range(rng.randint(0, 3)))
    data = text.encode("latin-1")
    if rng.random() < 0.12:
        data = data[:rng.randint(0, len(data))]  # the input ends anywhere
    return data


if __name__ == "__main__":
    import argparse
    import sys

    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0] + " Writes one session's bytes to standard output "
        "(oracle.py reads them and writes the transcript the program must print). A module of "
        "the differential test's runner, run.py.")
    parser.add_argument("--seed", required=True, help="seed of the run")
    parser.add_argument("--session", type=int, required=True, help="session number")
    parser.add_argument("--choices", default=ALL_CHOICES,
                        help="menu choices to draw from, letters of " + ALL_CHOICES)
    arguments = parser.parse_args()
    if not arguments.choices or set(arguments.choices) - set(ALL_CHOICES):
        parser.error("--choices takes letters from " + ALL_CHOICES)
    sys.stdout.buffer.write(session(arguments.seed, arguments.session, arguments.choices))
