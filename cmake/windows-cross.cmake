# What the Windows toolchains share, after each has set CONTO_TRIPLET and
# CONTO_WINE_PROGRAM: Debian's MinGW-w64 with POSIX threads, which GoogleTest
# uses, and CTest running the tests under that wine where it is installed
# (Debian keeps it in /usr/lib/wine) and starts.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${CONTO_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CONTO_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CONTO_TRIPLET}-windres)
find_program(CONTO_WINE ${CONTO_WINE_PROGRAM} PATHS /usr/lib/wine)
if(CONTO_WINE)
  execute_process(COMMAND ${CONTO_WINE} --version RESULT_VARIABLE wine_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(wine_status EQUAL 0)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_WINE})
  endif()
endif()
# A Windows program is no ELF file: static alone.
set(CONTO_STATIC_PIE OFF)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
