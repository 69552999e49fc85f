#!/usr/bin/env bash
# Cross-builds the library, its tests and the demo for 32-bit x86 (Debian's
# i386 with its default flags: i686, no SSE2 promised; Android's x86), where
# long, pointers and size_t have 32 bits, and runs them on this x86_64 host
# itself: the whole suite at the level the CPU check chooses (its kernel
# tests hold every level this CPU runs to the plain one), the LARGE checks
# that fit a 32-bit process, and under qemu-i386 older CPU models (without
# SSE; without SSE2; with SSSE3 but without SSE4.1 and POPCNT, as Android's
# x86 ABI promises; with SSE4.2), each of which must get exactly the levels
# it runs. Installs what is missing first; fails when any test fails, and
# lists every test skipped with its reason.
# Usage: scripts/test-i386.sh   (JOBS=N caps the parallel compile and test jobs)
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/test-cross.sh" i386
