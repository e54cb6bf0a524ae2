# Windows on x86-64, cross-built with Debian's MinGW-w64 (its POSIX-threads flavour, which
# has std::thread) and run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
# GoogleTest builds with the C compiler as well.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is linked statically, the tests too, so that none needs a DLL of the
# compiler's beside it: each .exe runs on its own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(VANTLE_WINE wine REQUIRED)
find_program(VANTLE_WINESERVER wineserver REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh)

# Test programs are asked for their tests when the tests run, under the test preset's Wine
# prefix, rather than by the build, where Wine would make a prefix in the home directory.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
