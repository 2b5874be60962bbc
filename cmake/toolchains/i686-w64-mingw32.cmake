# Windows 32-bit (x86): Debian's MinGW-w64 with POSIX threads, which GoogleTest
# uses. CTest runs the tests under wine's 32-bit half (wine32:i386, which
# keeps its loader in /usr/lib/wine) where it starts. It does not on a kernel
# that runs no i386 code, as this project's machines have: there the tests
# are built and not run (tests/), and wine32 is not installed, since wine64
# would then set up its 32-bit half in every new prefix, through qemu-i386
# where binfmt_misc offers it, for many minutes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CONTO_TRIPLET i686-w64-mingw32)
set(CONTO_DEBIAN_ARCH "")
set(CONTO_PACKAGES g++-mingw-w64-i686-posix)
set(CONTO_QEMU "")
set(CMAKE_C_COMPILER ${CONTO_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CONTO_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CONTO_TRIPLET}-windres)
find_program(CONTO_WINE NAMES wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(CONTO_WINE)
  execute_process(COMMAND ${CONTO_WINE} --version RESULT_VARIABLE wine_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(wine_status EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_WINE})
  endif()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
