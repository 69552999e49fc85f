#!/usr/bin/env bash
# Fails when the shared library exports anything but the velto classes and
# what the C++ runtime needs (template instantiations of std:: are allowed
# only where a velto signature needs them).
# Usage: scripts/check-exports.sh path/to/libvelto_common.so
set -euo pipefail
library="$1"

unexpected=$(nm -D --defined-only "$library" | awk '{print $3}' | c++filt |
  grep -vE '^(velto::|typeinfo (name )?for velto::|vtable for velto::|std::hash<velto::|_init$|_fini$|_edata$|_end$|__bss_start$)' || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols in $library:"
  echo "$unexpected"
  exit 1
fi
if nm -D --defined-only "$library" | awk '{print $3}' | c++filt | grep -q '^velto::platform::'; then
  echo "the platform layer leaks from $library"
  exit 1
fi
echo "exported surface of $(basename "$library"): velto symbols only"
