# ppc64el: Debian's g++-powerpc64le-linux-gnu, under qemu-ppc64le.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CONTO_TRIPLET powerpc64le-linux-gnu)
set(CONTO_QEMU qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
