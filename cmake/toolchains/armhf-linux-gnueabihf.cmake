# Cross-builds for 32-bit ARMv7 hard-float Linux, where long, pointers and
# size_t have 32 bits, and runs the test programs under qemu-arm.
#
#   cmake --preset armhf      # or: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf-linux-gnueabihf.cmake
#
# Needs Debian's crossbuild-essential-armhf and qemu-user, and the armhf
# libraries through multiarch (dpkg --add-architecture armhf, then
# libicu-dev:armhf and libgtest-dev:armhf); scripts/install-deps-armhf.sh
# installs them.

set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VELTO_CROSS_TRIPLE arm-linux-gnueabihf)
set(VELTO_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
