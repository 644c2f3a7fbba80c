#!/usr/bin/env bash
# The source release as a user gets it: CPack makes leaf-VERSION.tar.gz from
# the source tree of the build; it must hold what building and testing need
# and nothing of git or of a build tree, and unpacked in an empty folder it
# must configure, build and pass every test there.
#   tests/package/check_source_release.sh [build directory, default: build]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)

fail() {
    echo "source release: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
tarball=$build/leaf-$version.tar.gz
rm -f "$tarball"
(cd "$build" && cpack --config CPackSourceConfig.cmake >cpack-source.log 2>&1) ||
    { cat "$build/cpack-source.log"; fail "cpack failed"; }
[[ -f $tarball ]] || fail "cpack made no ${tarball##*/}"

names=$(tar -tzf "$tarball")
for name in CMakeLists.txt LICENSE CHANGELOG.md README.md .clang-format .gitignore .ci/run \
    docs/leaf.1 packaging/CMakeLists.txt platform/dos/com.ld tests/CMakeLists.txt; do
    grep -qx "leaf-$version/$name" <<<"$names" || fail "${tarball##*/} lacks $name"
done
strays=$(grep -v "^leaf-$version/" <<<"$names" || true)
[[ -z $strays ]] || fail "${tarball##*/} holds names outside leaf-$version/: $strays"
strays=$(grep -E "^leaf-$version/(build|\.git(/|$))|/__pycache__/|CMakeCache\.txt$" <<<"$names" || true)
[[ -z $strays ]] || fail "${tarball##*/} holds git or build files: $strays"
# build/demo/ holds the emulator of the npm package emulators (GPL-2.0): none
# of it, nor anything npm installed, is in the release.
strays=$(grep -Ei '/(emulators\.js|wdosbox[^/]*|emulators-license\.txt)$|/node_modules/' <<<"$names" || true)
[[ -z $strays ]] || fail "${tarball##*/} holds files of build/demo/ or of npm: $strays"

# Every file git tracks is in the release (test_install.py holds SOURCES.ZIP
# of LEAF.ZIP to the same).
source=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
if tracked=$(git -C "$source" ls-files 2>/dev/null) && [[ -n $tracked ]]; then
    lacking=$(comm -23 <(sort <<<"$tracked") <(sed "s|^leaf-$version/||" <<<"$names" | sort))
    [[ -z $lacking ]] || fail "${tarball##*/} lacks tracked files: $lacking"
else
    echo "source release: $source is no git work tree; tracked files not compared"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -xzf "$tarball" -C "$scratch"
cd "$scratch"
# The npm packages of the DOSBox-X tests are not part of the release: its
# build installs them into its own tree, as every build does.
cmake -S "leaf-$version" -B build >configure.log 2>&1 ||
    { cat configure.log; fail "configure failed"; }
cmake --build build -j"$(nproc)" >build.log 2>&1 || { cat build.log; fail "build failed"; }
ctest --test-dir build --output-on-failure --no-tests=error -j"$(nproc)" >test.log 2>&1 ||
    { cat test.log; fail "tests failed in the unpacked release"; }
echo "source release: ${tarball##*/} ($(wc -l <<<"$names") names) unpacked, built and tested:" \
    "$(grep "tests passed" test.log)"
