#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, when missing.
# Usage: scripts/install-deps.sh [extra-package ...]
#   apt's output goes to build/logs/apt.log (printed if it fails);
#   VELTO_VERBOSE=1 prints it instead.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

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

export DEBIAN_FRONTEND=noninteractive
apt_get="$root/scripts/apt-get-waiting.sh"
install() {
  "$apt_get" update -q
  "$apt_get" install -y -q --no-install-recommends "${missing[@]}"
}
step apt "installing ${#missing[@]} Debian packages (${missing[*]})" install
