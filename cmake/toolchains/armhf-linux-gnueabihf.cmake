# Cross-builds for 32-bit ARMv7 hard-float Linux, where long, pointers and
# size_t have 32 bits, and runs the test programs under qemu-user.
#
#   cmake --preset armhf      # or: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/armhf-linux-gnueabihf.cmake
#
# Needs Debian's crossbuild-essential-armhf and qemu-user, and the armhf
# libraries through multiarch (dpkg --add-architecture armhf, then
# libicu-dev:armhf and libgtest-dev:armhf); scripts/install-deps-armhf.sh
# installs them.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)

set(VELTO_ARMHF_TRIPLE arm-linux-gnueabihf)
# The cross compiler's own libc and libstdc++ live here.
set(VELTO_ARMHF_CROSS_ROOT /usr/${VELTO_ARMHF_TRIPLE})

set(CMAKE_C_COMPILER ${VELTO_ARMHF_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTO_ARMHF_TRIPLE}-g++)

# Debian's multiarch puts the armhf libraries in /usr/lib/arm-linux-gnueabihf
# (and their CMake packages in .../cmake) beside the host's, with shared
# headers in /usr/include. The library architecture makes every find_* look
# in those armhf directories, never in the x86_64 ones; BOTH lets the search
# reach them, since they lie outside the cross root.
set(CMAKE_LIBRARY_ARCHITECTURE ${VELTO_ARMHF_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${VELTO_ARMHF_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# ctest and gtest_discover_tests run every armhf program through this.
# -L makes qemu take the dynamic loader from the cross root; the library
# path then keeps libc and libstdc++ from that same root, so loader and libc
# come from one glibc build (the multiarch libc6:armhf, which ICU pulls in,
# may be a different Debian revision). ICU still comes from multiarch.
find_program(VELTO_QEMU_ARM NAMES qemu-arm qemu-arm-static)
if(NOT VELTO_QEMU_ARM)
  set(VELTO_QEMU_ARM qemu-arm)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
  "${VELTO_QEMU_ARM};-L;${VELTO_ARMHF_CROSS_ROOT};-E;LD_LIBRARY_PATH=${VELTO_ARMHF_CROSS_ROOT}/lib")
