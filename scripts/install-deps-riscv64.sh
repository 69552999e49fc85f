#!/usr/bin/env bash
# Installs what the 64-bit RISC-V (riscv64) cross build and its qemu test run
# need on Debian, when missing: the cross compiler and qemu-user; then, since
# Debian 12 has no riscv64 libraries, builds ICU (static and cut, from
# Debian's ICU source) and GoogleTest (from Debian's googletest sources) for
# riscv64 into build/icu-static/riscv64 and build/gtest/riscv64, once.
# Usage: scripts/install-deps-riscv64.sh   (JOBS=N caps the parallel compile jobs)
set -euo pipefail
scripts="$(dirname "${BASH_SOURCE[0]}")"
"$scripts/install-deps-cross.sh" riscv64
"$scripts/build-icu-static.sh" riscv64
"$scripts/build-gtest-cross.sh" riscv64
