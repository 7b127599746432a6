# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Checks of the reference model itself: worked examples of the program's behaviour (reader,
run, two-operand operations, primality, factorial) and facts of number theory. Run through
`run.py --self-test`, or alone.
"""

import random

import generator
import oracle
import notable_numbers
from oracle import START, CLOSING, Input, Number, Report

FORMAT = (oracle.READER, 5)
BUFFER = (oracle.READER, 17)
PUTDIG = (["putdig"] + oracle.READER, 3)
FPACK = (["fpack"] + oracle.READER, 13)
CINSTR = (["cinstr", "cinnum", "your program"], 3)

failures = []


def expect(name, got, wanted):
    if got != wanted:
        failures.append(f"{name}: got {got!r}, wanted {wanted!r}")


def read(text):
    """What one line read gives: the number's output text, or (routines, error)."""
    try:
        return oracle.read_number(Input(text)).text().decode()[:-1]
    except Report as report:
        return report.routines, report.error


def check_reader():
    ten = lambda k: "1" + "0" * k  # noqa: E731
    cases = [
        (b"\n", "0"), (b"", "0"), (b"123", "123"), (b" " * 1022 + b"\n", "0"),
        (b"1" * 1023 + b"\n", BUFFER), (b"1" * 1022 + b"\n", PUTDIG),
        (b" " * 1023, "0"), (b" " * 1024, BUFFER), (b" " * 1023 + b"\x00", BUFFER),
        (b"-0\n", "0"), (b"+5\n", "5"), (b"-+5\n", "-5"), (b"+-5\n", FORMAT),
        (b"--5\n", FORMAT), (b"- 7\n", FORMAT), (b"7 \n", FORMAT), (b" 7\n", "7"),
        (b"-\n", "0"), (b"\t7\n", FORMAT), (b"0005\n", "5"), (b"-0005\n", "-5"),
        (b"1A\n", FORMAT), (b"1a\n", FORMAT), (b"7\r\n", FORMAT), (b"dd\n", FORMAT),
        (b"9" * 405 + b"\n", "9" * 405), (ten(405).encode() + b"\n", CINSTR),
        (b"0" * 809 + b"1\n", "1"), (b"0" * 810 + b"1\n", PUTDIG),
        (b"5/\n", "5"), (b"1/1\n", "1"), (b"1/2\n", "1/2"), (b"2/4\n", "2/4"),
        (b"4/2\n", "4/2"), (b"4/1\n", "4"), (b"1.5\n", "15/10"), (b".5\n", "5/10"),
        (b"5.\n", "5"), (b"-1/2\n", "-1/2"), (b"0/5\n", "0"), (b"/5\n", "0"),
        (b"5/0\n", FPACK), (b"5//\n", FPACK), (b"//\n", FPACK), (b"1/-2\n", FORMAT),
        (b"1.5/2\n", FORMAT), (b"1/2.5\n", FORMAT), (b"/\n", "0"), (b"-/\n", "0"),
        # the "." places a 1 at position k + 1, which the 810-digit limit also covers
        (b"0" * 809 + b"1.\n", "1"), (b"1" * 810 + b".\n", CINSTR), (b"1" * 811 + b".\n", PUTDIG),
        (b"." + b"1" * 810 + b"\n", PUTDIG), (b"." + b"0" * 809 + b"\n", "0"),
        (b"1" * 406 + b"." + b"1" * 405 + b"\n", PUTDIG),
        (b"1" * 405 + b"." + b"1" * 405 + b"\n", FPACK),
        (b"1" * 404 + b"." + b"1" * 405 + b"\n", FPACK),
        (b"1" * 388 + b"." + b"1" * 8 + b"\n", "1" * 396 + "/1" + "0" * 8),
        (b"1" * 389 + b"." + b"1" * 8 + b"\n", CINSTR),
        # sizes of a fraction's parts: a numerator or denominator of 1 takes no word
        (b"1/" + ten(404).encode() + b"\n", "1/" + ten(404)),
        (b"2/" + ten(404).encode() + b"\n", CINSTR),
        (b"1/" + ten(405).encode() + b"\n", CINSTR),
        (b"1/" + ten(809).encode() + b"\n", CINSTR),
        (b"2/" + ten(809).encode() + b"\n", FPACK),
        (ten(404).encode() + b"/1\n", ten(404)), (ten(405).encode() + b"/1\n", CINSTR),
        (("9" * 405 + "/" + "9" * 405).encode() + b"\n", CINSTR),
        (("9" * 405 + "/" + "9" * 406).encode() + b"\n", FPACK),
        (("9" * 450 + "/" + "9" * 360).encode() + b"\n", CINSTR),
        (("9" * 396 + "/" + "9" * 9).encode() + b"\n", "9" * 396 + "/" + "9" * 9),
        (("9" * 396 + "/" + "9" * 10).encode() + b"\n", CINSTR),
        (b"1.0\n", "10/10"), (b"0.0\n", "0"), (b"-.5\n", "-5/10"),
    ]
    for text, wanted in cases:
        expect(f"read {text[:30]!r}", read(text), wanted)

    # a NUL ends the line; what follows it is the next read
    stream = Input(b"4\x009\n5\n")
    got = [oracle.read_number(stream).text() for _ in range(3)]
    expect("NUL splits a line", got, [b"4\n", b"9\n", b"5\n"])
    stream = Input(b"12")
    got = [oracle.read_number(stream).text() for _ in range(2)]
    expect("end of input", got, [b"12\n", b"0\n"])


