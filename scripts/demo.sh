#!/usr/bin/env bash
# Builds the library and runs the demo, on the built-in sample or on a file.
# Usage: scripts/demo.sh [file.txt]   (build output: build/logs/, printed on failure)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

"$root/scripts/install-deps.sh"
step default-configure "configuring build/default" cmake --preset default -S "$root"
step demo-build "building the library and the demo" \
  cmake --build "$root/build/default" --target velto_demo -j "$(nproc)"
"$root/build/default/examples/velto_demo" "$@"
