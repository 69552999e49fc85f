# Cross-builds for 64-bit RISC-V Linux (riscv64, RV64GC: Android's riscv64),
# where long, pointers and size_t have 64 bits, and runs the test programs
# under qemu-riscv64. No vector level: the portable kernels.
#
#   cmake --preset riscv64    # or: -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake
#
# Needs Debian's g++-riscv64-linux-gnu and qemu-user. Debian 12 has no
# riscv64 libraries to install, so ICU and GoogleTest are built for it from
# Debian's sources (scripts/build-icu-static.sh riscv64,
# scripts/build-gtest-cross.sh riscv64) and named with ICU_ROOT and
# GTest_ROOT, as the riscv64 preset does; scripts/install-deps-riscv64.sh
# installs and builds them all.

set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VELTO_CROSS_TRIPLE riscv64-linux-gnu)
set(VELTO_CROSS_QEMU qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
