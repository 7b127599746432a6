# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""The kit's code as the solver checks see it: functions, statements and constants read from the
kit's files, their C++ expressions parsed and evaluated over z3's bit-vectors.

A solver check proves what the code says, not a copy of it: it takes each expression from the
file (`statement`, `returned`, `constant`) and evaluates it here with the C++ rules for unsigned
integers of a given width (`Words(64)`: wrap-around modulo 2^64, as the code runs), or wide
enough that nothing wraps (`Words(192)`: the exact value, to show that the code's value is it).
Every value is taken at the one width of the evaluation: a sub-expression that C++ computes in
32 bits (the sum of two std::uint32_t, say) is not modelled as wrapping there, so a check whose
argument needs a type says so itself (a test of the declaration's type, or a compiled run).
Only what the kit's bound arguments use is understood: integer literals, names, the unary,
binary and conditional operators, indexing (`a[i]` is a name), casts to the fixed-width types,
and calls of the functions a check hands in. Anything else fails the check.

The checks read the kit's files here alone: the text squeezed (`squeezed`, `unspaced`) for a
pattern's one match (`one_match`) or the statements a check proves (`require_statements`);
`prove` is every check's z3 proof, and `least_word_base` the least word base several use.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import harness  # noqa: E402

ROOT = harness.ROOT


def text_of(path):
    """The file's text without its comments."""
    text = (ROOT / path).read_text()
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def function_body(path, name):
    """The body (between its braces) of the function `name` defined in `path`."""
    text = text_of(path)
    match = re.search(r"^[\w:<> ]*\b" + re.escape(name) + r"\([^;{]*\)\s*(const\s*)?\{", text, re.M)
    if not match:
        raise SystemExit(f"{path}: no definition of {name}")
    depth = 0
    for end in range(match.end() - 1, len(text)):
        depth += {"{": 1, "}": -1}.get(text[end], 0)
        if depth == 0:
            return text[match.end() : end]
    raise SystemExit(f"{path}: {name} has no end")


def squeezed(path):
    """The file's text, comments kept, with every run of white space one space: the form a
    check matches the code's lines in."""
    return re.sub(r"\s+", " ", (ROOT / path).read_text())


def one_match(path, pattern, what, check):
    """The one match of `pattern` (groups as re.findall gives them) in the file's squeezed text;
    fails `check` when there is none or more than one: the code is no longer as the check reads it."""
    found = re.findall(pattern, squeezed(path))
    if len(found) != 1:
        harness.fail(f"{check}: {what} is no longer in the form this check reads ({path})")
    return found[0]


def unspaced(path):
    """The file's text, comments kept, without white space."""
    return re.sub(r"\s+", "", (ROOT / path).read_text())


def require_statements(path, statements, check):
    """Fails `check` unless the file says every one of `statements` (spaces aside): the
    statements the check proves, as it wrote them down."""
    text = unspaced(path)
    for line in statements:
        if re.sub(r"\s+", "", line) not in text:
            harness.fail(f"{check}: {path} no longer says `{line}` (the check proves it)")


DECLARATION = re.compile(
    r"(?:const\s+|constexpr\s+)?(?:std::u?int\d+_t|int|auto|mp_limb_t)\s+(\w+)\s*=\s*([^;]*);")


def statement(path, function, name):
    """The expression that initialises `name` in `function` (there must be exactly one)."""
    found = [m.group(2) for m in DECLARATION.finditer(function_body(path, function)) if m.group(1) == name]
    if len(found) != 1:
        raise SystemExit(f"{path}: {function} declares {name} {len(found)} times")
    return found[0]


def returned(path, function):
    """The expression of the one return statement of `function`."""
    found = re.findall(r"\breturn\s+([^;]*);", function_body(path, function))
    if len(found) != 1:
        raise SystemExit(f"{path}: {function} has {len(found)} return statements")
    return found[0]


def constant(path, name):
    """The value of the constexpr integer `name` defined in `path` (an expression of literals and
    of the file's other constants)."""
    found = re.findall(r"constexpr\s+[\w:]+\s+" + re.escape(name) + r"\s*=\s*([^;]*);", text_of(path))
    if len(found) != 1:
        raise SystemExit(f"{path}: {name} is defined {len(found)} times")
    text = text_of(path)
    names = {n: constant(path, n) for n in set(re.findall(r"(?<!:)\b[a-z_]\w*\b(?!:)", found[0]))
             if n != name and re.search(r"constexpr\s+[\w:]+\s+" + n + r"\s*=", text)}
    value = evaluate(found[0], names, Words(192))
    return z3.simplify(value).as_long()


TOKEN = re.compile(
    r"\s*(?:(?P<number>0[xX][0-9a-fA-F]+|\d+)[uUlL]*"
    r"|(?P<cast>static_cast\s*<\s*[\w:]+\s*>|std::u?int\d+_t\s*(?=\{)|std::size_t\s*(?=\{))"
    r"|(?P<name>[A-Za-z_][\w:]*(?:\s*(?:->|\.)\s*\w+)*(?:\s*\[[^\]]*\])?)"
    r"|(?P<op><<|>>|<=|>=|==|!=|&&|\|\||[-+*/%<>&|^?:()!~{},]))")

BINARY = [["||"], ["&&"], ["|"], ["^"], ["&"], ["==", "!="], ["<", "<=", ">", ">="], ["<<", ">>"],
          ["+", "-"], ["*", "/", "%"]]


def parse(source):
    """The expression `source` as a tree of tuples."""
    tokens = []
    position = 0
    source = source.strip()
    while position < len(source):
        match = TOKEN.match(source, position)
        if not match or match.end() == position:
            raise SystemExit(f"cannot read the expression {source!r} at {source[position:]!r}")
        kind = match.lastgroup
        tokens.append((kind, re.sub(r"\s+", "", match.group(kind))))
        position = match.end()
    tokens.append(("end", ""))
    index = 0

    def peek():
        return tokens[index]

    def take(expected=None):
        nonlocal index
        token = tokens[index]
        if expected is not None and token[1] != expected:
            raise SystemExit(f"expected {expected!r} in {source!r}, found {token[1]!r}")
        index += 1
        return token

    def conditional():
        condition = binary(0)
        if peek()[1] != "?":
            return condition
        take("?")
        yes = conditional()
        take(":")
        return ("?", condition, yes, conditional())

    def binary(level):
        if level == len(BINARY):
            return unary()
        left = binary(level + 1)
        while peek()[0] == "op" and peek()[1] in BINARY[level]:
            operator = take()[1]
            left = (operator, left, binary(level + 1))
        return left

    def unary():
        kind, text = peek()
        if kind == "op" and text in "-!~":
            take()
            return ("unary" + text, unary())
        return primary()

    def primary():
        kind, text = take()
        if kind == "number":
            return ("number", int(text, 0))
        if kind == "cast":
            target = re.sub(r"static_cast<|>", "", text)
            closing = ")" if text.startswith("static_cast") else "}"
            take("(" if closing == ")" else "{")
            inner = conditional()
            take(closing)
            return ("cast", target, inner)
        if kind == "name":
            if peek()[1] == "(":
                take("(")
                arguments = []
                while peek()[1] != ")":
                    arguments.append(conditional())
                    if peek()[1] == ",":
                        take(",")
                take(")")
                return ("call", text, arguments)
            return ("name", text)
        if text == "(":
            inner = conditional()
            take(")")
            return inner
        raise SystemExit(f"unexpected {text!r} in {source!r}")

    tree = conditional()
    if peek()[0] != "end":
        raise SystemExit(f"unread rest of {source!r}: {peek()[1]!r}")
    return tree


class Words:
    """Unsigned integers of `width` bits, as C++ computes with them (std::uint64_t for 64)."""

    def __init__(self, width):
        self.width = width

    def value(self, x):
        if isinstance(x, int):
            return z3.BitVecVal(x, self.width)
        if z3.is_bool(x):
            return z3.If(x, z3.BitVecVal(1, self.width), z3.BitVecVal(0, self.width))
        return x

    def truth(self, x):
        return x if z3.is_bool(x) else self.value(x) != 0


class Integers:
    """Integers without bound: the value the code's expression stands for when nothing wraps
    (shown apart); the solver then reasons over whole numbers (products of unknowns too)."""

    width = None

    def value(self, x):
        if isinstance(x, int):
            return z3.IntVal(x)
        if z3.is_bool(x):
            return z3.If(x, z3.IntVal(1), z3.IntVal(0))
        return x

    def truth(self, x):
        return x if z3.is_bool(x) else self.value(x) != 0


class Reals(Integers):
    """Whole numbers seen as reals, for an expression of sums, products and comparisons alone
    (no division, no shift by an unknown): what holds of every real in the domain holds of its
    integers, and z3 decides real products at once where it gives up on integer ones."""

    def value(self, x):
        if isinstance(x, int):
            return z3.RealVal(x)
        if z3.is_bool(x):
            return z3.If(x, z3.RealVal(1), z3.RealVal(0))
        return x


CAST_BITS = {"std::uint32_t": 32, "std::uint16_t": 16, "std::uint8_t": 8}


def evaluate(source, names, words, functions=None):
    """The value of the C++ expression `source` (text or tree) over `words`, its names bound by
    `names` and its calls by `functions`."""
    tree = parse(source) if isinstance(source, str) else source
    functions = functions or {}
    v = words.value

    def multiply(left, right, a, b):
        # A check may stand a product of two unknowns for a name of its own (see products).
        if "*" in functions and not (z3.is_bv_value(z3.simplify(a)) or z3.is_bv_value(z3.simplify(b))):
            return functions["*"](text(left), text(right), a, b)
        return a * b

    def go(node):
        kind = node[0]
        if kind == "number":
            return v(node[1])
        if kind == "name":
            if node[1] not in names:
                raise SystemExit(f"the check binds no value to {node[1]!r}")
            return v(names[node[1]])
        if kind == "call":
            if node[1] not in functions:
                raise SystemExit(f"the check has no model of {node[1]!r}")
            return functions[node[1]](*[go(argument) for argument in node[2]])
        if kind == "cast" and isinstance(words, Integers):
            return v(go(node[2]))
        if kind == "cast":
            inner = v(go(node[2]))
            bits = CAST_BITS.get(node[1])
            if bits is None or bits >= words.width:
                return inner
            return z3.ZeroExt(words.width - bits, z3.Extract(bits - 1, 0, inner))
        if kind == "?":
            return z3.If(words.truth(go(node[1])), v(go(node[2])), v(go(node[3])))
        if kind == "unary-":
            return -v(go(node[1]))
        if kind == "unary~":
            return ~v(go(node[1]))
        if kind == "unary!":
            return z3.Not(words.truth(go(node[1])))
        operator, left, right = node
        if operator == "&&":
            return z3.And(words.truth(go(left)), words.truth(go(right)))
        if operator == "||":
            return z3.Or(words.truth(go(left)), words.truth(go(right)))
        a, b = v(go(left)), v(go(right))
        if isinstance(words, Reals) and operator in ("/", "%"):
            raise SystemExit(f"{operator} over the reals is not the code's: {text(node)}")
        if isinstance(words, Integers):
            return {
                "==": lambda: a == b, "!=": lambda: a != b, "<": lambda: a < b,
                "<=": lambda: a <= b, ">": lambda: a > b, ">=": lambda: a >= b,
                "<<": lambda: a * 2 ** z3.simplify(b).as_long(), "+": lambda: a + b,
                "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b, "%": lambda: a % b,
            }[operator]()
        return {
            "|": lambda: a | b, "^": lambda: a ^ b, "&": lambda: a & b,
            "==": lambda: a == b, "!=": lambda: a != b,
            "<": lambda: z3.ULT(a, b), "<=": lambda: z3.ULE(a, b),
            ">": lambda: z3.UGT(a, b), ">=": lambda: z3.UGE(a, b),
            "<<": lambda: a << b, ">>": lambda: z3.LShR(a, b),
            "+": lambda: a + b, "-": lambda: a - b, "*": lambda: multiply(left, right, a, b),
            "/": lambda: z3.UDiv(a, b), "%": lambda: z3.URem(a, b),
        }[operator]()

    return go(tree)


def text(node):
    """The expression of a tree, as a short text: names and literals, operators between."""
    kind = node[0]
    if kind in ("number", "name"):
        return str(node[1])
    if kind == "cast":
        return text(node[2])
    if kind == "call":
        return node[1] + "(" + ", ".join(map(text, node[2])) + ")"
    if kind.startswith("unary"):
        return kind[5:] + text(node[1])
    if kind == "?":
        return f"({text(node[1])} ? {text(node[2])} : {text(node[3])})"
    return f"({text(node[1])} {node[0]} {text(node[2])})"


def largest(value, assumptions):
    """The largest value the bit-vector `value` takes under `assumptions` (by z3's optimiser)."""
    optimiser = z3.Optimize()
    optimiser.add(*assumptions)
    handle = optimiser.maximize(value)
    if optimiser.check() != z3.sat:
        raise SystemExit("no value satisfies the assumptions")
    return optimiser.upper(handle).as_long()


def prove(claim, assumptions=(), name="claim", timeout_ms=60000):
    """Proves `claim` under `assumptions` (z3 finds no counterexample); else fails the check and
    prints one."""
    solver = z3.Solver()
    solver.set("timeout", timeout_ms)
    solver.add(*assumptions)
    solver.add(z3.Not(claim))
    result = solver.check()
    if result == z3.unsat:
        return
    if result == z3.sat:
        print(f"{name}: false, for example {solver.model()}", file=sys.stderr)
    else:
        print(f"{name}: not proved ({solver.reason_unknown()})", file=sys.stderr)
    raise SystemExit(1)


def straight_line(path, function, inputs, words, functions=None):
    """Runs the body of `function`, a sequence of declarations and one return, over `words`
    with its parameters bound by `inputs`: returns (the value returned, every name's value)."""
    names = dict(inputs)
    for match in DECLARATION.finditer(function_body(path, function)):
        names[match.group(1)] = evaluate(match.group(2), names, words, functions)
    return evaluate(returned(path, function), names, words, functions), names


# The kit's files a check program includes to reach gmp_bridge.cpp's and context.cpp's routines,
# and an abort for the error reports (trace.cpp's), which no check reaches.
KIT_SOURCES = """
#include <cstdlib>
#include "bignum/gmp_bridge.cpp"
#include "bignum/context.cpp"
#include "bignum/storage.cpp"
#include "bignum/word_base.cpp"
namespace bignum {
[[noreturn]] void report_error_and_exit(std::int32_t) { std::abort(); }
void report_error(std::int32_t) { std::abort(); }
}  // namespace bignum
"""


def least_word_base():
    """The least word base (as a radix) of every digit base mirsys takes (2 to 2^31), the kit's
    own: the compiled digit_format is called for every digit base up to 65536, and z3 proves, on
    its loop as written, that for every base above that its loop never runs (the word base is
    the base, above 65536)."""
    least = int(harness.run("least_word_base", r"""
#include <cstdio>
""" + KIT_SOURCES + r"""
int main() {
    std::uint64_t least = std::uint64_t{1} << 32;
    for (std::uint32_t base = 2; base <= 65536; ++base) {
        const std::uint64_t radix = bignum::radix_of_word_base(bignum::digit_format(base).word_base);
        if (radix < least) least = radix;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(least));
}
"""))
    loop = re.search(r"for\s*\(\s*std::uint32_t\s+t\s*=\s*([^;]*);([^;]*);",
                     function_body("bignum/context.cpp", "digit_format"))
    if not loop:
        harness.fail("digit_format: no loop over t")
    base = z3.BitVec("base", 32)
    t = evaluate(loop.group(1), {"base": base}, Words(32))
    runs = evaluate(loop.group(2), {"base": base, "t": t}, Words(32))
    prove(z3.Not(runs), [z3.UGT(base, 65536), z3.ULE(base, 2**31)],
          "digit_format: the word base is the base above 65536")
    return min(least, 65537)
