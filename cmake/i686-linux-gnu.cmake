# Cross-building for 32-bit x86 (i386) with Debian's g++-i686-linux-gnu. An x86-64
# machine runs the programs and tests itself (libc6-i386 and lib32stdc++6 are there), so
# there is no emulator. The x87 is there, so Extended is the processor's; but double is
# evaluated on the x87 too, with extra precision, and a long is 32 bits.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/i686-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
