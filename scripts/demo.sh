#!/usr/bin/env bash
# Builds the library and runs the demo, on the built-in sample or on a file.
# Usage: scripts/demo.sh [file.txt]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh"
cmake --preset default -S "$root" >/dev/null
cmake --build "$root/build/default" --target velto_demo -j "$(nproc)"
"$root/build/default/examples/velto_demo" "$@"
