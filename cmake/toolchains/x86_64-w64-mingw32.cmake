# Windows x86-64. Windows has no Debian architecture: no .deb.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CONTO_TRIPLET x86_64-w64-mingw32)
set(CONTO_MACHINE pei-x86-64)
set(CONTO_PACKAGES g++-mingw-w64-x86-64-posix wine64)
set(CONTO_WINE_PROGRAM wine64)
include(${CMAKE_CURRENT_LIST_DIR}/../windows-cross.cmake)
