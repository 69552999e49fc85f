#!/usr/bin/env bash
# Installs libvelto_common the way README.md's "Installing and using the
# library" section says, by running every `sh` block of that section exactly
# as it stands in a copy of the source tree, with HOME pointing to a scratch
# directory (the section installs into "$HOME/velto"), then checks the
# install as a user meets it: the installed files, the exported symbols, the
# language-level check, and the consumer examples built and run against it
# through the CMake package and pkg-config (as the README does, and with the
# pkg-config Makefile), plus the add_subdirectory consumer built from the
# sources.
# Usage: scripts/test-install.sh [work-dir]   (default: a temporary directory,
#        removed afterwards; a given work-dir is kept for inspection;
#        JOBS=N caps the parallel jobs of the builds beside the README's)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

if [ $# -gt 0 ]; then
  mkdir -p "$1"
  work="$(cd "$1" && pwd)"
else
  work="$(mktemp -d "${TMPDIR:-/tmp}/velto-install-test.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
fi
source_copy="$work/source"
jobs="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

section() { printf '\n== test-install: %s\n' "$*"; }
fail() { printf 'test-install: FAILED: %s\n' "$*" >&2; exit 1; }

section "dependencies (cmake, g++, make, pkg-config, ICU)"
"$root/scripts/install-deps.sh"

section "the README's install commands"
# The sh blocks of the section, in order; any other block is left alone.
commands="$(awk '
  /^## / { in_section = ($0 == "## Installing and using the library") }
  in_section && /^```/ { if (in_block) { in_block = 0; next } if ($0 == "```sh") { in_block = 1; next } }
  in_section && in_block { print }
' "$root/README.md")"
[ -n "$commands" ] || fail "README.md has no sh block under \"Installing and using the library\""
grep -qF '"$HOME/velto"' <<<"$commands" || fail "the README's commands no longer install into \"\$HOME/velto\""
printf '%s\n' "$commands"
# A copy of the sources, as a fresh clone has them: the README's build
# directories land there, not in this tree.
home="$work/home"
prefix="$home/velto"
rm -rf "$source_copy" "$home"
mkdir -p "$source_copy" "$home"
tar -C "$root" --exclude=./build --exclude=./.git -cf - . | tar -C "$source_copy" -xf -
# Run as they stand (sudo too, where one is shown); the user's shell may have
# no PKG_CONFIG_PATH: the commands must set it.
run_readme_commands() {
  (cd "$source_copy" && env -u PKG_CONFIG_PATH HOME="$home" \
    bash -euo pipefail -x -c "$commands")
}
step install-readme "running them in a copy of the tree, HOME=$home" run_readme_commands ||
  fail "a command of README.md's install section failed"
# The build was configured for the default prefix and installed elsewhere
# with --prefix: nothing may go to the configured one, nor be remembered.
configured_prefix=/usr/local
if find "$source_copy/build/release" -name 'libvelto_common_testing*' | grep .; then
  fail "the build with VELTO_BUILD_TESTS=OFF made the test-only archive"
fi
manifest="$source_copy/build/release/install_manifest.txt"
[ -s "$manifest" ] || fail "no install manifest in build/release"
if grep -v "^$prefix/" "$manifest"; then
  fail "the install wrote outside the prefix given"
fi

section "installed headers: the public ones, under velto/, and nothing else"
expected_headers="velto/common/Export.h
velto/common/Jni.h
velto/common/RegularExpression.h
velto/common/SharedRegex.h
velto/common/String.h
velto/common/String16.h
velto/common/StringIterator.h
velto/common/UTFConversionUtil.h
velto/common/Version.h"
installed_headers="$(cd "$prefix/include" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)"
if [ "$installed_headers" != "$expected_headers" ]; then
  diff <(echo "$expected_headers") <(echo "$installed_headers") || true
  fail "the installed headers differ from the public set (left: expected)"
fi
# Every #include "..." in an installed header must resolve inside the install.
for header in $installed_headers; do
  dir="$(dirname "$prefix/include/$header")"
  for included in $(sed -n 's/^#include "\(.*\)"/\1/p' "$prefix/include/$header"); do
    [ -f "$dir/$included" ] || fail "$header includes \"$included\", which is not installed"
  done
done

section "the licence text"
cmp -s "$root/LICENSE" "$prefix/share/licenses/velto_common/LICENSE" ||
  fail "share/licenses/velto_common/LICENSE is missing or differs from LICENSE"

section "shared library, SONAME and exported symbols"
library="$(find "$prefix" -name 'libvelto_common.so.*.*.*' -type f | head -n 1)"
[ -n "$library" ] || fail "no versioned libvelto_common.so.X.Y.Z installed"
libdir="$(dirname "$library")"
[ -L "$libdir/libvelto_common.so" ] || fail "no libvelto_common.so link for the linker"
[ ! -e "$libdir/libvelto_common_testing.a" ] || fail "the test-only static archive was installed"
major="$(sed -n 's/^#define VELTO_COMMON_VERSION_MAJOR \([0-9]*\)$/\1/p' "$prefix/include/velto/common/Version.h")"
soname="$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')"
[ "$soname" = "libvelto_common.so.$major" ] || fail "SONAME is '$soname', expected libvelto_common.so.$major"
"$root/scripts/check-exports.sh" "$library"

section "CMake package: exported target"
package_dir="$libdir/cmake/velto_common"
for file in velto_commonConfig.cmake velto_commonConfigVersion.cmake velto_commonTargets.cmake; do
  [ -f "$package_dir/$file" ] || fail "$package_dir/$file is missing"
done
if grep -nE 'velto_common_objects|velto_common_testing' "$package_dir"/*.cmake; then
  fail "the exported package names the library's internal targets"
fi
if grep -nF -e "$root" -e "$source_copy" -e "$configured_prefix" "$package_dir"/*.cmake \
  "$libdir/pkgconfig/velto_common.pc"; then
  fail "the installed package files name the source or build tree, or the configured prefix"
fi
# The package file states what applies to this build, not a constant condition.
if grep -nEi '^[[:space:]]*(else)?if[[:space:]]*\([[:space:]]*(ON|OFF|TRUE|FALSE|YES|NO|[01])[[:space:]]*\)' \
  "$package_dir/velto_commonConfig.cmake"; then
  fail "velto_commonConfig.cmake tests a constant"
fi

# The consumer must run with the library from the scratch prefix, not with a
# copy installed elsewhere on the machine.
check_links_installed_library() {
  local program="$1" loaded
  loaded="$(ldd "$program" | sed -n 's/^[[:space:]]*libvelto_common\.so[^ ]* => \([^ ]*\) .*/\1/p')"
  [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$library")" ] ||
    fail "$program does not load $library: $(ldd "$program" | grep velto || true)"
}

