#!/usr/bin/env bash
# Installs what a cross build for another Debian architecture and its qemu
# test run need, when missing: the cross compiler, qemu-user, and ICU and
# GoogleTest for that architecture through multiarch, plus any extra
# packages named (for that architecture too). Does nothing when all is there.
# riscv64, which Debian 12 has no packages for, gets the cross compiler,
# qemu-user and the sources that scripts/build-icu-static.sh and
# scripts/build-gtest-cross.sh build its ICU and GoogleTest from.
# Usage: scripts/install-deps-cross.sh ARCH [extra-package ...]
#        (ARCH: a Debian architecture, such as armhf, arm64 or i386; or riscv64)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=lib/steps.sh
. "$root/scripts/lib/steps.sh"

if [ $# -lt 1 ]; then
  echo "usage: $0 ARCH [extra-package ...]" >&2
  exit 2
fi
readonly arch="$1"
shift
multiarch=true
if [ "$arch" = riscv64 ]; then
  multiarch=false
  if [ $# -gt 0 ]; then
    echo "$0: no riscv64 packages to install ($*): Debian 12 has none" >&2
    exit 2
  fi
  # dpkg-dev unpacks ICU's source package.
  packages=(cmake make g++-riscv64-linux-gnu qemu-user googletest dpkg-dev)
else
  packages=(cmake make "crossbuild-essential-$arch" qemu-user "libicu-dev:$arch" "libgtest-dev:$arch")
fi
for extra in "$@"; do
  packages+=("$extra:$arch")
done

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
if $multiarch && [ "$native_arch" != "$arch" ] && ! grep -qx "$arch" <<<"$foreign_archs"; then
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

# The libraries for $arch must have the very version of their native twins
# (Multi-Arch: same); naming the installed native ones too lets apt move
# both to the same version in one step.
for package in "${missing[@]}"; do
  case "$package" in
    *":$arch")
      native="${package%":$arch"}:$native_arch"
      if is_installed "$native"; then
        missing+=("$native")
      fi
      ;;
  esac
done

apt_get="$root/scripts/apt-get-waiting.sh"
install() {
  "$apt_get" update -q
  "$apt_get" install -y -q --no-install-recommends "${missing[@]}"
}
step "apt-$arch" "installing ${#missing[@]} Debian packages for $arch (${missing[*]})" install
