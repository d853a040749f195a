# Cross-building for 32-bit ARM (armhf: ARMv7, hard-float) with Debian's
# g++-arm-linux-gnueabihf; the built programs and tests run under qemu-arm (Debian's
# qemu-user), named explicitly as for aarch64. The compiler has no unsigned __int128:
# the integer arithmetic takes the two-limb class (lib/wide_int.h).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf)
# GCC notes that the passing of some arguments changed in GCC 7.1; every part of this
# build comes from the one compiler.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
