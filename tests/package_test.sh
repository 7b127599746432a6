#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

# The program as a user installs it: `cmake --install --strip` into a prefix, and the Debian
# package unpacked into a scratch root. For each installation the installed program runs a piped
# addition (the whole transcript byte for byte, exit status 0), the installed manual page is
# found by man and renders without warnings, the changelog and the copyright are in place, and
# the program is stripped down to what it runs. The package's fields and declared dependencies
# are checked against the installed binary, and the package's file name against its kind (a
# static program's ends in -static.deb, the dynamic one's has Debian's usual name).
# A build with Debian's flags (MODE distribution: the package preset) is also held to what a
# distribution asks: GMP as a shared library, a position-independent program with immediate
# binding, read-only relocations and the stack protector, no path of the build machine in the
# binary, and no error or warning from lintian.
#
# Usage: package_test.sh BUILD_DIR [CMAKE [CPACK [MODE]]]
#   BUILD_DIR: a configured and built tree; MODE: source (the default) or distribution
set -euo pipefail

# The help is the comment above (without the licence lines); the usage, its part from "Usage:"
# on.
usage() { sed -n '/^# Usage:/,/^[^#]/s/^# \{0,1\}\(.*\)/\1/p' "$0"; }
case ${1-} in
    -h | --help) sed -n '2,/^[^#]/{/SPDX-/d;s/^# \{0,1\}\(.*\)/\1/p;}' "$0"; exit 0 ;;
    '') usage >&2; exit 2 ;;
esac
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
cpack=${3:-cpack}
mode=${4:-source}
[[ $mode == source || $mode == distribution ]] || { echo "unknown mode $mode" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$build/package_test
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

tools=(dpkg dpkg-deb man readelf gzip)
[[ $mode == distribution ]] && tools+=(lintian)
for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (.ci/run lists the packages)"
done

# What `printf 'a\n2\n3\n\n' | marrowquintaflex` writes.
printf '%s \n' \
    '-------------==Marrowquintaflex==-------------' \
    'This little application, is a BigNumber calculator' \
    'Written by the Marrowquintaflex developers' \
    '---------------------------------------------' \
    'a -> Performs an addiction' \
    's -> Performs a subtraction' \
    'm -> Performs a multiplication' \
    'd -> Performs a division' \
    'i -> IsPrime function checks for BigNum primality' \
    'g -> Performs GreatestCommonDivisor of two big numbers' \
    'f -> Factorial of numbers until 1000!!' \
    'e -> Exit' >"$work/expected"
printf '%s' $'\nWhat is your choise? \n' \
    $'Insert the first addendum \nInsert the second addendum \n' \
    $'The result is: 5\n' \
    $'Press any key to continue \n' >>"$work/expected"

# check_installation ROOT: ROOT/bin holds the program, ROOT/share/man its manual page.
check_installation() {
    local root=$1
    local program=$root/bin/marrowquintaflex
    local page=$root/share/man/man1/marrowquintaflex.1.gz
    [[ -x $program ]] || fail "no program at $program"
    [[ -f $page ]] || fail "no manual page at $page"

    local status=0
    printf 'a\n2\n3\n\n' | "$program" >"$work/actual" || status=$?
    if ! cmp -s "$work/expected" "$work/actual"; then
        diff -u <(cat -A "$work/expected") <(cat -A "$work/actual") >&2 || true
        fail "$program: transcript of the addition differs (cat -A above)"
    fi
    ((status == 0)) || fail "$program: exit status $status"

    [[ $(man -M "$root/share/man" -w marrowquintaflex) == "$page" ]] ||
        fail "man does not find the page under $root/share/man"
    local warnings
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$work/page.txt") ||
        fail "man failed on $page: $warnings"
    [[ -z $warnings ]] || fail "man warns about $page: $warnings"
    grep -q '^EXIT STATUS' "$work/page.txt" || fail "$page renders without its sections"

    local doc=$root/share/doc/marrowquintaflex
    [[ -f $doc/copyright ]] || fail "no copyright at $doc"
    grep -q '^Copyright: .*The Marrowquintaflex developers$' "$doc/copyright" ||
        fail "$doc/copyright names no holder"
    gzip -t "$doc/changelog.gz" 2>/dev/null || fail "no changelog.gz at $doc, or a broken one"
    local newest
    newest=$(gzip -dc "$doc/changelog.gz" | head -n 1)
    [[ $newest =~ ^marrowquintaflex\ \(([^\)]*)\)\  ]] ||
        fail "the changelog starts with no entry: $newest"
    changelog_version=${BASH_REMATCH[1]}

    # Stripped: no symbol table, no debugging information, no .comment.
    local sections
    sections=$(readelf -S -W "$program")
    for section in .symtab .debug_info .comment; do
        ! grep -qF " $section " <<<"$sections" || fail "$program keeps its $section section"
    done
}

