#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for 64-bit RISC-V
# (riscv64, RV64GC), where long, pointers and size_t have 64 bits and the
# portable kernels run, and runs the whole test suite and the demo under
# qemu-riscv64. Debian 12 has no riscv64 libraries, so ICU (static, cut) and
# GoogleTest are built for it once from Debian's sources, into
# build/icu-static/riscv64 and build/gtest/riscv64. Installs what is missing
# first; fails when any test fails, and lists every test skipped with its
# reason.
# Usage: scripts/test-riscv64.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/test-cross.sh" riscv64
