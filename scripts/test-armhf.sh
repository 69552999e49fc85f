#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for 32-bit ARMv7 (armhf),
# where long, pointers and size_t have 32 bits, and runs the whole test
# suite under qemu-arm. Installs what is missing first; fails when any test
# fails.
# Usage: scripts/test-armhf.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/armhf"
jobs="${JOBS:-$(nproc)}"
start=$SECONDS
# The preset builds with NEON, so qemu must model a CPU that has it.
export QEMU_CPU="${QEMU_CPU:-cortex-a15}"

"$root/scripts/install-deps-armhf.sh"

# Presets are read from the current directory.
cd "$root"
cmake --preset armhf >/dev/null
cmake --build --preset armhf -j "$jobs"

# A host build that slipped through would pass the tests but prove nothing.
mapfile -t test_programs < <(find "$build/tests" -maxdepth 1 -type f -executable)
for binary in "$build/common/libvelto_common.so" "$build/examples/velto_demo" "${test_programs[@]}"; do
  header="$(arm-linux-gnueabihf-readelf -h "$binary")"
  if ! grep -q 'Class: *ELF32' <<<"$header" || ! grep -q 'Machine: *ARM' <<<"$header"; then
    echo "$binary is not a 32-bit ARM binary" >&2
    exit 1
  fi
done

ctest --preset armhf -j "$jobs" --no-tests=error

# The demo links the shared library as a user's program does; run it the way
# the toolchain file runs the tests, on its built-in sample and on a file
# with malformed UTF-8 (a byte that starts no sequence, a cut sequence, an
# encoded surrogate).
emulator=(qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
"${emulator[@]}" "$build/examples/velto_demo"
malformed="$(mktemp)"
trap 'rm -f "$malformed"' EXIT
printf 'caf\xc3\xa9 \xff\xc3 \xed\xa0\x80 \xf0\x9f\x98\x80 end\n' >"$malformed"
"${emulator[@]}" "$build/examples/velto_demo" "$malformed"

# ARM brings its own runtime helpers; none of them may leak from the library.
"$root/scripts/check-exports.sh" "$build/common/libvelto_common.so"
echo "armhf: configured, built and tested in $((SECONDS - start)) s"