def prompts(choice):
    """What a two-operand run prints before its operation: the empty line and both prompts."""
    word = {"a": b"addendum", "s": b"number", "m": b"factor", "d": b"number", "g": b"value"}
    return (START + b"\n" + b"Insert the first %s \n" % word[choice]
            + b"Insert the second %s \n" % word[choice])


def two_operand(choice, first, second, answer):
    """The input of a two-operand run and the whole output when `answer` is printed."""
    label = b"The Greatest Common Divisor is: " if choice == "g" else b"The result is: "
    data = f"{choice}\n{first}\n{second}\n\n".encode()
    return data, prompts(choice) + label + answer.encode() + b"\n" + CLOSING


def report_text(routines, error):
    return Report(routines, error).text()


def check_operations():
    big = "9" * 405
    cases = [
        ("a", "2", "3", "5"), ("a", "-5", "5", "0"), ("a", "-7", "3", "-4"),
        ("a", "-7", "-3", "-10"), ("a", "1" + "0" * 404, "1" + "0" * 404, "2" + "0" * 404),
        ("a", big, "-" + big, "0"), ("a", "4/1", "5.", "9"), ("a", "9" * 404 + "8", "1", big),
        ("s", "-" + "9" * 404 + "8", "1", "-" + big),
        ("s", "5", "8", "-3"), ("s", "-5", "-5", "0"), ("s", "0", "7", "-7"),
        ("s", "-3", "4", "-7"),
        ("s", big, "1", "9" * 404 + "8"),
        ("m", "-3", "4", "-12"), ("m", "-3", "-4", "12"), ("m", "0", "-4", "0"),
        ("m", "0", "1/2", "0"), ("m", "1/2", "0", "0"),
        ("m", "1" * 396, "9" * 9, str(int("1" * 396) * 999999999)),
        ("m", "1" * 198, "2" * 198, str(int("1" * 198) * int("2" * 198))),
        ("d", "7", "2", "3"), ("d", "-7", "2", "-3"), ("d", "7", "-2", "-3"),
        ("d", "-7", "-2", "3"), ("d", "1", "2", "0"), ("d", "-1", "2", "0"), ("d", "0", "5", "0"),
        ("d", big, "1", big),
        ("g", "12", "18", "6"), ("g", "-12", "18", "6"), ("g", "12", "-18", "6"),
        ("g", "0", "-5", "5"), ("g", "-5", "0", "5"), ("g", "0", "0", "0"), ("g", "7", "7", "7"),
        ("g", "1" + "0" * 404, "2" + "0" * 404, "1" + "0" * 404),
        ("g", "1/2", "0", "1/2"), ("g", "-1/2", "0", "1/2"), ("g", "-2/4", "", "2/4"),
    ]
    for choice, first, second, answer in cases:
        data, wanted = two_operand(choice, first, second, answer)
        expect(f"{choice} {first[:12]} {second[:12]}", oracle.transcript(data), wanted)

    errors = [
        ("a", big, big, ["add", "your program"], 3), ("a", "1/2", "1", ["add", "your program"], 12),
        ("s", big, "-1", ["subtract", "your program"], 3),
        ("s", "1/2", "1", ["subtract", "your program"], 12),
        ("m", "1/2", "3", ["multiply", "your program"], 12),
        ("m", "1" * 397, "1", ["multiply", "your program"], 3),
        ("m", "1" + "0" * 202, "1" + "0" * 202, ["multiply", "your program"], 3),
        ("d", "5", "0", ["divide", "your program"], 2),
        ("d", "1/2", "0", ["divide", "your program"], 12),
        ("d", "6", "1/2", ["divide", "your program"], 12),
        ("g", "4", "1/2", ["divide", "egcd", "your program"], 12),
        ("g", "1/2", "4", ["divide", "egcd", "your program"], 12),
        ("g", "0", "1/2", ["divide", "egcd", "your program"], 12),
    ]
    for choice, first, second, routines, error in errors:
        data, _ = two_operand(choice, first, second, "")
        wanted = prompts(choice) + report_text(routines, error)
        expect(f"{choice} error {first[:12]} {second[:12]}", oracle.transcript(data), wanted)


