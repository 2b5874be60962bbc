# Windows 32-bit. Its wine is wine32:i386, which starts only on a kernel that
# runs i386 code; where it does not, the tests are built and not run, and it
# is not installed.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CONTO_TRIPLET i686-w64-mingw32)
set(CONTO_MACHINE pei-i386)
set(CONTO_PACKAGES g++-mingw-w64-i686-posix)
set(CONTO_WINE_PROGRAM wine)
include(${CMAKE_CURRENT_LIST_DIR}/../windows-cross.cmake)
