#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for 64-bit ARM (arm64,
# AArch64: Android's arm64-v8a), where long, pointers and size_t have 64
# bits, and runs the whole test suite and the demo under qemu-aarch64.
# Installs what is missing first; fails when any test fails.
# Usage: scripts/test-arm64.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/test-cross.sh" arm64
