#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for an ARM machine and
# runs the whole test suite and the demo under qemu-user; checks that every
# program is built for that machine. Installs what is missing first; fails
# when any test fails.
# Usage: scripts/test-cross.sh armhf|arm64 [--liblog|--static-icu]
#   armhf: 32-bit ARMv7, where long, pointers and size_t have 32 bits
#   arm64: 64-bit ARM (AArch64), where they have 64 bits
#   --liblog: log through the real Android log library for that machine
#             (VELTO_ANDROID_LIBLOG), which the log tests then read back
#   --static-icu: link the static, cut ICU that scripts/build-icu-static.sh
#             builds (once) into build/icu-static/ARCH, as an app without the
#             system's ICU does; the library must then need no ICU library
#   JOBS=N caps the parallel compile and test jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
start=$SECONDS
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ] ||
   { [ $# -eq 2 ] && [ "$2" != --liblog ] && [ "$2" != --static-icu ]; }; then
  echo "usage: $0 armhf|arm64 [--liblog|--static-icu]" >&2
  exit 2
fi
arch="$1"
case "$arch" in
  armhf)
    triple=arm-linux-gnueabihf qemu=qemu-arm elf_class=ELF32 machine='ARM'
    # The armhf presets build with NEON, so qemu must model a CPU that has it.
    export QEMU_CPU="${QEMU_CPU:-cortex-a15}"
    ;;
  arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 elf_class=ELF64 machine='AArch64' ;;
  *) echo "$0: unknown architecture '$arch' (armhf or arm64)" >&2; exit 2 ;;
esac
preset="$arch"
extra_packages=()
static_icu=false
if [ "${2:-}" = --liblog ]; then
  preset="$arch-liblog"
  extra_packages=(android-liblog-dev)
elif [ "${2:-}" = --static-icu ]; then
  preset="$arch-static-icu"
  static_icu=true
fi
build="$root/build/$preset"

"$root/scripts/install-deps-cross.sh" "$arch" "${extra_packages[@]}"
if $static_icu; then
  JOBS="$jobs" "$root/scripts/build-icu-static.sh" "$arch" "$root/build/icu-static/$arch"
fi

# Presets are read from the current directory.
cd "$root"
step "$preset-configure" "configuring build/$preset" cmake --preset "$preset"
step "$preset-build" "cross-building the library, the tests and the demo ($jobs jobs)" \
  cmake --build --preset "$preset" -j "$jobs"

# A host build that slipped through would pass the tests but prove nothing.
mapfile -t test_programs < <(find "$build/tests" -maxdepth 1 -type f -executable)
for binary in "$build/common/libvelto_common.so" "$build/examples/velto_demo" "${test_programs[@]}"; do
  header="$("$triple-readelf" -h "$binary")"
  if ! grep -q "Class: *$elf_class\$" <<<"$header" || ! grep -q "Machine: *$machine\$" <<<"$header"; then
    echo "$binary is not a $elf_class $machine binary" >&2
    exit 1
  fi
done
# Likewise a build that kept the stand-in log would not test the real one.
if [ ${#extra_packages[@]} -gt 0 ] &&
   ! "$triple-readelf" -d "$build/common/libvelto_common.so" | grep -q 'NEEDED.*\[liblog\.so'; then
  echo "$build/common/libvelto_common.so does not link liblog" >&2
  exit 1
fi

# The ICU inside the library, not the system's beside it.
if $static_icu && "$triple-readelf" -d "$build/common/libvelto_common.so" | grep 'NEEDED.*libicu'; then
  echo "$build/common/libvelto_common.so needs a shared ICU" >&2
  exit 1
fi

ctest_step "$preset-ctest" "$build" -j "$jobs"

# The demo links the shared library as a user's program does; run it the way
# the toolchain file runs the tests, on its built-in sample and on a file
# with malformed UTF-8 (a byte that starts no sequence, a cut sequence, an
# encoded surrogate).
emulator=("$qemu" -L "/usr/$triple" -E "LD_LIBRARY_PATH=/usr/$triple/lib")
"${emulator[@]}" "$build/examples/velto_demo" >"$velto_logs/$preset-demo.log"
malformed="$(mktemp)"
trap 'rm -f "$malformed"' EXIT
printf 'caf\xc3\xa9 \xff\xc3 \xed\xa0\x80 \xf0\x9f\x98\x80 end\n' >"$malformed"
"${emulator[@]}" "$build/examples/velto_demo" "$malformed" >>"$velto_logs/$preset-demo.log"
echo "-- the demo ran under $qemu on its sample and on malformed UTF-8"

# ARM brings its own runtime helpers; none of them may leak from the library.
"$root/scripts/check-exports.sh" "$build/common/libvelto_common.so"
echo "$preset: configured, built and tested in $((SECONDS - start)) s"