def check_run():
    for data in [b"e\n", b"e\n2\n3\n", b"E\n", b"A\n2\n3\n", b"x\n", b"t\n", b"1\n", b" a\n",
                 b"\n", b"\x00a\n", b"\xe9\n", b""]:
        expect(f"end at once {data!r}", oracle.transcript(data), START)
    addition = two_operand("a", "2", "3", "5")[1]
    expect("a 9 on the choice line", oracle.transcript(b"a 9\n2\n3\n"), addition)
    expect("a, then the end of input", oracle.transcript(b"a"), two_operand("a", "", "", "0")[1])
    expect("add", oracle.transcript(b"add\n2\n3\n"),
           START + b"\n" + report_text(oracle.READER, 5))


def verdict(value):
    return oracle.isprime(Number(value < 0, abs(value)))


def primality(text):
    data = b"i\n" + text + b"\n\n"
    out = oracle.transcript(data)
    head = START + b"\n" + b"Insert the number that you vant verify primality \n"
    assert out.startswith(head), out
    return out[len(head):]


def check_primality():
    prime, not_prime = b"The number IS prime \n" + CLOSING, b"The number IS NOT prime \n" + CLOSING
    for text in [b"0", b"1", b"-7", b"", b"4", b"25", b"1001", b"1022117", b"-1/2",
                 str(2 ** 128 + 1).encode(), b"995006", b"1000000"]:
        expect(f"isprime {text!r}", primality(text), not_prime)
    for text in [b"2", b"3", b"997", b"1009", b"995009", b"7/1", str(2 ** 127 - 1).encode()]:
        expect(f"isprime {text!r}", primality(text), prime)
    fraction = report_text(["subdiv", "trial_division", "isprime", "your program"], 12)
    for text in [b"1/2", b"4/2"]:
        expect(f"isprime {text!r}", primality(text), fraction)

    expect("168 primes", len(oracle.SMALL_PRIMES), 168)
    expect("bases", oracle.SMALL_PRIMES[1:8], [3, 5, 7, 11, 13, 17, 19])
    rounds = {220: 6, 221: 7, 222: 7, 223: 6, 225: 6, 226: 5, 230: 5, 231: 4, 240: 4, 241: 3,
              270: 3, 271: 2, 1346: 2}
    for bits, count in rounds.items():
        expect(f"rounds at {bits} bits", oracle.rounds_for(1 << (bits - 1)), count)
    # below 995006 trial division alone is exact
    for x in list(range(-3, 3000)) + list(range(994000, 995060)):
        if verdict(x) != notable_numbers.is_probable_prime(x):
            expect(f"verdict {x}", verdict(x), notable_numbers.is_probable_prime(x))
            break
    expect("995009 reaches the strong rounds", oracle.trial_division(995009), 2)
    expect("995006 is decided", oracle.trial_division(995003) != 2, True)
    for p in [2 ** 521 - 1, 2 ** 607 - 1, 2 ** 1279 - 1]:
        expect(f"Mersenne prime of {p.bit_length()} bits", verdict(p), True)
    for n in [561, 1105, 1729, 41041, 825265, 321197185]:
        expect(f"Carmichael {n}", verdict(n), False)

    # The pool's strong pseudoprimes: composites the fixed bases judge exactly as designed.
    # The bases the check uses by bit length, as a table written out by hand.
    table = [(220, 6), (222, 7), (225, 6), (230, 5), (240, 4), (270, 3), (10 ** 4, 2)]
    _, _, pseudoprimes, _ = generator.primality_pool()
    for n, (bits, _, failing) in zip(pseudoprimes, generator.PSEUDOPRIME_BANDS):
        rounds = next(count for top, count in table if bits <= top)
        wanted = failing is None or failing not in oracle.SMALL_PRIMES[1:rounds + 1]
        expect(f"strong pseudoprime of {bits} bits", (n.bit_length(), verdict(n)),
               (bits, wanted))
    expect("strong pseudoprimes are composite", any(notable_numbers.is_probable_prime(n) for n in pseudoprimes),
           False)


