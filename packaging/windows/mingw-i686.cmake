# Cross-compiling for 32-bit Windows with Debian's MinGW-w64 (posix thread model).
# Used by `bash build.sh windows` with the Qt that packaging/windows/build-qt.sh builds:
#   cmake -DCMAKE_TOOLCHAIN_FILE=packaging/windows/mingw-i686.cmake -DCMAKE_PREFIX_PATH=<Qt> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)

# Libraries and headers from the MinGW sysroot, Qt from the prefix given; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
