#!/usr/bin/env bash
# The program as a user installs it: `cmake --install` into a prefix, and the Debian package
# unpacked into a scratch root. For each installation the installed program runs a piped
# addition (the whole transcript byte for byte, exit status 0) and the installed manual page is
# found by man and renders without warnings. The package's fields and declared dependencies are
# checked against the installed binary.
#
# Usage: package_test.sh BUILD_DIR [CMAKE [CPACK]]   (BUILD_DIR: a configured and built tree)
set -euo pipefail

build=$(cd "$1" && pwd)
cmake=${2:-cmake}
cpack=${3:-cpack}
work=$build/package_test
rm -rf "$work"
mkdir -p "$work"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

for tool in dpkg dpkg-deb man readelf; do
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
}

echo "== cmake --install"
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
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

# The declared dependencies match the binary: none for a static program, and the package of
# every shared library that a dynamic one loads.
program=$work/root/usr/bin/marrowquintaflex
depends=$(field Depends)
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
if [[ -z $needed ]]; then
    [[ -z $depends ]] || fail "a static program, yet the package depends on: $depends"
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
    echo "dynamic program, Depends: $depends"
fi
echo "package test passed"
