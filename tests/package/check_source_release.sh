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
for name in CMakeLists.txt LICENSE CHANGELOG.md README.md .clang-format .ci/run docs/leaf.1 \
    packaging/CMakeLists.txt platform/dos/com.ld tests/CMakeLists.txt; do
    grep -qx "leaf-$version/$name" <<<"$names" || fail "${tarball##*/} lacks $name"
done
strays=$(grep -v "^leaf-$version/" <<<"$names" || true)
[[ -z $strays ]] || fail "${tarball##*/} holds names outside leaf-$version/: $strays"
strays=$(grep -E "^leaf-$version/(build|\.git)|/__pycache__/|CMakeCache\.txt$" <<<"$names" || true)
[[ -z $strays ]] || fail "${tarball##*/} holds git or build files: $strays"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -xzf "$tarball" -C "$scratch"
cd "$scratch"
# The npm packages of the DOSBox-X tests are not part of the release: those
# that the build tree installed serve the release's tests too.
cmake -S "leaf-$version" -B build -DLEAF_NODE_MODULES="$build/node/node_modules" >configure.log 2>&1 ||
    { cat configure.log; fail "configure failed"; }
cmake --build build -j"$(nproc)" >build.log 2>&1 || { cat build.log; fail "build failed"; }
ctest --test-dir build --output-on-failure -j"$(nproc)" >test.log 2>&1 ||
    { cat test.log; fail "tests failed in the unpacked release"; }
echo "source release: ${tarball##*/} ($(wc -l <<<"$names") names) unpacked, built and tested:" \
    "$(grep "tests passed" test.log)"