def factorial_run(text):
    return oracle.transcript(b"f" + text)


def check_factorial():
    prompt = START + b"Insert the number n, (n!): "
    for n, value in [(0, 1), (1, 1), (-5, 1), (2, 2), (10, 3628800), (12, 479001600)]:
        expect(f"{n}!", factorial_run(b"\n%d\n\n" % n),
               prompt + b" %d!= \n%d\n" % (n, value) + CLOSING)
    out = factorial_run(b"\n1000\n")
    expect("1000! digits", len(out.split(b"\n")[-3]), 2568)
    out = factorial_run(b"\n1776\n")
    expect("1776! digits", len(out.split(b"\n")[-3]), 5002)
    too_big = prompt + report_text(["premult", "your program"], 3)
    for text in [b"1777", b"2000", b"2147483647"]:
        expect(f"{text!r}!", factorial_run(b"\n" + text + b"\n"), too_big)
    expect("f 7 on the menu line", factorial_run(b" 7"), prompt + b" 7!= \n5040\n" + CLOSING)
    expect("blank lines first", factorial_run(b"\n\n \t\v\f\r\n3\n"),
           prompt + b" 3!= \n6\n" + CLOSING)
    stream = Input(b"7x\nz")
    expect("7x: n", oracle.read_int(stream), 7)
    stream.getc()
    expect("7x: the newline stays", stream.getc(), ord("\n"))
    not_read = prompt + report_text(["your program"], 5)
    for text in [b"x\n", b"+x\n", b"-\n", b"", b"\n\n", b"+-5\n", b"--5\n", b"- 5\n"]:
        expect(f"no integer in {text!r}", factorial_run(b"\n" + text), not_read)
    out_of_range = prompt + report_text(["your program"], 3)
    for text in [b"2147483648", b"-2147483649", b"99999999999999999999"]:
        expect(f"out of range {text!r}", factorial_run(b"\n" + text + b"\n"), out_of_range)
    expect("least int", factorial_run(b"\n-2147483648\n"),
           prompt + b" -2147483648!= \n1\n" + CLOSING)
    expect("error report at depth 0", report_text(["your program"], 5),
           b"\nMPKIT error from routine your program\nInput format error\n")


def check_generator():
    """Sessions replay from their seed and number, and stay within the asked choices."""
    expect("replay", generator.session("7", 42), generator.session("7", 42))
    rng = random.Random(3)
    for _ in range(200):
        data = generator.session(str(rng.random()), rng.randrange(10 ** 6), "ae")
        if data and data[0] in b"smdgif":
            expect("choices respected", data[:1], b"a or e")
            break


def main():
    check_reader()
    check_run()
    check_operations()
    check_primality()
    check_factorial()
    check_generator()
    for failure in failures:
        print("FAIL", failure)
    print(f"self-test: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    import argparse
    import sys

    argparse.ArgumentParser(description=__doc__.split("\n\n")[0]).parse_args()
    sys.exit(main())
