#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from the build, it must
# hold the program, the manual page, the DOS program and the documentation,
# of the build's version; lintian must find no error and no warning in it;
# once installed with dpkg into this machine, the program must pass
# hardening-check, leaf must run from PATH and man must find its page.
# The package is removed again at the end, unless it was installed before.
# Needs root, as CI has.
#   tests/package/check_deb.sh [build directory, default: build]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)

fail() {
    echo "package: $*" >&2
    exit 1
}

rm -f "$build"/leaf_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; fail "cpack failed"; }
packages=("$build"/leaf_*_*.deb)
((${#packages[@]} == 1)) && [[ -f ${packages[0]} ]] || fail "cpack made no single leaf_VERSION_ARCH.deb"
deb=${packages[0]}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ $(dpkg-deb --field "$deb" Version) == "$version" ]] || fail "$deb is not of version $version"
contents=$(dpkg-deb --contents "$deb")
for path in usr/bin/leaf usr/share/man/man1/leaf.1.gz usr/share/leaf/dos/LEAF.COM \
    usr/share/doc/leaf/LEAF.TXT usr/share/doc/leaf/copyright usr/share/doc/leaf/changelog.gz \
    usr/share/doc/leaf/examples/README.TXT usr/share/doc/leaf/examples/COLOURS.TXT \
    usr/share/lintian/overrides/leaf; do
    grep -q " \./$path\$" <<<"$contents" || fail "$deb holds no /$path"
done

# build/demo/ holds the emulator of the npm package emulators (GPL-2.0): none
# of it, nor anything npm installed, is in the package.
strays=$(grep -Ei '/(emulators\.js|wdosbox[^/]*|emulators-license\.txt)$|/node_modules/|/demo/' <<<"$contents" || true)
[[ -z $strays ]] || fail "$deb holds files of build/demo/ or of npm: $strays"

# Every tag lintian gives is shown; an error or a warning fails.
lintian --pedantic --display-info --info --fail-on error,warning "$deb" ||
    fail "lintian finds errors or warnings in $deb"
# Every shared library the program links must come from a package in Depends.
depends=$(dpkg-deb --field "$deb" Depends)
while read -r library path; do
    owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null) ||
        fail "no package holds $path"
    owner=${owner%%:*}
    [[ ", $depends" == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
        fail "Depends '$depends' lacks $owner, which holds $library"
done < <(ldd "$build/leaf" | sed -n 's/^\t*\([^ ]*\) => \(\/[^ ]*\).*/\1 \2/p')

installed_before=false
dpkg-query -W -f='${Status}' leaf 2>/dev/null | grep -q 'install ok installed' && installed_before=true
scratch=$(mktemp -d)
clean_up() {
    rm -rf "$scratch"
    $installed_before || dpkg --purge leaf >/dev/null
}
trap clean_up EXIT
dpkg -i "$deb" >/dev/null

[[ $(command -v leaf) == /usr/bin/leaf ]] || fail "leaf on PATH is '$(command -v leaf)', not /usr/bin/leaf"
[[ $(leaf --version) == "leaf $version" ]] || fail "leaf --version gives '$(leaf --version)', not leaf $version"
# Control-flow protection is checked apart: hardening-check looks for the
# mark in the program's properties, which the linker gives only when every
# object carries it, and Debian 12's C start files (crt1.o, crti.o, crtn.o)
# do not. Our own code must carry it: main starts with the end-branch mark.
hardening-check --nocfprotection /usr/bin/leaf || fail "hardening-check fails on /usr/bin/leaf"
if [[ $(uname -m) == x86_64 ]]; then
    objdump -d --disassemble=main "$build/leaf" | grep -A1 '<main>:' | grep -q endbr64 ||
        fail "$build/leaf is built without control-flow protection (no endbr64 at main)"
fi
status=0
(cd "$scratch" && leaf /nonexistent </dev/null >not-found.out 2>not-found.err) || status=$?
((status == 1)) || fail "leaf /nonexistent ended with $status, not 1"
grep -q "File not found" "$scratch/not-found.out" || fail "leaf /nonexistent showed no not-found screen"
grep -qx "leaf: /nonexistent: No such file or directory" "$scratch/not-found.err" ||
    fail "leaf /nonexistent told '$(cat "$scratch/not-found.err")'"
leaf /usr/share/doc/leaf/LEAF.TXT </dev/null >"$scratch/dos-text.out"
grep -q "LEAF $version " "$scratch/dos-text.out" || fail "leaf did not page /usr/share/doc/leaf/LEAF.TXT"

# The examples of the manual page as it writes them, with the keys from /dev/null.
examples=/usr/share/doc/leaf/examples
(cd "$scratch" &&
    leaf $examples/README.TXT </dev/null >readme.out &&
    printf '%s\n' 'Plain, \#[1;31mred\#[0m, plain.' >red.txt &&
    leaf red.txt </dev/null >red.out &&
    leaf $examples/COLOURS.TXT </dev/null >screens.out &&
    bash -c 'leaf <(ls -l /usr/share/doc/leaf/examples)' </dev/null >listing.out &&
    ls -l $examples | setsid -w leaf >piped.out) ||
    fail "an example of the manual page failed"
grep -q "a small pager for text files" "$scratch/readme.out" || fail "leaf did not page $examples/README.TXT"
grep -q $'Plain, \e\\[1;31mred\e\\[0m, plain.' "$scratch/red.out" || fail "red.txt was not paged in red"
grep -q "Press any key" "$scratch/screens.out" || fail "leaf did not page $examples/COLOURS.TXT"
grep -q "COLOURS.TXT" "$scratch/listing.out" || fail "leaf <(ls -l $examples) showed no listing"
grep -q "COLOURS.TXT" "$scratch/piped.out" || fail "ls -l $examples | leaf showed no listing"

[[ $(man -w leaf) == /usr/share/man/man1/leaf.1* ]] ||
    fail "man -w leaf gives '$(man -w leaf 2>&1)' (does dpkg exclude /usr/share/man here?)"
MANWIDTH=80 man leaf >"$scratch/manual.out" 2>&1 || fail "man leaf failed: $(cat "$scratch/manual.out")"
grep -q "show a text file one screen at a time" "$scratch/manual.out" || fail "man leaf shows another page"
tail -n 1 "$scratch/manual.out" | grep -q "leaf $version" || fail "man leaf does not give version $version"

echo "package: ${deb##*/} (Depends: $depends) installs; leaf runs from PATH; man leaf finds its page"
