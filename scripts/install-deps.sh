#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, when missing.
# Usage: scripts/install-deps.sh [extra-package ...]
set -euo pipefail

# The JDK is for the JNI bridge's tests, benchmark row and example only;
# python3 runs scripts/bench, doxygen checks the headers' documentation.
packages=(cmake make g++ pkg-config libicu-dev libgtest-dev libbenchmark-dev
          openjdk-17-jdk-headless python3 doxygen "$@")

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get="$(dirname "${BASH_SOURCE[0]}")/apt-get-waiting.sh"
"$apt_get" update -q
"$apt_get" install -y -q --no-install-recommends "${missing[@]}"
