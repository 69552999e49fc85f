#!/usr/bin/env bash
# Fails when a C or C++ file of the tree differs from what clang-format makes
# of it with the tree's .clang-format (Debian's clang-format-14, installed
# when missing). With --fix, reformats the files in place instead.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh" clang-format-14
# The tree's own sources (not build/, nor anything fetched beside it).
mapfile -t files < <(find common platform tests fuzz bench examples -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-format: no C or C++ file found under $root" >&2
  exit 1
fi
if [ "${1:-}" = --fix ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
mkdir -p "$root/build"
if ! clang-format-14 --dry-run --Werror "${files[@]}" 2>"$root/build/format.log"; then
  grep -E '^[^ ].*: (error|warning):' "$root/build/format.log" | cut -d: -f1 | LC_ALL=C sort -u |
    sed 's/^/not formatted: /'
  echo "scripts/check-format.sh --fix reformats them (the whole report: build/format.log)"
  exit 1
fi
echo "formatted: ${#files[@]} files as .clang-format says"