section "the README's consumers load the installed library"
for program in build/consumer/velto_consumer build/velto_consumer; do
  check_links_installed_library "$source_copy/$program"
done

# The JDK, for the JNI bridge's <jni.h> and the JNI example below.
javac_path="$(command -v javac || true)"
jdk=
if [ -n "$javac_path" ]; then jdk="$(dirname "$(dirname "$(readlink -f "$javac_path")")")"; fi

# Version.h holds only macros, which any language level may test.
section "the public headers below C++17: one clear error"
for header in $(grep -vx 'velto/common/Version.h' <<<"$installed_headers"); do
  include_flags=(-I"$prefix/include")
  if [ "$header" = velto/common/Jni.h ]; then
    # It needs the user's <jni.h>; without a JDK there is nothing to check.
    [ -n "$jdk" ] || continue
    include_flags+=(-I"$jdk/include" -I"$jdk/include/linux")
  fi
  c++ -std=c++17 -fsyntax-only -x c++ "${include_flags[@]}" - <<<"#include <$header>" ||
    fail "$header does not compile as C++17"
  if errors="$(c++ -std=c++14 -fsyntax-only -x c++ "${include_flags[@]}" - 2>&1 <<<"#include <$header>")"; then
    fail "$header compiles as C++14"
  fi
  first_error="$(grep -m1 'error' <<<"$errors" || true)"
  grep -q 'needs C++17 or later' <<<"$first_error" ||
    fail "$header as C++14 does not first say it needs C++17: $first_error"
done

section "consumer through pkg-config and examples/consumer/pkgconfig/Makefile"
mkdir -p "$work/consumer-pkgconfig"
step install-pkgconfig-make "building it" \
  env PKG_CONFIG_PATH="$libdir/pkgconfig${PKG_CONFIG_PATH:+:$PKG_CONFIG_PATH}" \
  make -C "$work/consumer-pkgconfig" -f "$root/examples/consumer/pkgconfig/Makefile" \
  velto_consumer
check_links_installed_library "$work/consumer-pkgconfig/velto_consumer"
"$work/consumer-pkgconfig/velto_consumer"

section "consumer through add_subdirectory"
step install-subdirectory-configure "configuring it" \
  cmake -S "$root/examples/consumer/subdirectory" -B "$work/consumer-subdirectory" \
  -DVELTO_COMMON_SOURCE_DIR="$root"
step install-subdirectory-build "building it ($jobs jobs)" \
  cmake --build "$work/consumer-subdirectory" -j "$jobs"
# Only what a user's program needs is built from the sources: no test code.
if find "$work/consumer-subdirectory" -name 'libvelto_common_testing*' | grep .; then
  fail "the add_subdirectory build made the test-only archive"
fi
"$work/consumer-subdirectory/velto_consumer"

# The header-only JNI bridge from the install: the example's JNI library
# built through pkg-config, loaded by its Java class.
if [ -n "$jdk" ]; then
  section "JNI example against the installed <velto/common/Jni.h>"
  mkdir -p "$work/consumer-jni"
  # shellcheck disable=SC2046  # pkg-config's flags are meant to split.
  g++ -std=c++17 -Wall -Wextra -shared -fPIC -o "$work/consumer-jni/libvelto_jni_example.so" \
    -I"$jdk/include" -I"$jdk/include/linux" "$root/examples/jni/words_jni.cpp" \
    $(PKG_CONFIG_PATH="$libdir/pkgconfig" pkg-config --cflags --libs velto_common) \
    -Wl,-rpath,"$libdir"
  "$javac_path" -d "$work/consumer-jni" "$root/examples/jni/VeltoWords.java"
  # The JVM decodes its arguments in the locale's charset: the README runs
  # the example with a UTF-8 one, and so does this check.
  words="$(LC_ALL=C.UTF-8 "$jdk/bin/java" -cp "$work/consumer-jni" -Djava.library.path="$work/consumer-jni" \
    VeltoWords 'a' $'\xF0\x9F\x98\x80' 'b')"
  [ "$words" = $'a (1 units)\n\xF0\x9F\x98\x80 (2 units)\nb (1 units)' ] ||
    fail "the JNI example printed: $words"
else
  section "JNI example skipped: no javac (install openjdk-17-jdk-headless)"
fi

printf '\ntest-install: install, package files and all three consumers OK\n'
