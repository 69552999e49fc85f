#!/usr/bin/env bash
# Installs what the 32-bit ARMv7 (armhf) cross build and its qemu test run
# need on Debian, when missing: the cross compiler, qemu-user, and ICU and
# GoogleTest for armhf through multiarch. Does nothing when all is there.
# Usage: scripts/install-deps-armhf.sh
set -euo pipefail

readonly arch=armhf
packages=(cmake make crossbuild-essential-armhf qemu-user "libicu-dev:$arch" "libgtest-dev:$arch")

if [ "$(id -u)" -ne 0 ]; then
  SUDO=sudo
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

native_arch="$(dpkg --print-architecture)"
foreign_archs="$(dpkg --print-foreign-architectures)"
if [ "$native_arch" != "$arch" ] && ! grep -qx "$arch" <<<"$foreign_archs"; then
  echo "adding the $arch architecture to dpkg"
  $SUDO dpkg --add-architecture "$arch"
fi

missing=()
for package in "${packages[@]}"; do
  is_installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# The armhf ICU and GoogleTest packages must have the very version of their
# native twins (Multi-Arch: same); naming the native ones too lets apt move
# both to the same version in one step.
for native in "libicu-dev:$native_arch" "libgtest-dev:$native_arch"; do
  if is_installed "$native"; then
    missing+=("$native")
  fi
done

echo "installing: ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
