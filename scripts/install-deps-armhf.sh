#!/usr/bin/env bash
# Installs what the 32-bit ARMv7 (armhf) cross build and its qemu test run
# need on Debian, when missing: the cross compiler, qemu-user, and ICU and
# GoogleTest for armhf through multiarch, plus the extra armhf packages
# named (android-liblog-dev for scripts/test-liblog.sh armhf).
# Usage: scripts/install-deps-armhf.sh [extra-package ...]
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/install-deps-cross.sh" armhf "$@"
