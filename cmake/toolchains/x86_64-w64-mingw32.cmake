# Debian's MinGW-w64 with POSIX threads, which GoogleTest uses. CTest runs
# the tests under CONTO_WINE_PROGRAM where it is installed (Debian keeps it
# in /usr/lib/wine). Windows has no Debian architecture: no .deb.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CONTO_TRIPLET x86_64-w64-mingw32)
set(CONTO_PACKAGES g++-mingw-w64-x86-64-posix wine64)
set(CONTO_WINE_PROGRAM wine64)
set(CMAKE_C_COMPILER ${CONTO_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CONTO_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${CONTO_TRIPLET}-windres)
find_program(CONTO_WINE ${CONTO_WINE_PROGRAM} PATHS /usr/lib/wine)
if(CONTO_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CONTO_WINE})
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cross.cmake)
