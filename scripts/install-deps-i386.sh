#!/usr/bin/env bash
# Installs what the 32-bit x86 (i386) cross build and its test run need on
# Debian, when missing: the cross compiler, and ICU and GoogleTest for i386
# through multiarch (the programs run on the x86_64 host itself).
# Usage: scripts/install-deps-i386.sh
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/install-deps-cross.sh" i386 "$@"
