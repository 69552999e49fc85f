#!/usr/bin/env bash
# The armhf cross build against a static ICU cut to what the library needs,
# built from Debian's ICU source (scripts/build-icu-static.sh, once), with the
# whole suite and the demo under qemu-arm.
# Usage: scripts/test-armhf-static-icu.sh   (JOBS=N caps the parallel jobs)
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/test-cross.sh" armhf --static-icu
