#!/usr/bin/env bash
# Builds the library without ICU (-DVELTO_WITH_ICU=OFF, the no-icu preset) and
# runs the rest of the suite; checks that no ICU library is linked or called,
# and that the installed CMake package and pkg-config file ask for no ICU, by
# installing into a scratch prefix and building the consumer example there.
# Usage: scripts/test-no-icu.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
build="$root/build/no-icu"
start=$SECONDS
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

fail() { printf 'test-no-icu: FAILED: %s\n' "$*" >&2; exit 1; }

"$root/scripts/install-deps.sh"
cd "$root"
step no-icu-configure "configuring build/no-icu" cmake --preset no-icu
step no-icu-build "building the library and the suite without ICU ($jobs jobs)" \
  cmake --build --preset no-icu -j "$jobs"
ctest_step no-icu-ctest "$build" -j "$jobs"

library="$build/common/libvelto_common.so"
if readelf -d "$library" | grep -E 'NEEDED.*libicu'; then
  fail "$library links ICU"
fi
if ldd "$library" | grep -E 'libicu'; then
  fail "$library loads ICU"
fi
if nm -D --undefined-only "$library" | grep -E ' (u_|uregex_|ubrk_|icu_)'; then
  fail "$library calls into ICU"
fi
grep -qx '#define VELTO_COMMON_HAS_REGEX 0' "$build/include/velto/common/Version.h" ||
  fail "Version.h does not say VELTO_COMMON_HAS_REGEX 0"
"$root/scripts/check-exports.sh" "$library"
"$build/examples/velto_demo" >/dev/null
echo "-- no ICU linked, loaded or called; the demo runs"

# The install: package files without ICU, and a consumer built from them.
work="$(mktemp -d "${TMPDIR:-/tmp}/velto-no-icu.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
config="$(find "$work/prefix" -name velto_commonConfig.cmake)"
pc="$(find "$work/prefix" -name velto_common.pc)"
if grep -n 'find_dependency' "$config"; then
  fail "$config still looks for a dependency"
fi
if grep -niE '^(Requires|Libs|Cflags).*icu' "$pc"; then
  fail "$pc asks for ICU"
fi
[ -z "$(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --print-requires-private velto_common)" ] ||
  fail "pkg-config still requires something privately"
cmake -S "$root/examples/consumer/cmake" -B "$work/consumer" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/consumer" -j "$jobs" >/dev/null
"$work/consumer/velto_consumer" >/dev/null
if ldd "$work/consumer/velto_consumer" | grep -E 'libicu'; then
  fail "the consumer loads ICU"
fi
echo "no-icu: built, tested and installed without ICU in $((SECONDS - start)) s"