echo "== cmake --install --strip"
"$cmake" --install "$build" --prefix "$work/prefix" --strip >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
check_installation "$work/prefix"

echo "== cpack -G DEB"
"$cpack" -G DEB -B "$work/cpack" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/cpack/marrowquintaflex_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "expected one package in $work/cpack"
deb=${debs[0]}
dpkg-deb -I "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == marrowquintaflex ]] || fail "Package: $(field Package)"
[[ $(field Section) == math ]] || fail "Section: $(field Section)"
[[ $(field Architecture) == "$(dpkg --print-architecture)" ]] ||
    fail "Architecture: $(field Architecture)"
[[ $(field Maintainer) == 'Marrowquintaflex developers <maintainers@users.noreply.example>' ]] ||
    fail "Maintainer: $(field Maintainer)"

dpkg-deb -x "$deb" "$work/root"
check_installation "$work/root/usr"
[[ $changelog_version == "$(field Version)" ]] ||
    fail "the changelog's newest entry is $changelog_version, the package $(field Version)"

# The declared dependencies match the binary: none for a static program, and the package of
# every shared library that a dynamic one loads.
program=$work/root/usr/bin/marrowquintaflex
depends=$(field Depends)
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if [[ -z $needed ]]; then
    [[ -z $depends ]] || fail "a static program, yet the package depends on: $depends"
    # Its file name tells it from the package to hand out, which holds the dynamic program.
    [[ $deb == *-static.deb ]] || fail "a static program in $deb, whose name does not say so"
    echo "static program, no dependency declared"
else
    for library in $needed; do
        path=$(ldd "$program" | awk -v l="$library" '$1 == l { print $3 }')
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(realpath "$path")" 2>/dev/null) ||
            fail "no package owns $library ($path)"
        owner=${owner%%:*}
        [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
            fail "the program loads $library of $owner, but Depends is: $depends"
    done
    [[ $deb != *-static.deb ]] || fail "a dynamic program in $deb, named as the static one"
    echo "dynamic program, Depends: $depends"
fi

if [[ $mode == distribution ]]; then
    elf=$(readelf -h -d -l -W "$program")
    grep -qE '^ +Type: +DYN ' <<<"$elf" || fail "not a position-independent executable"
    grep -qF '(NEEDED)             Shared library: [libgmp.so.10]' <<<"$elf" ||
        fail "GMP is not linked as the shared library libgmp.so.10"
    grep -qE '\(FLAGS\) +BIND_NOW|\(FLAGS_1\) +Flags: .*\bNOW\b' <<<"$elf" ||
        fail "no immediate binding (-z now)"
    grep -qE '^ +GNU_RELRO ' <<<"$elf" || fail "no read-only relocations (-z relro)"
    # Read whole before grep: grep -q leaves a pipe at its first match, and under pipefail the
    # SIGPIPE of a readelf still writing (more than one 4 KB buffer) fails the test.
    symbols=$(readelf --dyn-syms -W "$program")
    grep -qE ' __stack_chk_fail(@|$)' <<<"$symbols" ||
        fail "no stack protector (__stack_chk_fail is not among the dynamic symbols)"
    [[ ", $depends," == *", libgmp10 "* || ", $depends," == *", libgmp10,"* ]] ||
        fail "Depends does not name libgmp10: $depends"
    for path in "$source_dir" "$build"; do
        ! grep -qaF "$path" "$program" || fail "the program holds the build machine's path $path"
    done
    echo "== lintian"
    # Its own messages (such as its warning about running as root) go to standard error.
    status=0
    lintian --fail-on error,warning --display-info --show-overrides "$deb" \
        >"$work/lintian.log" 2>"$work/lintian.err" || status=$?
    cat "$work/lintian.log"
    ((status == 0)) || cat "$work/lintian.err" >&2
    ((status == 0)) || fail "lintian finds errors or warnings (above)"
    echo "hardened, dynamic program; lintian: no error, no warning"
fi
echo "package test passed"
