#!/usr/bin/env bash
# Builds the library and its tests on this machine and runs the whole suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" -j "$(nproc)"
ctest --test-dir "$root/build/default" --output-on-failure -j "$(nproc)"
"$root/scripts/check-exports.sh" "$root/build/default/common/libvelto_common.so"
