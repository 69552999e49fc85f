# Cross-builds for 64-bit ARM Linux (AArch64, Android's arm64-v8a), where
# long, pointers and size_t have 64 bits, and runs the test programs under
# qemu-aarch64.
#
#   cmake --preset arm64      # or: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
#
# Needs Debian's crossbuild-essential-arm64 and qemu-user, and the arm64
# libraries through multiarch (dpkg --add-architecture arm64, then
# libicu-dev:arm64 and libgtest-dev:arm64); scripts/install-deps-arm64.sh
# installs them.

set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VELTO_CROSS_TRIPLE aarch64-linux-gnu)
set(VELTO_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
