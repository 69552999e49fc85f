# What the Debian cross toolchain files beside this one share; not a
# toolchain file of its own. The including file sets VELTO_CROSS_TRIPLE
# (the cross compiler's prefix: arm-linux-gnueabihf, aarch64-linux-gnu,
# i686-linux-gnu, riscv64-linux-gnu) and VELTO_CROSS_QEMU (the qemu-user
# program for that machine, empty where the host runs its programs) first,
# and VELTO_CROSS_MULTIARCH where Debian's library directory is named
# otherwise (i386-linux-gnu for i686-linux-gnu).

set(CMAKE_SYSTEM_NAME Linux)

# The cross compiler's own libc and libstdc++ live here.
set(VELTO_CROSS_ROOT /usr/${VELTO_CROSS_TRIPLE})

# A missing cross compiler is named with the Debian package that brings it.
find_program(VELTO_CROSS_CXX ${VELTO_CROSS_TRIPLE}-g++)
if(NOT VELTO_CROSS_CXX)
  if(VELTO_CROSS_TRIPLE STREQUAL "arm-linux-gnueabihf")
    set(velto_debian_arch armhf)
  elseif(VELTO_CROSS_TRIPLE STREQUAL "aarch64-linux-gnu")
    set(velto_debian_arch arm64)
  elseif(VELTO_CROSS_TRIPLE STREQUAL "i686-linux-gnu")
    set(velto_debian_arch i386)
  elseif(VELTO_CROSS_TRIPLE STREQUAL "riscv64-linux-gnu")
    message(FATAL_ERROR "The cross compiler riscv64-linux-gnu-g++ was not found. Debian: "
      "apt-get install g++-riscv64-linux-gnu qemu-user (bash scripts/install-deps-riscv64.sh "
      "installs it and builds ICU and GoogleTest for riscv64).")
  else()
    set(velto_debian_arch "<architecture>")
  endif()
  message(FATAL_ERROR "The cross compiler ${VELTO_CROSS_TRIPLE}-g++ was not found. Debian: "
    "apt-get install crossbuild-essential-${velto_debian_arch} qemu-user "
    "(bash scripts/install-deps-cross.sh ${velto_debian_arch} installs it with the "
    "${velto_debian_arch} ICU and GoogleTest).")
endif()
set(CMAKE_C_COMPILER ${VELTO_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VELTO_CROSS_CXX})

# Debian's multiarch puts the target's libraries in /usr/lib/<triple> (and
# their CMake packages in .../cmake) beside the host's, with shared headers
# in /usr/include. The library architecture makes every find_* look in the
# target's directories, never in the x86_64 ones; BOTH lets the search
# reach them, since they lie outside the cross root.
if(NOT VELTO_CROSS_MULTIARCH)
  set(VELTO_CROSS_MULTIARCH ${VELTO_CROSS_TRIPLE})
endif()
set(CMAKE_LIBRARY_ARCHITECTURE ${VELTO_CROSS_MULTIARCH})
set(CMAKE_FIND_ROOT_PATH ${VELTO_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# ctest and gtest_discover_tests run every target program through this.
# -L makes qemu take the dynamic loader from the cross root; the library
# path then keeps libc and libstdc++ from that same root, so loader and libc
# come from one glibc build (the multiarch libc6 of the target, which ICU
# pulls in, may be a different Debian revision). ICU still comes from
# multiarch.
# Without an emulator (i386 on an x86_64 host) the programs run directly,
# on the target's loader and libraries from multiarch.
if(VELTO_CROSS_QEMU)
  find_program(VELTO_QEMU NAMES ${VELTO_CROSS_QEMU} ${VELTO_CROSS_QEMU}-static)
  if(NOT VELTO_QEMU)
    set(VELTO_QEMU ${VELTO_CROSS_QEMU})
  endif()
  set(CMAKE_CROSSCOMPILING_EMULATOR
    "${VELTO_QEMU};-L;${VELTO_CROSS_ROOT};-E;LD_LIBRARY_PATH=${VELTO_CROSS_ROOT}/lib")
endif()
