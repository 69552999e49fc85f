#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for 32-bit ARMv7 (armhf),
# where long, pointers and size_t have 32 bits, and runs the whole test
# suite and the demo under qemu-arm. Installs what is missing first; fails
# when any test fails.
# Usage: scripts/test-armhf.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/test-cross.sh" armhf
