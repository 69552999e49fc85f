#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for another machine and
# runs the whole test suite and the demo there (under qemu-user, or on this
# x86_64 host itself for i386); checks that every program is built for that
# machine. Installs what is missing first; fails when any test fails, and
# lists every test skipped with its reason.
# Usage: scripts/test-cross.sh armhf|arm64|i386|riscv64 [--liblog] [--static-icu]
#   armhf: 32-bit ARMv7, where long, pointers and size_t have 32 bits
#   arm64: 64-bit ARM (AArch64), where they have 64 bits
#   i386: 32-bit x86 with Debian's default flags, where they have 32 bits;
#         then the LARGE checks that fit a 32-bit process, and older CPU
#         models under qemu-i386, each of which must get exactly the kernel
#         levels its features allow
#   riscv64: 64-bit RISC-V, the portable kernels; always against the static
#         ICU and GoogleTest built from Debian's sources (Debian 12 has no
#         riscv64 packages)
#   --liblog: log through the real Android log library for that machine
#             (VELTO_ANDROID_LIBLOG), which the log tests then read back
#   --static-icu: link the static, cut ICU that scripts/build-icu-static.sh
#             builds (once) into build/icu-static/ARCH, as an app without the
#             system's ICU does; the library must then need no ICU library
#   --liblog --static-icu: both, as on a device (the ARCH-device preset)
#   JOBS=N caps the parallel compile and test jobs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
start=$SECONDS
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

usage() {
  echo "usage: $0 armhf|arm64|i386|riscv64 [--liblog] [--static-icu]" >&2
  exit 2
}
[ $# -ge 1 ] || usage
arch="$1"
shift
liblog=false
static_icu=false
for option in "$@"; do
  case "$option" in
    --liblog) liblog=true ;;
    --static-icu) static_icu=true ;;
    *) usage ;;
  esac
done
case "$arch" in
  armhf)
    triple=arm-linux-gnueabihf qemu=qemu-arm elf_class=ELF32 machine='ARM'
    # The armhf presets build with NEON, so qemu must model a CPU that has it.
    export QEMU_CPU="${QEMU_CPU:-cortex-a15}"
    ;;
  arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 elf_class=ELF64 machine='AArch64' ;;
  i386) triple=i686-linux-gnu qemu='' elf_class=ELF32 machine='Intel 80386' ;;
  riscv64) triple=riscv64-linux-gnu qemu=qemu-riscv64 elf_class=ELF64 machine='RISC-V' ;;
  *) echo "$0: unknown architecture '$arch' (armhf, arm64, i386 or riscv64)" >&2; exit 2 ;;
esac
if [ $# -gt 0 ] && { [ "$arch" = i386 ] || [ "$arch" = riscv64 ]; }; then
  echo "$0: $arch has no $* build (riscv64 always links the static ICU)" >&2
  exit 2
fi
preset="$arch"
extra_packages=()
if $liblog; then
  extra_packages=(android-liblog-dev)
fi
if $liblog && $static_icu; then
  preset="$arch-device"
elif $liblog; then
  preset="$arch-liblog"
elif $static_icu; then
  preset="$arch-static-icu"
elif [ "$arch" = riscv64 ]; then
  static_icu=true
fi
build="$root/build/$preset"

"$root/scripts/install-deps-cross.sh" "$arch" "${extra_packages[@]}"
if $static_icu; then
  JOBS="$jobs" "$root/scripts/build-icu-static.sh" "$arch" "$root/build/icu-static/$arch"
fi
if [ "$arch" = riscv64 ]; then
  JOBS="$jobs" "$root/scripts/build-gtest-cross.sh" "$arch" "$root/build/gtest/$arch"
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

# Each test that did not run is listed with the reason it gave.
ctest_step "$preset-ctest" "$build" -j "$jobs"

if [ "$arch" = i386 ]; then
  # The levels this CPU runs, as the kernel tests name their instances.
  levels_of() {
    "$@" "$build/tests/Kernels_test" --gtest_list_tests --gtest_filter='EveryLevel/*' |
      sed -n 's/.*  # GetParam() = \([a-z0-9]*\)$/\1/p' | awk '!seen[$0]++' | tr '\n' ' ' |
      sed 's/ $//'
  }
  # Kernels_test and the other level tests above held each level this CPU
  # runs to the plain one; the suite ran at the one the CPU check chose.
  echo "$preset: kernel levels this CPU runs: $(levels_of)"
  # The large checks that a 32-bit process holds (texts past 2^31 bytes);
  # the others, past 2^32 units, say why they skip.
  ctest_step "$preset-large" "$build" -C Large -L LARGE
  # The CPU checks on CPUs without the later extensions, modelled by
  # qemu-i386: each must get exactly the levels its features allow. On two
  # of them tests run too, which they cannot if an instruction the CPU lacks
  # runs: pentium2 has no SSE at all (the kernel, search and string tests);
  # core2duo has SSSE3 without SSE4.1 and POPCNT, what a device that
  # Android's x86 ABI alone promises has (the kernel tests). pentium3 has
  # SSE without SSE2, Nehalem SSE4.2 and POPCNT.
  for model in "pentium2:portable" "pentium3:portable" "core2duo,-lm,-syscall:portable sse2" \
               "Nehalem-v1,-lm,-syscall:portable sse2 ssse3"; do
    cpu="${model%%:*}" want="${model#*:}"
    got="$(levels_of qemu-i386 -cpu "$cpu")"
    if [ "$got" != "$want" ]; then
      echo "$preset: a ${cpu%%,*} CPU gets the levels '$got', not '$want'" >&2
      exit 1
    fi
    programs=()
    case "$cpu" in
      pentium2) programs=(Kernels_test KernelSearch_test String_search_test) ;;
      core2duo*) programs=(Kernels_test) ;;
    esac
    for program in "${programs[@]+"${programs[@]}"}"; do
      qemu-i386 -cpu "$cpu" "$build/tests/$program" --gtest_brief=1 >/dev/null ||
        { echo "$preset: $program failed on a ${cpu%%,*} CPU (qemu-i386)" >&2; exit 1; }
    done
    echo "$preset: a ${cpu%%,*} CPU (qemu-i386) gets: $got${programs[0]+; ${programs[*]} pass on it}"
  done
fi

# The demo links the shared library as a user's program does; run it the way
# the toolchain file runs the tests, on its built-in sample and on a file
# with malformed UTF-8 (a byte that starts no sequence, a cut sequence, an
# encoded surrogate).
emulator=()
if [ -n "$qemu" ]; then
  emulator=("$qemu" -L "/usr/$triple" -E "LD_LIBRARY_PATH=/usr/$triple/lib")
fi
"${emulator[@]+"${emulator[@]}"}" "$build/examples/velto_demo" >"$velto_logs/$preset-demo.log"
malformed="$(mktemp)"
trap 'rm -f "$malformed"' EXIT
printf 'caf\xc3\xa9 \xff\xc3 \xed\xa0\x80 \xf0\x9f\x98\x80 end\n' >"$malformed"
"${emulator[@]+"${emulator[@]}"}" "$build/examples/velto_demo" "$malformed" >>"$velto_logs/$preset-demo.log"
echo "-- the demo ran${qemu:+ under $qemu} on its sample and on malformed UTF-8"

# ARM and 32-bit x86 bring their own runtime helpers; none of them may leak
# from the library.
"$root/scripts/check-exports.sh" "$build/common/libvelto_common.so"
echo "$preset: configured, built and tested in $((SECONDS - start)) s"
