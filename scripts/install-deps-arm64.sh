#!/usr/bin/env bash
# Installs what the 64-bit ARM (arm64) cross build and its qemu test run
# need on Debian, when missing: the cross compiler, qemu-user, and ICU and
# GoogleTest for arm64 through multiarch, plus the extra arm64 packages named.
# Usage: scripts/install-deps-arm64.sh [extra-package ...]
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/install-deps-cross.sh" arm64 "$@"
