# Cross-builds for 32-bit x86 Linux (Debian's i386, Android's x86), where
# long, pointers and size_t have 32 bits, with Debian's default flags (i686:
# no SSE2 promised, so every x86 kernel level is chosen at run time). The
# test programs run on the x86_64 host itself, no emulator.
#
#   cmake --preset i386       # or: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
#
# Needs Debian's crossbuild-essential-i386, and the i386 libraries through
# multiarch (dpkg --add-architecture i386, then libicu-dev:i386 and
# libgtest-dev:i386); scripts/install-deps-i386.sh installs them.

set(CMAKE_SYSTEM_PROCESSOR i686)
set(VELTO_CROSS_TRIPLE i686-linux-gnu)
set(VELTO_CROSS_MULTIARCH i386-linux-gnu)
set(VELTO_CROSS_QEMU "")
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
